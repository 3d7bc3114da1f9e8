/*
 * Builds, copies, measures, prints and destroys boolean expression trees, and turns their operands
 * into text. The make_* functions assemble a tree bottom up by moving finished subtrees into heap
 * nodes. The destructor, clone_expr and print_expr walk it with an explicit stack in a vector, and
 * expr_extent follows a single path in a loop, so a deep tree does not deepen the call stack.
 * print_expr takes its framing texts from the caller, which is how expr_debug gets its form.
 */
#include "syntax/ast/expr.h"

#include <vector>

#include <fmt/format.h>

#include "support/debug_string.h"

namespace trovlet {

namespace {

// The destructor and clone_expr reach child nodes through this list alone. A child field added to
// Expr must be listed too, or clones lose it and destruction recurses through it.
constexpr ExprPtr Expr::*kChildren[] = {&Expr::left, &Expr::right, &Expr::operand};

// Moves the children of `expr` onto `out`, leaving it a leaf.
void detach_children(Expr& expr, std::vector<ExprPtr>& out) {
  for (ExprPtr Expr::*member : kChildren)
    if (expr.*member) out.push_back(std::move(expr.*member));
}

}  // namespace

std::string operand_text(const Operand& operand) {
  // kind() casts the variant's index, so OperandKind and the variant's alternatives must keep the
  // same order, or std::get throws here.
  switch (operand.kind()) {
    case OperandKind::Column: return std::string(std::get<Operand::Column>(operand.value).name);
    case OperandKind::QualifiedColumn: {
      const auto& ref = std::get<Operand::QualifiedColumn>(operand.value).ref;
      return fmt::format("{}.{}", fmt::join(ref.entity.parts, "."), ref.column);
    }
    case OperandKind::IntLit: return std::string(std::get<Operand::IntLit>(operand.value).digits);
    case OperandKind::Now: return "now";
  }
  return {};
}

std::string_view cmp_op_text(CmpOp op) {
  static constexpr std::string_view kTexts[] = {"<", ">", "<=", ">=", "==", "!="};
  // The enumerator's number is the index, so the texts must follow the order of CmpOp: Le is 2 and
  // gives "<=".
  return kTexts[static_cast<size_t>(op)];
}

std::string qref_debug(const QRef& ref) {
  std::string qualifier = ref.kind_qualifier
                              ? fmt::format("Some({})", node_kind_variant_name(*ref.kind_qualifier))
                              : std::string("None");
  std::vector<std::string> parts;
  for (std::string_view part : ref.parts) parts.push_back(debug_quote(part));
  return fmt::format("QRef {{ kind_qualifier: {}, parts: [{}], span: {} }}", qualifier, fmt::join(parts, ", "),
                     span_debug(ref.span));
}

std::string operand_debug(const Operand& operand) {
  switch (operand.kind()) {
    case OperandKind::Column:
      return fmt::format("Column({})", debug_quote(std::get<Operand::Column>(operand.value).name));
    case OperandKind::QualifiedColumn: {
      const auto& ref = std::get<Operand::QualifiedColumn>(operand.value).ref;
      return fmt::format("QualifiedColumn(QualifiedColumnRef {{ entity: {}, column: {}, span: {} }})",
                         qref_debug(ref.entity), debug_quote(ref.column), span_debug(ref.span));
    }
    case OperandKind::IntLit:
      return fmt::format("IntLit({})", debug_quote(std::get<Operand::IntLit>(operand.value).digits));
    case OperandKind::Now: return "Now";
  }
  return {};
}

Expr Expr::make_compare(Compare compare) {
  Expr e;
  e.kind = ExprKind::Compare;
  e.compare = std::make_unique<Compare>(std::move(compare));
  return e;
}

Expr Expr::make_and(Expr left, Expr right) {
  Expr e;
  e.kind = ExprKind::And;
  e.left = std::make_unique<Expr>(std::move(left));
  e.right = std::make_unique<Expr>(std::move(right));
  return e;
}

Expr Expr::make_or(Expr left, Expr right) {
  // Both kinds keep their operands in left and right, so only the kind has to change.
  Expr e = make_and(std::move(left), std::move(right));
  e.kind = ExprKind::Or;
  return e;
}

Expr Expr::make_not(Expr operand) {
  Expr e;
  e.kind = ExprKind::Not;
  e.operand = std::make_unique<Expr>(std::move(operand));
  return e;
}

Expr::~Expr() {
  // Leaves need no work list. The nodes emptied by the loop below also return here, which is what
  // keeps destruction from recursing.
  if (!left && !right && !operand) return;
  std::vector<ExprPtr> pending;
  detach_children(*this, pending);
  while (!pending.empty()) {
    ExprPtr node = std::move(pending.back());
    pending.pop_back();
    // The children must move to the list before `node` goes out of scope and is destroyed at the
    // end of this pass.
    detach_children(*node, pending);
  }
}

Expr clone_expr(const Expr& expr) {
  // Each task copies one source node into the node built for it.
  struct Task {
    const Expr* source;
    Expr* copy;
  };
  Expr root;
  std::vector<Task> tasks{{&expr, &root}};
  while (!tasks.empty()) {
    Task task = tasks.back();
    tasks.pop_back();
    task.copy->kind = task.source->kind;
    if (task.source->compare) task.copy->compare = std::make_unique<Compare>(*task.source->compare);
    for (ExprPtr Expr::*member : kChildren) {
      const ExprPtr& child = task.source->*member;
      if (!child) continue;
      // The child lives on the heap, so the pointer kept in its task stays valid while the task
      // vector grows.
      task.copy->*member = std::make_unique<Expr>();
      tasks.push_back({child.get(), (task.copy->*member).get()});
    }
  }
  return root;
}

// Needs a complete tree: a null child or comparison on either outer path would be dereferenced.
// For `a == 1 and not b == 2` the left path ends at `a == 1` and gives the start, the right one
// passes through the not to `b == 2` and gives the end.
Span expr_extent(const Expr& expr) {
  auto edge = [](const Expr* e, bool leftmost) {
    while (e->kind != ExprKind::Compare)
      e = e->kind == ExprKind::Not ? e->operand.get() : leftmost ? e->left.get() : e->right.get();
    return e->compare->span;
  };
  return {edge(&expr, true).start, edge(&expr, false).end};
}

std::string print_expr(const Expr& expr, const ExprFrames& frames) {
  // A work list of nodes to print and literal texts to emit, in order.
  struct Item {
    const Expr* node;
    std::string_view text;
  };
  std::string out;
  std::vector<Item> work{{&expr, {}}};
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    if (!item.node) {
      out += item.text;
      continue;
    }
    const Expr& e = *item.node;
    switch (e.kind) {
      case ExprKind::Compare:
        out += fmt::format("{} {} {}", operand_text(e.compare->lhs), cmp_op_text(e.compare->op),
                           operand_text(e.compare->rhs));
        break;
      case ExprKind::And:
      case ExprKind::Or:
        out += e.kind == ExprKind::And ? frames.and_open : frames.or_open;
        // The list is last in, first out, so the pieces go on in reverse: the left operand is
        // popped first, then the between text, the right operand and the closing text.
        work.push_back({nullptr, frames.close});
        work.push_back({e.right.get(), {}});
        work.push_back({nullptr, e.kind == ExprKind::And ? frames.and_between : frames.or_between});
        work.push_back({e.left.get(), {}});
        break;
      case ExprKind::Not:
        out += frames.not_open;
        work.push_back({nullptr, frames.close});
        work.push_back({e.operand.get(), {}});
        break;
    }
  }
  return out;
}

std::string expr_debug(const Expr& expr) { return print_expr(expr, {"And(", ", ", "Or(", ", ", "Not(", ")"}); }

}  // namespace trovlet
