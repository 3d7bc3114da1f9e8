/*
 * Finds a declaration's span by visiting whichever payload it holds.
 */
#include "syntax/ast/declaration.h"

#include <type_traits>

namespace trovlet {

Span Declaration::span() const {
  return std::visit(
      [](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        // Boxed payloads are read through `->`, the others directly, so a new boxed alternative
        // must be named here.
        if constexpr (std::is_same_v<Payload, Box<ImportDecl>> || std::is_same_v<Payload, Box<ElementDecl>> ||
                      std::is_same_v<Payload, Box<PropertyDecl>>) {
          return payload->span;
        } else {
          return payload.span;
        }
      },
      value);
}

}  // namespace trovlet
