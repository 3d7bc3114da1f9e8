#include "syntax/ast/expr.h"

#include <vector>

#include <fmt/format.h>

#include "support/debug_string.h"

namespace trovlet {

namespace {

// Moves the children of `expr` onto `out`, leaving it a leaf.
void detach_children(Expr& expr, std::vector<ExprPtr>& out) {
  switch (expr.kind()) {
    case ExprKind::Compare: break;
    case ExprKind::And: {
      auto& n = std::get<Expr::And>(expr.node);
      if (n.left) out.push_back(std::move(n.left));
      if (n.right) out.push_back(std::move(n.right));
      break;
    }
    case ExprKind::Or: {
      auto& n = std::get<Expr::Or>(expr.node);
      if (n.left) out.push_back(std::move(n.left));
      if (n.right) out.push_back(std::move(n.right));
      break;
    }
    case ExprKind::Not: {
      auto& n = std::get<Expr::Not>(expr.node);
      if (n.operand) out.push_back(std::move(n.operand));
      break;
    }
  }
}

std::string operand_short(const Operand& operand) {
  switch (operand.kind()) {
    case OperandKind::Column: return std::get<Operand::Column>(operand.value).name;
    case OperandKind::QualifiedColumn: {
      const auto& ref = std::get<Operand::QualifiedColumn>(operand.value).ref;
      return fmt::format("{}.{}", fmt::join(ref.entity.parts, "."), ref.column);
    }
    case OperandKind::IntLit: return std::get<Operand::IntLit>(operand.value).digits;
    case OperandKind::Now: return "now";
  }
  return {};
}

}  // namespace

std::string_view cmp_op_text(CmpOp op) {
  static constexpr std::string_view kTexts[] = {"<", ">", "<=", ">=", "==", "!="};
  return kTexts[static_cast<size_t>(op)];
}

std::string qref_debug(const QRef& ref) {
  std::string qualifier = ref.kind_qualifier
                              ? fmt::format("Some({})", node_kind_variant_name(*ref.kind_qualifier))
                              : std::string("None");
  std::vector<std::string> parts;
  for (const std::string& part : ref.parts) parts.push_back(debug_quote(part));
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

Expr::~Expr() {
  std::vector<ExprPtr> pending;
  detach_children(*this, pending);
  while (!pending.empty()) {
    ExprPtr node = std::move(pending.back());
    pending.pop_back();
    detach_children(*node, pending);
  }
}

Expr clone_expr(const Expr& expr) {
  // Each task copies one source node into a slot of the copy being built.
  struct Task {
    const Expr* source;
    ExprPtr* slot;
  };
  std::vector<Task> tasks;
  auto shell = [&](const Expr& source) -> Expr {
    switch (source.kind()) {
      case ExprKind::Compare: return Expr(std::get<Compare>(source.node));
      case ExprKind::And: return Expr(Expr::And{});
      case ExprKind::Or: return Expr(Expr::Or{});
      case ExprKind::Not: return Expr(Expr::Not{});
    }
    return Expr(Expr::Not{});
  };
  auto schedule = [&](const Expr& source, Expr& copy) {
    switch (source.kind()) {
      case ExprKind::Compare: break;
      case ExprKind::And:
        tasks.push_back({std::get<Expr::And>(source.node).left.get(), &std::get<Expr::And>(copy.node).left});
        tasks.push_back({std::get<Expr::And>(source.node).right.get(), &std::get<Expr::And>(copy.node).right});
        break;
      case ExprKind::Or:
        tasks.push_back({std::get<Expr::Or>(source.node).left.get(), &std::get<Expr::Or>(copy.node).left});
        tasks.push_back({std::get<Expr::Or>(source.node).right.get(), &std::get<Expr::Or>(copy.node).right});
        break;
      case ExprKind::Not:
        tasks.push_back({std::get<Expr::Not>(source.node).operand.get(), &std::get<Expr::Not>(copy.node).operand});
        break;
    }
  };
  Expr root = shell(expr);
  schedule(expr, root);
  while (!tasks.empty()) {
    Task task = tasks.back();
    tasks.pop_back();
    if (!task.source) continue;
    *task.slot = std::make_unique<Expr>(shell(*task.source));
    schedule(*task.source, **task.slot);
  }
  return root;
}

Span expr_extent(const Expr& expr) {
  auto edge = [](const Expr* e, bool leftmost) {
    while (e->kind() != ExprKind::Compare) {
      switch (e->kind()) {
        case ExprKind::And: {
          const auto& n = std::get<Expr::And>(e->node);
          e = leftmost ? n.left.get() : n.right.get();
          break;
        }
        case ExprKind::Or: {
          const auto& n = std::get<Expr::Or>(e->node);
          e = leftmost ? n.left.get() : n.right.get();
          break;
        }
        default: e = std::get<Expr::Not>(e->node).operand.get(); break;
      }
    }
    return std::get<Compare>(e->node).span;
  };
  return {edge(&expr, true).start, edge(&expr, false).end};
}

std::string expr_debug(const Expr& expr) {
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
    auto binary = [&](std::string_view name, const Expr& l, const Expr& r) {
      out += name;
      out += '(';
      work.push_back({nullptr, ")"});
      work.push_back({&r, {}});
      work.push_back({nullptr, ", "});
      work.push_back({&l, {}});
    };
    switch (e.kind()) {
      case ExprKind::Compare: {
        const auto& c = std::get<Compare>(e.node);
        out += fmt::format("{} {} {}", operand_short(c.lhs), cmp_op_text(c.op), operand_short(c.rhs));
        break;
      }
      case ExprKind::And:
        binary("And", *std::get<Expr::And>(e.node).left, *std::get<Expr::And>(e.node).right);
        break;
      case ExprKind::Or:
        binary("Or", *std::get<Expr::Or>(e.node).left, *std::get<Expr::Or>(e.node).right);
        break;
      case ExprKind::Not:
        out += "Not(";
        work.push_back({nullptr, ")"});
        work.push_back({std::get<Expr::Not>(e.node).operand.get(), {}});
        break;
    }
  }
  return out;
}

}  // namespace trovlet
