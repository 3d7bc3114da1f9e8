#include "syntax/format/format_expr.h"

#include <string_view>

#include <fmt/format.h>

#include "syntax/format/quoting.h"

namespace trovlet {

std::string format_qref(const QRef& ref) {
  std::string path = fmt::format("{}", fmt::join(ref.parts, "."));
  if (!ref.kind_qualifier) return path;
  return fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), path);
}

std::string format_operand(const Operand& operand) {
  switch (operand.kind()) {
    case OperandKind::Column: return std::get<Operand::Column>(operand.value).name;
    case OperandKind::QualifiedColumn: {
      const QualifiedColumnRef& ref = std::get<Operand::QualifiedColumn>(operand.value).ref;
      return fmt::format("{}.{}", format_qref(ref.entity), ref.column);
    }
    case OperandKind::IntLit: return std::get<Operand::IntLit>(operand.value).digits;
    case OperandKind::Now: return "now";
  }
  return {};
}

std::string format_expr(const Expr& expr) {
  // A work list of nodes to print and fixed texts to emit, taken from the back.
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
        out += format_operand(e.compare->lhs);
        out += ' ';
        out += cmp_op_text(e.compare->op);
        out += ' ';
        out += format_operand(e.compare->rhs);
        break;
      case ExprKind::And:
      case ExprKind::Or:
        out += '(';
        work.push_back({nullptr, ")"});
        work.push_back({e.right.get(), {}});
        work.push_back({nullptr, e.kind == ExprKind::And ? ") and (" : ") or ("});
        work.push_back({e.left.get(), {}});
        break;
      case ExprKind::Not:
        out += "not (";
        work.push_back({nullptr, ")"});
        work.push_back({e.operand.get(), {}});
        break;
    }
  }
  return out;
}

std::string format_arg(const Arg& arg) {
  switch (arg.kind()) {
    case ArgKind::Ref: return format_qref(std::get<QRef>(arg.value));
    case ArgKind::Str: return quote_string(std::get<Arg::Str>(arg.value).text);
    case ArgKind::Expr: return format_expr(std::get<Expr>(arg.value));
    case ArgKind::Transition: {
      const auto& transition = std::get<Arg::Transition>(arg.value);
      return fmt::format("{} -> {}", transition.from, transition.to);
    }
    case ArgKind::Text: return std::get<Arg::Text>(arg.value).text;
  }
  return {};
}

std::vector<std::string> format_args(const std::vector<Arg>& args) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (const Arg& arg : args) texts.push_back(format_arg(arg));
  return texts;
}

}  // namespace trovlet
