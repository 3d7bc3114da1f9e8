#pragma once
// Module and import declarations: `module shop.orders`,
// `import shop.core`, `import shop.core as c`, `import shop.core.{x, y as z}`.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/span.h"

namespace trovlet {

struct ModuleDecl {
  std::vector<std::string> path;  // at least one segment
  Span span;                      // from "module" to the last segment
};

// One entry of an import brace list: `x` or `y as z`.
struct ImportName {
  std::string name;
  std::optional<std::string> alias;
  Span span;  // from the name to the alias, or the name alone
};

enum class ImportTargetKind : uint8_t { Whole, Alias, Names };

// What an import brings in: the whole module, the module under an alias, or
// a list of names.
struct ImportTarget {
  struct Whole {};
  struct Alias {
    std::string name;
  };
  struct Names {
    std::vector<ImportName> names;
  };

  std::variant<Whole, Alias, Names> value;

  ImportTargetKind kind() const { return static_cast<ImportTargetKind>(value.index()); }
};

struct ImportDecl {
  std::vector<std::string> path;  // at least one segment
  ImportTarget target;
  Span span;  // from "import" to the last token of the declaration
};

// A module path as the model names it: the segments joined by ".".
std::string module_path_text(const std::vector<std::string>& segments);

}  // namespace trovlet
