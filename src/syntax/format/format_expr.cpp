/*
 * Builds the text of references, expressions and statement arguments. format_arg picks the printer
 * by the argument's kind, and format_args applies it to a list in order, leaving the separator to
 * the caller.
 */
#include "syntax/format/format_expr.h"

#include <fmt/format.h>

#include "syntax/format/quoting.h"

namespace trovlet {

std::string format_qref(const QRef& ref) {
  std::string path = fmt::format("{}", fmt::join(ref.parts, "."));
  if (!ref.kind_qualifier) return path;
  return fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), path);
}

std::string format_operand(const Operand& operand) { return operand_text(operand); }

std::string format_expr(const Expr& expr) {
  // Pieces for and, or and not, the last one closing all three. Every operand gets its own
  // parentheses, so `a == 1 or b == 2` prints as `(a == 1) or (b == 2)` and the tree's grouping
  // survives a reread without precedence rules.
  return print_expr(expr, {"(", ") and (", "(", ") or (", "not (", ")"});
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
    case ArgKind::Text: return std::string(std::get<Arg::Text>(arg.value).text);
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
