#pragma once
// Names of the components of an OpenAPI or AsyncAPI document (schemas,
// security schemes, messages), which both require to match
// ^[a-zA-Z0-9.\-_]+$.

#include <string>
#include <string_view>

namespace trovlet {

// ASCII letters, digits, "_", "-" and "." kept, every other character one
// "_"; `fallback` for the empty text.
std::string component_name(std::string_view text, std::string_view fallback);

}  // namespace trovlet
