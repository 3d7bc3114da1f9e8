/*
 * Rewrites a declared path into one OpenAPI can hold and derives a route key from it. A first pass
 * over the path finds the templates and reserves the names that can stay; a second pass writes
 * text, shape and parameters side by side and records what changed. The route function accepts a
 * method first, then joins it with the path's shape.
 */
#include "core/access/openapi_route.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "support/ascii_case.h"
#include "support/component_name.h"
#include "support/unique_names.h"

namespace trovlet {

namespace {

// The operations of a path item.
constexpr std::string_view kOperations[] = {"get", "put", "post", "delete", "options", "head", "patch", "trace"};

}  // namespace

OpenApiPath openapi_path(std::string_view declared) {
  // The templates' names, each either kept (readable and the first of its
  // name) or to be given one; the kept ones are taken first, so that a
  // renamed template never takes a name the path already holds.
  struct Template {
    size_t begin;  // of the "{"
    size_t end;    // of the "}"
    bool kept;
  };
  std::vector<Template> templates;
  UniqueNames names;
  for (size_t pos = declared.find('{'); pos != std::string_view::npos;) {
    // The search stops at either brace, so a "{" followed by another "{" is no template and
    // scanning restarts at the inner one. In "/a{b/{c}" the first brace is left as literal text
    // and {c} becomes the template.
    const size_t end = declared.find_first_of("{}", pos + 1);
    if (end == std::string_view::npos) break;
    if (declared[end] == '}') {
      const std::string_view name = declared.substr(pos + 1, end - pos - 1);
      // The name is taken only if it is already readable, since && stops before take() otherwise;
      // an unreadable spelling reserves nothing.
      templates.push_back({pos, end, component_name(name, "param") == name && names.take(name)});
    }
    pos = declared.find('{', end);
  }

  OpenApiPath path;
  bool stray_open = false;
  bool stray_close = false;
  // The text between templates, a brace there as its URL escape.
  auto literal = [&](std::string_view text) {
    for (char c : text) {
      const char* written = c == '{' ? "%7B" : c == '}' ? "%7D" : nullptr;
      if (!written) {
        path.text += c;
        path.shape += c;
        continue;
      }
      path.text += written;
      path.shape += written;
      (c == '{' ? stray_open : stray_close) = true;
    }
  };
  size_t pos = 0;
  for (const Template& t : templates) {
    literal(declared.substr(pos, t.begin - pos));
    const std::string_view name = declared.substr(t.begin + 1, t.end - t.begin - 1);
    std::string written(name);
    if (!t.kept) {
      const std::string readable = component_name(name, "param");
      if (name.empty())
        path.changes.push_back("has an empty template '{}'");
      else if (readable != name)
        path.changes.push_back(fmt::format("has the template '{{{}}}' (OpenAPI parameter names take only ASCII "
                                           "letters, digits, '_', '-', '.')",
                                           name));
      // Claiming avoids names kept anywhere in the path, even further right: in
      // "/a/{id}/{id}/{id_2}" the second id becomes id_3 because id_2 was taken in the first pass.
      written = names.claim(readable);
      if (written != readable) path.changes.push_back(fmt::format("names the parameter '{}' twice", readable));
    }
    path.text += '{' + written + '}';
    path.shape += "{}";
    // The name is moved out here, so the text must have been written before this.
    path.parameters.push_back(std::move(written));
    pos = t.end + 1;
  }
  literal(declared.substr(pos));
  if (stray_open) path.changes.push_back("has a '{' outside a template");
  if (stray_close) path.changes.push_back("has a '}' outside a template");
  // Done last, on text and shape alike, so that "orders/{id}" and "/orders/{id}" get the same
  // shape. An empty path becomes "/".
  if (!path.text.starts_with('/')) {
    path.text.insert(0, "/");
    path.shape.insert(0, "/");
    path.changes.insert(path.changes.begin(), "does not begin with '/'");
  }
  return path;
}

std::optional<OpenApiRoute> openapi_route(std::string_view method, std::string_view path) {
  // Only letter case is normalised; "GET " with its trailing space matches no operation.
  std::string operation = ascii_lowered(method);
  if (std::find(std::begin(kOperations), std::end(kOperations), operation) == std::end(kOperations))
    return std::nullopt;
  OpenApiRoute route{std::move(operation), openapi_path(path), {}};
  route.key = route.method + ' ' + route.path.shape;
  return route;
}

}  // namespace trovlet
