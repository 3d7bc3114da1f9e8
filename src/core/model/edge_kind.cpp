/*
 * Turns an edge kind into its three texts by table lookup, and a command-line name back into its
 * kind.
 */
#include "core/model/edge_kind.h"

namespace trovlet {

namespace {

struct EdgeKindInfo {
  std::string_view variant;
  std::string_view label;
  std::string_view cli;
};

// Rows come from the same list as the enum, in the same order, so a kind's number is its row.
constexpr EdgeKindInfo kInfo[] = {
#define EDGE_KIND(variant, label, cli) {#variant, label, cli},
#include "core/model/edge_kind.def"
};

}  // namespace

std::string_view edge_kind_variant_name(EdgeKind kind) { return kInfo[edge_kind_index(kind)].variant; }
std::string_view edge_kind_label(EdgeKind kind) { return kInfo[edge_kind_index(kind)].label; }
std::string_view edge_kind_cli_name(EdgeKind kind) { return kInfo[edge_kind_index(kind)].cli; }

std::optional<EdgeKind> edge_kind_from_cli_name(std::string_view name) {
  for (EdgeKind kind : kAllEdgeKinds)
    if (edge_kind_cli_name(kind) == name) return kind;
  return std::nullopt;
}

}  // namespace trovlet
