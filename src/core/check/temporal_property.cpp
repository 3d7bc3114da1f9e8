/*
 * Turns a property's formula into flat node lists and appends the result to the model.
 * `lower_temporal_property` turns away a repeated id, then passes each expression of the formula
 * to `lower_temporal_expr`, which walks the tree and hands each comparison it meets to
 * `lower_atom`. Errors travel back as strings in a variant; the first one stops the work and
 * becomes one diagnostic at the declaration. The model and `PropertyPass` change only after the
 * whole formula has lowered, so a failed property leaves just its diagnostic behind.
 */
#include "core/check/temporal_property.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/check/comparison.h"

namespace trovlet {

namespace {

// Must list the same words as `value_symbol`. A word known only there would be taken for a column
// in an order comparison.
bool is_symbol_word(std::string_view word) {
  return word == "true" || word == "false" || word == "null" || word == "present";
}

// The left side is lowered first, so when both sides are bad the left one is reported.
std::variant<TemporalAtom, std::string> lower_atom(const Compare& comparison) {
  TemporalAtom atom;
  atom.op = comparison.op;
  switch (comparison.lhs.kind()) {
    case OperandKind::Column: atom.column = std::get<Operand::Column>(comparison.lhs.value).name; break;
    case OperandKind::QualifiedColumn: {
      const QualifiedColumnRef& ref = std::get<Operand::QualifiedColumn>(comparison.lhs.value).ref;
      if (ref.entity.parts.empty()) return std::string("empty entity qualifier");
      // Only the last part of the qualifier is kept; the check above makes `back()` valid.
      atom.entity = ref.entity.parts.back();
      atom.column = ref.column;
      break;
    }
    case OperandKind::IntLit:
    case OperandKind::Now:
      return fmt::format("temporal atom lhs must be a column, got {}", operand_debug(comparison.lhs));
  }

  switch (comparison.rhs.kind()) {
    case OperandKind::QualifiedColumn: {
      const QualifiedColumnRef& ref = std::get<Operand::QualifiedColumn>(comparison.rhs.value).ref;
      if (ref.entity.parts.empty()) return std::string("empty entity qualifier");
      atom.rhs.value = TemporalRhs::Column{std::string(ref.entity.parts.back()), std::string(ref.column)};
      break;
    }
    case OperandKind::IntLit: {
      std::string_view digits = std::get<Operand::IntLit>(comparison.rhs.value).digits;
      // None for digits that do not fit, such as 99999999999999999999, which becomes an error
      // rather than a clipped number.
      const std::optional<int64_t> value = parse_integer_text(digits);
      if (!value) return fmt::format("invalid integer literal `{}`", digits);
      atom.rhs.value = TemporalRhs::Int{*value};
      break;
    }
    case OperandKind::Now: return std::string("`now` is not supported in temporal property atoms");
    case OperandKind::Column: {
      std::string_view word = std::get<Operand::Column>(comparison.rhs.value).name;
      // A bare word is ambiguous, and the operator decides: `a != b` gives Variant(b), while
      // `total > limit` gives Column(limit). The four symbol words stay values under any operator,
      // so that `active > true` reaches the check below.
      if (is_symbol_word(word) || comparison.op == CmpOp::Eq || comparison.op == CmpOp::Ne)
        atom.rhs.value = TemporalRhs::Value{value_symbol(word)};
      else
        atom.rhs.value = TemporalRhs::Column{std::nullopt, std::string(word)};
      break;
    }
  }

  // Only a symbol word can fail here, since any other bare word became a column under an order
  // operator.
  if (std::holds_alternative<TemporalRhs::Value>(atom.rhs.value) && comparison.op != CmpOp::Eq &&
      comparison.op != CmpOp::Ne)
    return fmt::format("temporal comparison `{}` requires an Int literal or column on the rhs",
                       cmp_op_text(comparison.op));
  return atom;
}

// The number of nodes of the tree: one lowered node each.
size_t node_count(const Expr& expr) {
  // Uses its own stack, as the walk below does, so a deep tree cannot exhaust the call stack.
  size_t count = 0;
  std::vector<const Expr*> stack{&expr};
  while (!stack.empty()) {
    const Expr* node = stack.back();
    stack.pop_back();
    ++count;
    for (const ExprPtr* child : {&node->left, &node->right, &node->operand})
      if (*child) stack.push_back(child->get());
  }
  return count;
}

}  // namespace

EffectValue value_symbol(std::string_view word) {
  if (word == "true") return EffectValue{EffectValue::Bool{true}};
  if (word == "false") return EffectValue{EffectValue::Bool{false}};
  if (word == "null") return EffectValue{EffectValue::Null{}};
  if (word == "present") return EffectValue{EffectValue::Present{}};
  return EffectValue{EffectValue::Variant{std::string(word)}};
}

std::variant<TemporalExpr, std::string> lower_temporal_expr(const Expr& expr) {
  // A post-order walk: a node is emitted after its children, left before
  // right, so atoms are lowered (and the first error met) left to right.
  struct Frame {
    const Expr* node;
    bool children_done;
  };
  TemporalExpr out;
  out.nodes.reserve(node_count(expr));
  std::vector<Frame> stack{{&expr, false}};
  std::vector<uint32_t> done;  // indices of finished subtrees, in order
  auto pop_done = [&done] {
    const uint32_t index = done.back();
    done.pop_back();
    return index;
  };
  while (!stack.empty()) {
    // Copied, because the pop and the pushes below would invalidate a reference into the stack.
    const Frame frame = stack.back();
    stack.pop_back();
    const Expr& node = *frame.node;
    if (node.kind == ExprKind::Compare) {
      std::variant<TemporalAtom, std::string> atom = lower_atom(*node.compare);
      if (auto* error = std::get_if<std::string>(&atom)) return std::move(*error);
      out.nodes.push_back(TemporalExpr::Atom{std::get<TemporalAtom>(std::move(atom))});
    } else if (!frame.children_done) {
      // The node goes back beneath its children and is met again once they are finished.
      stack.push_back({frame.node, true});
      if (node.kind == ExprKind::Not) {
        stack.push_back({node.operand.get(), false});
      } else {
        // Right is pushed first so that left is popped, and lowered, first.
        stack.push_back({node.right.get(), false});
        stack.push_back({node.left.get(), false});
      }
      // No node was emitted yet, so the push to `done` at the end of the loop must be skipped.
      continue;
    } else if (node.kind == ExprKind::Not) {
      out.nodes.push_back(TemporalExpr::Not{pop_done()});
    } else {
      // The right subtree finished last, so its index is on top. For `a == 1 and not b == 2` the
      // nodes are a at 0, b at 1, Not{1} at 2 and And{0, 2} at 3.
      const uint32_t right = pop_done();
      const uint32_t left = pop_done();
      if (node.kind == ExprKind::And)
        out.nodes.push_back(TemporalExpr::And{left, right});
      else
        out.nodes.push_back(TemporalExpr::Or{left, right});
    }
    // The node just appended is the root of the subtree that has just finished.
    done.push_back(out.root());
  }
  return out;
}

void lower_temporal_property(Model& model, const PropertyDecl& property, uint32_t file, Diagnostics& diagnostics,
                             PropertyPass& pass) {
  auto report = [&](DiagnosticKind kind) {
    push_diagnostic(file, diagnostics, property.span.start, property.span.end, std::move(kind));
  };
  // Tested before lowering, so a repeated property gets this one report and its formula is not
  // examined.
  if (pass.ids.count(std::string(property.id))) {
    report(diag::duplicate_temporal_property_id(property.id));
    return;
  }

  std::optional<std::string> error;
  auto lower = [&error](const Expr& expr) {
    std::variant<TemporalExpr, std::string> lowered = lower_temporal_expr(expr);
    if (auto* text = std::get_if<std::string>(&lowered)) {
      error = std::move(*text);
      // A placeholder that is never stored: `error` is set, and the function returns before the
      // append.
      return TemporalExpr{};
    }
    return std::get<TemporalExpr>(std::move(lowered));
  };
  PropertyFormula formula;
  switch (property.formula.kind()) {
    case TemporalFormulaKind::Always:
      formula.formula = PropertyFormula::Always{lower(std::get<TemporalFormula::Always>(property.formula.value).expr)};
      break;
    case TemporalFormulaKind::Eventually:
      formula.formula =
          PropertyFormula::Eventually{lower(std::get<TemporalFormula::Eventually>(property.formula.value).expr)};
      break;
    case TemporalFormulaKind::LeadsTo: {
      const auto& leads_to = std::get<TemporalFormula::LeadsTo>(property.formula.value);
      PropertyFormula::LeadsTo lowered;
      lowered.antecedent = lower(leads_to.premise);
      // The consequent is examined only when the antecedent lowers.
      if (!error) lowered.consequent = lower(leads_to.consequence);
      formula.formula = std::move(lowered);
      break;
    }
  }
  if (error) {
    report(diag::invalid_temporal_property(property.id, *error));
    return;
  }
  // Recorded only now, so that an id whose property failed can be used by a later one.
  pass.ids.emplace(property.id);
  // Has to come before the append: the current size is the index the new property will get, 0 for
  // the first.
  model.rule_spans.set({RuleTable::Property, static_cast<uint32_t>(model.temporal_properties.size())},
                       SourceSpan{property.span.start, property.span.end, file});
  // A property without a label takes its id as the label.
  model.temporal_properties.push_back(
      TemporalProperty{std::string(property.id), std::string(property.label.value_or(property.id)), std::move(formula)});
}

}  // namespace trovlet
