/*
 * Turns a comparison written as an argument into a ConditionAtom with its columns resolved to
 * entities. check_qualified_comparison resolves the left side, tries an equality as a plain value,
 * and otherwise types the right side as a constant or another column. Bare column names rely on
 * the scope holding exactly one entity, while qualified ones go through resolve_entity_ref.
 * Helpers report a problem where they find it and return an empty result, which callers pass on
 * without a second message. own_qualifiers_name_entity stands apart: it checks that a qualifier
 * spelt like the statement's entity really means that entity.
 */
#include "core/check/qualified_atom.h"

#include <utility>

#include <fmt/format.h>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_value.h"
#include "core/model/ref_text.h"

namespace trovlet {

namespace {

void push_at(uint32_t file, Diagnostics& diagnostics, Span at, DiagnosticKind kind) {
  push_diagnostic(file, diagnostics, at.start, at.end, std::move(kind));
}

// One hit in any entity of the scope is enough, since the question is only whether the name could
// be a column, not which one. An empty scope gives false.
bool names_scope_column(const Model& model, const EntityScope& scope, std::string_view name) {
  for (EntityKey entity : scope)
    if (find_column(model.entities.get(entity), name)) return true;
  return false;
}

// The value text of an equality's right side; none when it is, or may be,
// a column.
std::optional<std::string> qualified_value_text(const Model& model, const EntityScope& scope, const Operand& rhs) {
  switch (rhs.kind()) {
    // The digits are passed on as text, because parse_effect_value reads them against the left
    // column's definition.
    case OperandKind::IntLit: return std::string(std::get<Operand::IntLit>(rhs.value).digits);
    case OperandKind::Now: return "now";
    case OperandKind::Column: {
      std::string_view name = std::get<Operand::Column>(rhs.value).name;
      // A column takes precedence over a value of the same name. In `Order.status == paid` the
      // word is the value "paid" only while no entity in scope has a column `paid`.
      if (names_scope_column(model, scope, name)) return std::nullopt;
      return std::string(name);
    }
    case OperandKind::QualifiedColumn: break;
  }
  return std::nullopt;
}

// The equality-value attempt: a Value atom, or none (after reporting a bad
// value, or when the right side is no value at all).
std::optional<ConditionAtom> check_qualified_value(const Model& model, const EntityScope& scope,
                                                   const ResolvedColumn& left, const Compare& comparison,
                                                   uint32_t file, Diagnostics& diagnostics) {
  // Only equality can set a column against a value here; the other operators go on to be typed by
  // type_qualified_rhs.
  if (comparison.op != CmpOp::Eq) return std::nullopt;
  std::optional<std::string> text = qualified_value_text(model, scope, comparison.rhs);
  if (!text) return std::nullopt;
  auto value = parse_effect_value(*left.definition, *text);
  if (auto* error = std::get_if<DiagnosticKind>(&value)) {
    // The empty result looks the same as "not a value", so the caller carries on and may add a
    // second message for the same comparison.
    push_at(file, diagnostics, comparison.span, std::move(*error));
    return std::nullopt;
  }
  return ConditionAtom{ConditionAtom::Value{left.entity, left.column, std::get<EffectValue>(std::move(value))}};
}

std::optional<QualifiedRhs> type_qualified_rhs(const Model& model, const EntityScope& scope,
                                               std::string_view predicate, const ResolvedColumn& left,
                                               const Compare& comparison, uint32_t file, Diagnostics& diagnostics) {
  switch (comparison.rhs.kind()) {
    case OperandKind::IntLit:
    case OperandKind::Now: {
      auto rhs = type_constant_rhs(*left.definition, comparison.rhs);
      if (auto* error = std::get_if<DiagnosticKind>(&rhs)) {
        push_at(file, diagnostics, comparison.span, std::move(*error));
        return std::nullopt;
      }
      // Only an integer literal or `now` gets to this branch, so whatever is not an Int is
      // recorded as Now.
      if (const auto* number = std::get_if<ComparisonRhs::Int>(&std::get<ComparisonRhs>(rhs).value))
        return QualifiedRhs{*number};
      return QualifiedRhs{QualifiedRhs::Now{}};
    }
    case OperandKind::Column:
    case OperandKind::QualifiedColumn: break;
  }
  // A bare name is resolved by the same rule as on the left, so with several entities in scope it
  // is reported as needing its entity. An equality with a bad value can therefore produce two
  // errors: one for the value, one for the column.
  std::optional<ResolvedColumn> right =
      resolve_qualified_column(model, scope, predicate, comparison.rhs, comparison.span, file, diagnostics);
  if (!right) return std::nullopt;
  // Both columns exist by now; what is left is whether their definitions may be compared with each
  // other.
  if (std::optional<DiagnosticKind> problem = check_column_pair(*left.definition, *right->definition)) {
    push_at(file, diagnostics, comparison.span, std::move(*problem));
    return std::nullopt;
  }
  return QualifiedRhs{QualifiedRhs::Column{right->entity, std::move(right->column)}};
}

}  // namespace

// The caller picks the anchor: a bare name marks the whole comparison, a qualified one just the
// reference.
const ColumnDef* find_entity_column(const Model& model, EntityKey entity, std::string_view column, Span anchor,
                                    uint32_t file, Diagnostics& diagnostics) {
  const EntityRecord& record = model.entities.get(entity);
  if (const ColumnDef* found = find_column(record, column)) return found;
  push_at(file, diagnostics, anchor, diag::unresolved_column(record.id, column));
  return nullptr;
}

std::optional<EntityKey> resolve_entity_ref(const Model& model, std::string_view predicate, const QRef& ref,
                                            uint32_t file, Diagnostics& diagnostics) {
  // A reference without parts has no name to quote and gives an empty result without a message.
  if (ref.parts.empty()) return std::nullopt;
  // Reports and returns the empty result in one step, so each failing path below adds exactly one
  // diagnostic.
  auto fail = [&](DiagnosticKind kind) {
    push_at(file, diagnostics, ref.span, std::move(kind));
    return std::nullopt;
  };
  // A qualifier of another kind, as in `usecase::Pay`, settles the matter before any lookup: the
  // message names the written kind, whether or not such an element exists.
  if (ref.kind_qualifier && *ref.kind_qualifier != NodeKind::Entity)
    return fail(diag::type_mismatch(predicate, qualified_name(ref), node_kind_word(*ref.kind_qualifier), "entity"));
  EntityLookup found = lookup_entity(model, ref, file);
  // A match in the file's scope and a unique match are equally good; several candidates are
  // reported, never chosen between.
  switch (found.match) {
    case EntityMatch::InScope:
    case EntityMatch::Unique: return found.entity;
    case EntityMatch::Ambiguous: return fail(ambiguous_candidates(*found.seen));
    case EntityMatch::Absent: break;
  }
  // Without candidates the lookup has prepared its own diagnostics, and these are passed on as
  // they are.
  if (!found.seen) {
    diagnostics.insert(diagnostics.end(), found.scope_miss.begin(), found.scope_miss.end());
    return std::nullopt;
  }
  // What the file's scope binds the name to, none of it an entity.
  const ReferenceCandidates& seen = *found.seen;
  // With `entity::` written out, the name is reported as an undefined entity, even though the
  // scope binds it to something else.
  if (ref.kind_qualifier) return fail(diag::undefined_symbol(fmt::format("entity::{}", seen.name)));
  if (seen.nodes.empty()) return fail(diag::undefined_symbol(seen.name));
  // A single candidate of another kind gives the more helpful mismatch naming that kind; with
  // several, no one kind could be named.
  if (seen.nodes.size() == 1)
    return fail(diag::type_mismatch(predicate, seen.name, node_kind_word(seen.nodes[0].kind), "entity"));
  return fail(ambiguous_candidates(seen));
}

// Stops at the first contradiction, so a comparison gets at most one such error even when both
// sides are wrong.
bool own_qualifiers_name_entity(const Model& model, EntityKey entity, const Compare& comparison, uint32_t file,
                                Diagnostics& diagnostics) {
  const EntityRecord& record = model.entities.get(entity);
  // "a.one.Order": which of the entities of one id is meant.
  auto module_id = [&](EntityKey key) {
    const std::string& id = model.entities.get(key).id;
    std::optional<std::string_view> module = declaring_module(model.name_index, id, NodeId(key));
    // Falls back to the plain id when no declaring module is known.
    return module ? fmt::format("{}.{}", *module, id) : id;
  };
  for (const Operand* operand : {&comparison.lhs, &comparison.rhs}) {
    const auto* qualified = std::get_if<Operand::QualifiedColumn>(&operand->value);
    if (!qualified) continue;
    const QualifiedColumnRef& ref = qualified->ref;
    // Only a one-part qualifier equal to the entity's id is of interest. A longer path or another
    // name is left unjudged here.
    if (ref.entity.parts.size() != 1 || ref.entity.parts.front() != record.id) continue;
    // Only a scope that binds the id to another entity contradicts the
    // statement; where it binds none, the id is the statement's entity's own.
    const EntityLookup found = lookup_entity(model, ref.entity, file);
    // Suppose the statement is about a.one.Order while the file's scope binds `Order` to
    // b.two.Order. Then `Order.status` is reported as a column of b.two.Order where one of
    // a.one.Order was expected.
    if (found.match != EntityMatch::InScope || *found.entity == entity) continue;
    push_at(file, diagnostics, comparison.span,
            diag::type_mismatch("comparison", qualified_column_name(ref),
                                fmt::format("column of entity {}", module_id(*found.entity)),
                                fmt::format("column of entity {}", module_id(entity))));
    return false;
  }
  return true;
}

std::optional<ResolvedColumn> resolve_qualified_column(const Model& model, const EntityScope& scope,
                                                       std::string_view predicate, const Operand& operand,
                                                       Span comparison, uint32_t file, Diagnostics& diagnostics) {
  if (const auto* bare = std::get_if<Operand::Column>(&operand.value)) {
    // With two entities in scope a bare `status` could belong to either, so it is refused with the
    // suggestion `Entity.status`, even if only one of them has that column. An empty scope is
    // refused as well.
    if (scope.size() != 1) {
      push_at(file, diagnostics, comparison,
              diag::unqualified_cross_entity_column(bare->name, fmt::format("Entity.{}", bare->name)));
      return std::nullopt;
    }
    const ColumnDef* column = find_entity_column(model, scope.front(), bare->name, comparison, file, diagnostics);
    if (!column) return std::nullopt;
    return ResolvedColumn{std::string(bare->name), scope.front(), column};
  }
  if (const auto* qualified = std::get_if<Operand::QualifiedColumn>(&operand.value)) {
    const QualifiedColumnRef& ref = qualified->ref;
    // The scope plays no part for a qualified column; its entity comes from the reference alone.
    std::optional<EntityKey> entity = resolve_entity_ref(model, predicate, ref.entity, file, diagnostics);
    if (!entity) return std::nullopt;
    const ColumnDef* column = find_entity_column(model, *entity, ref.column, ref.span, file, diagnostics);
    if (!column) return std::nullopt;
    return ResolvedColumn{std::string(ref.column), *entity, column};
  }
  // Constants end here without a message; both callers deal with them before calling.
  return std::nullopt;
}

// `Order.status == paid` becomes a Value atom when `paid` is no column in scope and the column
// accepts it. `Order.status == Item.state` has no value text, so both columns are resolved and it
// becomes a Compare atom.
std::optional<ConditionAtom> check_qualified_comparison(const Model& model, const EntityScope& scope,
                                                        std::string_view predicate, const Arg& arg, uint32_t file,
                                                        Diagnostics& diagnostics) {
  // An argument that is no comparison gives an empty result without a diagnostic, so an empty
  // result alone does not mean that an error was reported.
  const Compare* comparison = argument_comparison(arg);
  if (!comparison) return std::nullopt;
  const OperandKind lhs = comparison->lhs.kind();
  // A constant on the left, as in `3 == Order.id`, is refused rather than swapped round, because
  // the right side is typed against the left column.
  if (lhs == OperandKind::IntLit || lhs == OperandKind::Now) {
    push_at(file, diagnostics, comparison->span, diag::comparison_lhs_not_column());
    return std::nullopt;
  }
  std::optional<ResolvedColumn> left =
      resolve_qualified_column(model, scope, predicate, comparison->lhs, comparison->span, file, diagnostics);
  if (!left) return std::nullopt;
  // A bad value is reported and the comparison is still typed: the right
  // side may be meant as a column.
  if (auto value = check_qualified_value(model, scope, *left, *comparison, file, diagnostics)) return value;
  // Comes after the value attempt and before the right side is resolved, so an operator that does
  // not suit the left column yields one error and none about the right side.
  if (std::optional<DiagnosticKind> problem = check_order_operator(*left->definition, comparison->op)) {
    push_at(file, diagnostics, comparison->span, std::move(*problem));
    return std::nullopt;
  }
  std::optional<QualifiedRhs> rhs =
      type_qualified_rhs(model, scope, predicate, *left, *comparison, file, diagnostics);
  if (!rhs) return std::nullopt;
  // The column name is moved out only here, since the calls above still take `left` by reference.
  return ConditionAtom{ConditionAtom::Compare{left->entity, std::move(left->column), comparison->op, std::move(*rhs)}};
}

}  // namespace trovlet
