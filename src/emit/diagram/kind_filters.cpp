/*
 * Turns the kind names a user writes into filter lists in EmitOptions, and those lists into a yes
 * or no per kind. Names go through normalize_kind_name both when they are checked and when they
 * are stored, so a name that validation accepts is found again by the match tests. Storing does
 * not check: a caller that wants unknown names reported must ask validate_kind_filters as well.
 */
#include "emit/diagram/kind_filters.h"

#include <algorithm>

#include "support/white_space.h"

namespace trovlet {

namespace {

constexpr std::string_view kRelateFilterName = "relate";

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool is_node_kind_name(std::string_view name) {
  return std::any_of(kAllNodeKinds.begin(), kAllNodeKinds.end(),
                     [&](NodeKind kind) { return node_kind_cli_name(kind) == name; });
}

bool is_edge_kind_filter_name(std::string_view name) {
  return name == kRelateFilterName || edge_kind_from_cli_name(name).has_value();
}

template <class IsKnown>
std::vector<std::string> unknown_names(const std::vector<std::string>& names, IsKnown is_known) {
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    // The normal form is both what is looked up and what is reported: "Foo_Bar" comes back as
    // "foo-bar".
    std::string normal = normalize_kind_name(name);
    if (!is_known(normal)) unknown.push_back(std::move(normal));
  }
  return unknown;
}

std::vector<std::string> normalized(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) out.push_back(normalize_kind_name(name));
  return out;
}

}  // namespace

// Works byte by byte after trimming, so bytes of non-ASCII letters and inner spaces stay. No
// hyphen is inserted at a capital: "DomainObject" becomes "domainobject", which is not
// "domain-object".
std::string normalize_kind_name(std::string_view name) {
  std::string out(trim_white_space(name));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return out;
}

std::vector<std::string> unknown_node_kinds(const std::vector<std::string>& names) {
  return unknown_names(names, is_node_kind_name);
}

std::vector<std::string> unknown_edge_kinds(const std::vector<std::string>& names) {
  return unknown_names(names, is_edge_kind_filter_name);
}

UnknownKinds validate_kind_filters(const std::vector<std::string>& node_names,
                                   const std::vector<std::string>& edge_names) {
  return {unknown_node_kinds(node_names), unknown_edge_kinds(edge_names)};
}

EmitOptions apply_kind_filters(EmitOptions options, const std::vector<std::string>& node_names,
                               const std::vector<std::string>& edge_names) {
  // The lists are replaced, not merged. A blank name is stored as an empty entry, so the list no
  // longer counts as empty and stops passing everything.
  options.node_kinds = normalized(node_names);
  options.edge_kinds = normalized(edge_names);
  return options;
}

bool node_kind_matches(const EmitOptions& options, NodeKind kind) {
  if (options.node_kinds.empty()) return true;
  const std::string_view name = node_kind_cli_name(kind);
  std::string underscored(name);
  std::replace(underscored.begin(), underscored.end(), '-', '_');
  // The underscored spelling matters for lists filled without apply_kind_filters, whose entries
  // may still hold "_".
  return contains(options.node_kinds, name) || contains(options.node_kinds, underscored);
}

bool edge_kind_matches(const EmitOptions& options, EdgeKind kind) {
  if (options.edge_kinds.empty()) return true;
  // Label and command-line name can differ, as "1:N" and "1:n" do, so either spelling is accepted.
  return contains(options.edge_kinds, edge_kind_label(kind)) ||
         contains(options.edge_kinds, edge_kind_cli_name(kind)) ||
         (is_relate_kind(kind) && contains(options.edge_kinds, kRelateFilterName));
}

NodeKindMask node_kind_mask(const EmitOptions& options) {
  NodeKindMask mask;
  for (NodeKind kind : kAllNodeKinds) mask[node_kind_index(kind)] = node_kind_matches(options, kind);
  return mask;
}

EdgeKindMask edge_kind_mask(const EmitOptions& options) {
  EdgeKindMask mask;
  for (EdgeKind kind : kAllEdgeKinds) mask[edge_kind_index(kind)] = edge_kind_matches(options, kind);
  return mask;
}

}  // namespace trovlet
