#pragma once
// The TypeScript state types: per entity with a status column, a union of
// one object type per reachable pattern, discriminated by that column.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/typescript_shapes.h"

namespace trovlet {

// The banner and an empty line, then per input with shapes its type and an
// empty line.
std::string write_typescript_states(const std::vector<TypeScriptStateInput>& inputs);

// The text between double quotes, backslashes and double quotes escaped.
std::string ts_string_literal(std::string_view text);

// A property name as it stands when it is an identifier, else quoted: the
// comparison axes' "__cmp:" columns are no identifiers.
std::string ts_property_name(std::string_view name);

// The entity id in upper camel case: "-" and "_" dropped, the character
// after each upper-cased (sales-order gives SalesOrder). "Entity" when
// nothing remains; an underscore in front of a name that would begin with a
// digit.
std::string typescript_entity_type_name(std::string_view entity_id);

}  // namespace trovlet
