#pragma once
// The node-kind and edge-kind filters of the graph diagrams: normalising
// and validating the names a user writes, storing them in EmitOptions, and
// the tests the emitters apply. A name's normal form is the name trimmed of
// white space, its ASCII letters in lower case, every "_" turned into "-".

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/edge_kind.h"
#include "core/model/node_id.h"
#include "emit/emit_options.h"

namespace trovlet {

std::string normalize_kind_name(std::string_view name);

// The normal form of every name that is not a node-kind name (the 31
// command-line names such as "domain-object"), in input order, repeats kept.
std::vector<std::string> unknown_node_kinds(const std::vector<std::string>& names);
// The same against the 40 edge-kind filter names: the 35 kebab-case relation
// names, "relate", "1:1", "1:n", "n:1" and "n:m".
std::vector<std::string> unknown_edge_kinds(const std::vector<std::string>& names);

struct UnknownKinds {
  std::vector<std::string> node_kinds;
  std::vector<std::string> edge_kinds;
};
UnknownKinds validate_kind_filters(const std::vector<std::string>& node_names,
                                   const std::vector<std::string>& edge_names);

// The options with both filter lists replaced by the normal forms of the
// names, in input order; nothing is validated.
EmitOptions apply_kind_filters(EmitOptions options, const std::vector<std::string>& node_names,
                               const std::vector<std::string>& edge_names);

// Whether elements of the kind pass the node-kind filter: it is empty, or
// holds the kind's name, in normal form or with "_" for "-".
bool node_kind_matches(const EmitOptions& options, NodeKind kind);
inline bool node_kind_matches(const EmitOptions& options, NodeId node) {
  return node_kind_matches(options, node.kind);
}
// Whether relations of the kind pass the edge-kind filter: it is empty, or
// holds the kind's label or its normal form; "relate" passes all four
// relate kinds.
bool edge_kind_matches(const EmitOptions& options, EdgeKind kind);

// Both answers for every kind at once, so that a selection asks per element
// in constant time.
using NodeKindMask = std::bitset<kNodeKindCount>;
using EdgeKindMask = std::bitset<kEdgeKindCount>;
NodeKindMask node_kind_mask(const EmitOptions& options);
EdgeKindMask edge_kind_mask(const EmitOptions& options);

}  // namespace trovlet
