#include "syntax/ast/declaration.h"

namespace trovlet {

Span Declaration::span() const {
  return std::visit([](const auto& payload) { return payload.span; }, value);
}

}  // namespace trovlet
