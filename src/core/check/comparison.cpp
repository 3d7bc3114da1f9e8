/*
 * Types a comparison against the columns of one entity and renders the result as text.
 * check_comparison resolves the left column, checks the operator against its type, then types the
 * right side as a constant or as a second column, and stops at the first problem. The helpers
 * return a diagnostic kind instead of reporting it; only check_comparison pushes one, which keeps
 * it to a single error per comparison. Entity qualifiers are checked and then dropped, so a
 * finished proposition holds bare column names.
 */
#include "core/check/comparison.h"

#include <utility>

#include <fmt/format.h>

#include "core/model/ref_text.h"
#include "support/check.h"
#include "support/debug_string.h"

namespace trovlet {

// Compatibility is decided by category alone, so an Int column may be compared with a Money one
// and a Date with a DateTime.
TypeCategory type_category(const ColumnType& type) {
  switch (type.kind) {
    case ColumnTypeKind::Int:
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal: return TypeCategory::Numeric;
    case ColumnTypeKind::String:
    case ColumnTypeKind::Bool:
    case ColumnTypeKind::Enum: return TypeCategory::Equality;
    case ColumnTypeKind::Date:
    case ColumnTypeKind::DateTime: return TypeCategory::Temporal;
  }
  // Reached only by a value outside the enumerators. Equality is the strictest answer, as it
  // admits neither order operators nor constants.
  return TypeCategory::Equality;
}

std::string_view column_type_name(ColumnTypeKind kind) {
  switch (kind) {
    case ColumnTypeKind::Int: return "Int";
    case ColumnTypeKind::String: return "String";
    case ColumnTypeKind::Money: return "Money";
    case ColumnTypeKind::DateTime: return "DateTime";
    case ColumnTypeKind::Date: return "Date";
    case ColumnTypeKind::Bool: return "Bool";
    case ColumnTypeKind::Decimal: return "Decimal";
    case ColumnTypeKind::Enum: return "Enum";
  }
  return "";
}

std::string column_type_text(const ColumnType& type) {
  if (type.kind != ColumnTypeKind::Enum) return std::string(column_type_name(type.kind));
  std::string out = "Enum([";
  for (size_t i = 0; i < type.variants.size(); ++i) {
    if (i > 0) out += ", ";
    out += debug_quote(type.variants[i]);
  }
  return out + "])";
}

std::optional<int64_t> parse_integer_text(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Rejects the empty text and a lone sign, both of which would otherwise pass the loop below and
  // come out as 0.
  if (text.empty()) return std::nullopt;
  // The magnitude may reach 2^63 only for a negative value.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying. With the positive limit 9223372036854775807 and value
    // 922337203685477580, the digit 7 gives a bound of 922337203685477580 and passes, while 8
    // gives 922337203685477579 and is refused. The negative limit is one higher, so there 8 passes
    // as well.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // Negates in unsigned arithmetic, because the magnitude 2^63 has no positive signed counterpart:
  // 0 - 2^63 wraps to 2^63, which converts to the lowest int64_t.
  return negative ? static_cast<int64_t>(uint64_t{0} - value) : static_cast<int64_t>(value);
}

bool is_order_operator(CmpOp op) {
  switch (op) {
    case CmpOp::Lt:
    case CmpOp::Gt:
    case CmpOp::Le:
    case CmpOp::Ge: return true;
    case CmpOp::Eq:
    case CmpOp::Ne: return false;
  }
  return false;
}

std::optional<DiagnosticKind> check_order_operator(const ColumnDef& left, CmpOp op) {
  // None means no objection: equality operators pass on any column, and order operators pass on
  // numeric and temporal ones.
  if (type_category(left.column_type) != TypeCategory::Equality || !is_order_operator(op)) return std::nullopt;
  return diag::order_operator_on_unordered(cmp_op_text(op), left.name, column_type_text(left.column_type));
}

std::variant<ComparisonRhs, DiagnosticKind> type_constant_rhs(const ColumnDef& left, const Operand& rhs) {
  const TypeCategory category = type_category(left.column_type);
  if (const auto* literal = std::get_if<Operand::IntLit>(&rhs.value)) {
    // The category is checked before the range, so an oversized literal beside a String column is
    // reported as a type mismatch. Equality columns take no constant at all, so a Bool compared
    // with 1 fails here too.
    if (category != TypeCategory::Numeric)
      return diag::comparison_type_mismatch(left.name, column_type_text(left.column_type), literal->digits,
                                            "integer_literal");
    std::optional<int64_t> value = parse_integer_text(literal->digits);
    if (!value) return diag::invalid_integer_literal(literal->digits);
    return ComparisonRhs{ComparisonRhs::Int{*value}};
  }
  // Callers must sort out column operands first, as type_rhs does in its switch.
  TROVLET_CHECK(rhs.kind() == OperandKind::Now, "a constant right side is a literal or now");
  if (category != TypeCategory::Temporal)
    return diag::now_needs_temporal(left.name, column_type_text(left.column_type));
  return ComparisonRhs{ComparisonRhs::Now{}};
}

std::optional<DiagnosticKind> check_column_pair(const ColumnDef& left, const ColumnDef& right) {
  if (type_category(left.column_type) == type_category(right.column_type)) return std::nullopt;
  return diag::comparison_type_mismatch(left.name, column_type_text(left.column_type), right.name,
                                        column_type_text(right.column_type));
}

namespace {

// A column written `X.c` inside a condition of another entity.
DiagnosticKind foreign_column(const QualifiedColumnRef& ref, std::string_view entity_id) {
  return diag::type_mismatch("comparison", qualified_column_name(ref),
                             fmt::format("column of entity {}", ref.entity.parts.front()),
                             fmt::format("column of entity {}", entity_id));
}

// Either a column name of this entity or the error to report.
using ColumnOrError = std::variant<std::string, DiagnosticKind>;

ColumnOrError right_column_name(const QualifiedColumnRef& ref, std::string_view entity_id) {
  const NameParts& path = ref.entity.parts;
  // A longer path such as shop.Order.total is reported as a column not found, even when its last
  // part names this entity.
  if (path.size() != 1) return diag::rhs_column_not_found(qualified_column_name(ref), entity_id);
  if (path.front() != entity_id) return foreign_column(ref, entity_id);
  return std::string(ref.column);
}

std::variant<ComparisonRhs, DiagnosticKind> type_rhs(const EntityRecord& entity, const ColumnDef& left,
                                                     const Operand& rhs) {
  const std::string_view entity_id = entity.id;
  std::string name;
  // Constants return from within the switch; both column forms leave a bare name behind and share
  // the lookup and category check below. For the entity Order, `Order.total` and `total` thus give
  // the same result.
  switch (rhs.kind()) {
    case OperandKind::IntLit:
    case OperandKind::Now: return type_constant_rhs(left, rhs);
    case OperandKind::Column: name = std::get<Operand::Column>(rhs.value).name; break;
    case OperandKind::QualifiedColumn: {
      ColumnOrError own = right_column_name(std::get<Operand::QualifiedColumn>(rhs.value).ref, entity_id);
      if (auto* error = std::get_if<DiagnosticKind>(&own)) return std::move(*error);
      name = std::get<std::string>(std::move(own));
      break;
    }
  }
  const ColumnDef* right = find_column(entity, name);
  if (!right) return diag::rhs_column_not_found(name, entity_id);
  if (std::optional<DiagnosticKind> problem = check_column_pair(left, *right)) return std::move(*problem);
  return ComparisonRhs{ComparisonRhs::Column{std::move(name)}};
}

// Constants are refused on the left, so `5 < stock` is an error and is not turned round.
ColumnOrError left_column_name(const Operand& lhs, std::string_view entity_id) {
  switch (lhs.kind()) {
    case OperandKind::Column: return std::string(std::get<Operand::Column>(lhs.value).name);
    case OperandKind::QualifiedColumn: {
      const QualifiedColumnRef& ref = std::get<Operand::QualifiedColumn>(lhs.value).ref;
      if (ref.entity.parts.size() != 1) return diag::comparison_lhs_not_column();
      if (ref.entity.parts.front() != entity_id) return foreign_column(ref, entity_id);
      return std::string(ref.column);
    }
    case OperandKind::IntLit:
    case OperandKind::Now: break;
  }
  return diag::comparison_lhs_not_column();
}

}  // namespace

std::optional<ComparisonProposition> check_comparison(const EntityRecord& entity, const Compare& comparison,
                                                      uint32_t file, Diagnostics& diagnostics) {
  const std::string_view entity_id = entity.id;
  // Returns nullopt so that a caller can report and leave in one statement. The error covers the
  // whole comparison, not the operand at fault.
  auto fail = [&](DiagnosticKind kind) {
    push_diagnostic(file, diagnostics, comparison.span.start, comparison.span.end, std::move(kind));
    return std::nullopt;
  };
  ColumnOrError left_name = left_column_name(comparison.lhs, entity_id);
  if (auto* error = std::get_if<DiagnosticKind>(&left_name)) return fail(std::move(*error));
  std::string name = std::get<std::string>(std::move(left_name));
  const ColumnDef* left = find_column(entity, name);
  if (!left) return fail(diag::unresolved_column(entity_id, name));
  // Runs before the right side is looked at: for an Enum column, `status < missing` reports the
  // operator and not the unknown column.
  if (std::optional<DiagnosticKind> problem = check_order_operator(*left, comparison.op))
    return fail(std::move(*problem));
  auto rhs = type_rhs(entity, *left, comparison.rhs);
  if (auto* error = std::get_if<DiagnosticKind>(&rhs)) return fail(std::move(*error));
  return ComparisonProposition{std::move(name), comparison.op, std::get<ComparisonRhs>(std::move(rhs))};
}

std::string comparison_rhs_text(const ComparisonRhs& rhs) {
  if (const auto* column = std::get_if<ComparisonRhs::Column>(&rhs.value)) return column->name;
  if (const auto* number = std::get_if<ComparisonRhs::Int>(&rhs.value)) return fmt::format("{}", number->value);
  // Now is the alternative left once a column and an integer are ruled out.
  return "now";
}

std::string comparison_text(const ComparisonProposition& p) {
  return fmt::format("{} {} {}", p.column, cmp_op_text(p.op), comparison_rhs_text(p.rhs));
}

// Qualifiers are already gone by this point, so `Item.stock < selling` and `stock < selling` on
// the entity Item share one key.
std::string comparison_key_text(const ComparisonProposition& p) {
  return fmt::format("{}{}{}", p.column, cmp_op_text(p.op), comparison_rhs_text(p.rhs));
}

}  // namespace trovlet
