/*
 * Turns a statement argument into what handlers need: a short text to quote, a plain name, a
 * comparison or a range to report at. Each function inspects the variant inside the argument and
 * gives an empty result for forms it does not cover.
 */
#include "core/check/argument_text.h"

#include <fmt/format.h>

namespace trovlet {

std::string argument_text(const Arg& arg) {
  switch (arg.kind()) {
    case ArgKind::Ref: {
      const QRef& ref = std::get<QRef>(arg.value);
      // Leading segments are dropped, so shop.Checkout gives Checkout. A reference without
      // segments gives an empty text, or "entity::" when qualified.
      std::string last = ref.parts.empty() ? std::string() : std::string(ref.parts.back());
      if (!ref.kind_qualifier) return last;
      return fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), last);
    }
    case ArgKind::Str: return std::string(std::get<Arg::Str>(arg.value).text);
    case ArgKind::Expr: return "<expr>";
    case ArgKind::Transition: {
      const auto& t = std::get<Arg::Transition>(arg.value);
      return fmt::format("{} -> {}", t.from, t.to);
    }
    case ArgKind::Text: return std::string(std::get<Arg::Text>(arg.value).text);
  }
  return {};
}

std::optional<std::string> argument_name(const Arg& arg) {
  if (const auto* text = std::get_if<Arg::Str>(&arg.value)) return std::string(text->text);
  // The size test also guards front() against an empty reference.
  if (const auto* ref = std::get_if<QRef>(&arg.value); ref && !ref->kind_qualifier && ref->parts.size() == 1)
    return std::string(ref->parts.front());
  return std::nullopt;
}

const Compare* argument_comparison(const Arg& arg) {
  const auto* expr = std::get_if<Expr>(&arg.value);
  if (!expr || expr->kind != ExprKind::Compare) return nullptr;
  return expr->compare.get();
}

Span argument_anchor(const Arg& arg, const Statement& statement) { return arg_span(arg).value_or(statement.span); }

}  // namespace trovlet
