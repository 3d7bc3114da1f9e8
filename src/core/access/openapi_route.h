#pragma once
// An API's route as an OpenAPI document holds it, and the key by which its
// readers tell two routes apart. The route check and the OpenAPI export
// both ask `openapi_route`, so the check warns about exactly the pairs the
// export cannot hold.
//
// OpenAPI reads every "{...}" of a path as a template naming a path
// parameter, and its readers take a name only of ASCII letters, digits,
// "_", "-" and "."; a path begins with "/". A declared path that breaks
// this is written otherwise, with the same URLs where that can be said: a
// brace outside a template as its URL escape (%7B, %7D), an unreadable name
// made readable, a name met twice numbered, and "/" put in front.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

struct OpenApiPath {
  std::string text;                     // as the document writes it
  std::vector<std::string> parameters;  // the template names, in path order, each once
  // The text with each template as "{}": OpenAPI takes paths that differ
  // only in their template names as one path.
  std::string shape;
  // What was changed, each a clause to follow "which" in a warning; empty
  // when the path is written as declared.
  std::vector<std::string> changes;
};

OpenApiPath openapi_path(std::string_view declared);

struct OpenApiRoute {
  std::string method;  // the path item's operation key: ASCII lower case
  OpenApiPath path;
  // Equal for two routes OpenAPI readers take as one: the operation and the
  // path's shape. A path is a JSON member name, compared byte for byte
  // (letter case, a trailing "/" and an escape's hex digits all count);
  // only template names are ignored.
  std::string key;
};

// The route of a declared method and path; nothing when the method, in any
// ASCII letter case, is none of OpenAPI's operations (get, put, post,
// delete, options, head, patch, trace), which a document has no place for.
std::optional<OpenApiRoute> openapi_route(std::string_view method, std::string_view path);

}  // namespace trovlet
