#pragma once
// QRef: a reference to a model element, as a statement argument or the
// entity of a qualified column names it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/ast/name_parts.h"
#include "syntax/node_kind.h"
#include "syntax/span.h"

namespace trovlet {

// Either a kind-qualified name (`usecase::Foo`: a qualifier and exactly one
// part) or a dotted path (`Order.status`: no qualifier, one or more parts).
struct QRef {
  std::optional<NodeKind> kind_qualifier;
  NameParts parts;
  Span span;  // from the first token (the kind keyword, if any) to the last identifier
};

// QRef { kind_qualifier: Some(UseCase), parts: ["Foo"], span: 0..12 }
std::string qref_debug(const QRef& ref);

}  // namespace trovlet
