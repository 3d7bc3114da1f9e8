#include "emit/diagram/diagram_names.h"

#include "emit/diagram/element_text.h"

namespace trovlet {

std::string diagram_alias(std::string_view prefix, std::string_view id) {
  std::string alias(prefix);
  alias += "__";
  alias += sanitize_diagram_id(id);
  return alias;
}

void DiagramNames::reserve(std::string_view name) {
  if (taken_.count(name)) return;
  taken_.insert(owned_.emplace_back(name));
}

std::optional<std::string_view> DiagramNames::name_of(NodeId node) {
  if (const std::string_view* known = names_.find(node)) return *known;
  std::optional<std::string_view> id = node_id_text(*model_, node);
  if (!id) return std::nullopt;
  std::string_view name = *id;
  if (taken_.count(name)) {
    const std::string base = diagram_alias(sanitize_diagram_id(node_kind_cli_name(node.kind)), *id);
    std::string alias = base;
    for (size_t n = 2; taken_.count(alias); ++n) alias = base + "_" + std::to_string(n);
    name = owned_.emplace_back(std::move(alias));
  }
  taken_.insert(name);
  names_.set(node, name);
  return name;
}

}  // namespace trovlet
