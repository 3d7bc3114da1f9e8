#include "syntax/ast/declaration.h"

#include <type_traits>

namespace trovlet {

Span Declaration::span() const {
  return std::visit(
      [](const auto& payload) {
        if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, Box<ElementDecl>>) {
          return payload->span;
        } else {
          return payload.span;
        }
      },
      value);
}

}  // namespace trovlet
