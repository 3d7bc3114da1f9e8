/*
 * Decides whether a comparison sets a column to a value, and types that value by the column's
 * declared type. check_effect_value reduces the left side to a column name and the right side to
 * plain text, then passes both to parse_effect_value. That function yields either a typed value or
 * an error kind and leaves the reporting to its caller, so diagnostics are appended only in
 * check_effect_value.
 */
#include "core/check/effect_value.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/check/comparison.h"

namespace trovlet {

namespace {

// Storage type names are never values, whatever the column's type, so an
// enumeration variant spelt like one cannot be set or compared by value.
constexpr std::string_view kStorageTypeNames[] = {
    "xml",      "box",       "bit",       "json",      "uuid",      "time",     "date",
    "inet",     "cidr",      "line",      "lseg",      "path",      "jsonb",    "bytea",
    "point",    "money",     "timetz",    "circle",    "varbit",    "macaddr",  "tsquery",
    "polygon",  "tsrange",   "interval",  "macaddr8",  "tsvector",  "numrange", "timestamp",
    "int4range", "int8range", "tstzrange", "daterange", "timestamptz",
};

bool is_storage_type_name(std::string_view text) {
  return std::find(std::begin(kStorageTypeNames), std::end(kStorageTypeNames), text) != std::end(kStorageTypeNames);
}

std::string joined_variants(const ColumnType& type) { return fmt::format("{}", fmt::join(type.variants, ", ")); }

// The column a value atom assigns: a bare column, or `E.c` with E this entity.
std::optional<std::string> assigned_column(const Operand& lhs, std::string_view entity_id) {
  if (const auto* column = std::get_if<Operand::Column>(&lhs.value)) return std::string(column->name);
  if (const auto* qualified = std::get_if<Operand::QualifiedColumn>(&lhs.value)) {
    // The path must be exactly one segment equal to the entity's id. A longer path gives no column
    // even if its last segment matches, so the comparison ends as NotAValue and not as an unknown
    // column.
    const NameParts& path = qualified->ref.entity.parts;
    if (path.size() == 1 && path.front() == entity_id) return std::string(qualified->ref.column);
  }
  return std::nullopt;
}

// The value text of the right side; none when it names a column.
std::optional<std::string> value_text(const Operand& rhs, const EntityRecord& entity) {
  switch (rhs.kind()) {
    case OperandKind::QualifiedColumn: return std::nullopt;
    case OperandKind::Column: {
      std::string_view name = std::get<Operand::Column>(rhs.value).name;
      // A bare word that names a column of the entity is read as that column, even where the left
      // side has an enum variant of the same spelling.
      if (find_column(entity, name)) return std::nullopt;
      return std::string(name);
    }
    case OperandKind::IntLit: return std::string(std::get<Operand::IntLit>(rhs.value).digits);
    // Yields the plain word, so that an enum variant spelt `now` can match it. For a Date column
    // the same word ends in the non-state error.
    case OperandKind::Now: return "now";
  }
  return std::nullopt;
}

}  // namespace

std::variant<EffectValue, DiagnosticKind> parse_effect_value(const ColumnDef& column, std::string_view text) {
  if (is_storage_type_name(text)) return diag::storage_type_in_sets(text);
  // Tested before the type switch, so an enum variant spelt `null` never comes out as a Variant:
  // on a nullable column it means Null, on any other it is an error.
  if (text == "null" || text == "present") {
    if (!column.is_nullable) return diag::null_effect_on_non_nullable(column.name);
    if (text == "null") return EffectValue{EffectValue::Null{}};
    return EffectValue{EffectValue::Present{}};
  }
  const ColumnType& type = column.column_type;
  switch (type.kind) {
    case ColumnTypeKind::Int:
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal:
      // Text that does not parse falls through to the error below. This includes numbers too large
      // for int64_t, such as 12345678901234567890.
      if (std::optional<int64_t> value = parse_integer_text(text)) return EffectValue{EffectValue::Int{*value}};
      return diag::effect_on_non_state_column(
          column.name, fmt::format("{} (expected integer literal)", column_type_name(type.kind)));
    case ColumnTypeKind::Bool:
      if (text == "true") return EffectValue{EffectValue::Bool{true}};
      if (text == "false") return EffectValue{EffectValue::Bool{false}};
      return diag::invalid_bool_value(column.name, text);
    case ColumnTypeKind::Enum:
      if (const std::optional<size_t> at = variant_position(column, text))
        return EffectValue{EffectValue::Variant{type.variants[*at]}};
      return diag::invalid_enum_value(column.name, text, joined_variants(type));
    // These types take no literal values. `null` and `present` were already handled above, so
    // whatever text is left here is an error.
    case ColumnTypeKind::String:
    case ColumnTypeKind::Date:
    case ColumnTypeKind::DateTime: break;
  }
  return diag::effect_on_non_state_column(column.name, column_type_name(type.kind));
}

EffectValueOutcome check_effect_value(const EntityRecord& entity, const Compare& comparison, uint32_t file,
                                      Diagnostics& diagnostics) {
  // An empty outcome means NotAValue through the member's default, so these early returns append
  // nothing.
  if (comparison.op != CmpOp::Eq) return {};
  std::optional<std::string> name = assigned_column(comparison.lhs, entity.id);
  if (!name) return {};
  std::optional<std::string> text = value_text(comparison.rhs, entity);
  if (!text) return {};
  auto report = [&](DiagnosticKind kind) {
    push_diagnostic(file, diagnostics, comparison.span.start, comparison.span.end, std::move(kind));
    return EffectValueOutcome{EffectCheck::Reported, {}};
  };
  // Looked up only once the right side is known to be a value. An unknown column compared with a
  // real column therefore returns NotAValue above, without a report from here.
  const ColumnDef* column = find_column(entity, *name);
  if (!column) return report(diag::unresolved_column(entity.id, *name));
  auto value = parse_effect_value(*column, *text);
  if (auto* error = std::get_if<DiagnosticKind>(&value)) return report(std::move(*error));
  return {EffectCheck::Value, ValueAtom{std::move(*name), std::get<EffectValue>(std::move(value))}};
}

}  // namespace trovlet
