#pragma once
// An API's path as an OpenAPI document can hold it. OpenAPI reads every
// "{...}" of a path as a template naming a path parameter, and its readers
// take a name only of ASCII letters, digits, "_", "-" and "."; a path
// begins with "/". A declared path that breaks this is written otherwise,
// with the same URLs where that can be said: a brace outside a template as
// its URL escape (%7B, %7D), an unreadable name made readable, a name met
// twice numbered, and "/" put in front.

#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

struct OpenApiPath {
  std::string text;                     // as the document writes it
  std::vector<std::string> parameters;  // the template names, in path order, each once
  std::string shape;                    // the text with each template as "{}"
  // What was changed, each a clause to follow "which" in a warning; empty
  // when the path is written as declared.
  std::vector<std::string> changes;
};

OpenApiPath openapi_path(std::string_view declared);

}  // namespace trovlet
