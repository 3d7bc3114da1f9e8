#pragma once
// The model graph diff: each model reduced to texts (the layered graph's
// elements by kind name and id with their labels, and the relations between
// them by their ends' kind names and ids), then the two compared. Elements
// are matched by kind and id, never by arena key, so the models may come
// from different files in any order. Both diff printers draw the result as
// it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/emit_options.h"

namespace trovlet {

// A node's key is its kind name and id, as in ("domain-object", "Order"),
// ordered bytewise, kind name first. An edge's key is its ends' keys around
// the relation's label, as in "1:N", ordered field by field.
struct DiffEdgeKey {
  std::string source_kind;
  std::string source_id;
  std::string label;
  std::string target_kind;
  std::string target_id;
  friend bool operator==(const DiffEdgeKey&, const DiffEdgeKey&) = default;
};

// One model as texts, viewing the model's: each key once.
struct DiffGraphNode {
  std::string_view kind;
  std::string_view id;
  std::string_view label;
};
struct DiffGraphEdge {
  // Positions of the ends in the graph's nodes.
  uint32_t source = 0;
  std::string_view label;
  uint32_t target = 0;
};
struct DiffGraph {
  // By key.
  std::vector<DiffGraphNode> nodes;
  // By source, label, target: the DiffEdgeKey order, since the node
  // positions follow the key order.
  std::vector<DiffGraphEdge> edges;
};

// Added: only in the current model; Removed: only in the baseline; Changed:
// in both, labels differ; Context: in both, unchanged, an end of a changed
// edge.
enum class DiffStatus : uint8_t { Added, Removed, Changed, Context };

// How both printers mark a status: the PlantUML node colour, the Mermaid
// node class, and the marker before an edge's label.
struct DiffStatusStyle {
  std::string_view plantuml_colour;
  std::string_view mermaid_class;
  std::string_view marker;
};
const DiffStatusStyle& diff_status_style(DiffStatus status);

struct DiffNodeEntry {
  std::string kind;
  std::string id;
  // The current label when the node is in the current model.
  std::string label;
  DiffStatus status = DiffStatus::Added;
};

struct DiffEdgeEntry {
  DiffEdgeKey key;
  DiffStatus status = DiffStatus::Added;  // Added or Removed only
};

struct GraphDiff {
  std::vector<DiffNodeEntry> nodes;  // by key
  std::vector<DiffEdgeEntry> edges;  // in diff_edge_order
};

struct DiffNodeRecord {
  std::string_view kind;
  std::string_view id;
  std::string_view label;
};

// The node's kind name, id and label; none for a key naming no element.
std::optional<DiffNodeRecord> diff_node_record(const Model& model, NodeId node);

// The elements the layered graph would select (no ADRs; scope and node-kind
// filter applied), and the relations between them that pass the edge-kind
// filter. Two selected elements with one key keep the later one's label.
DiffGraph build_diff_graph(const Model& model, const EmitOptions& options);

// The changed nodes and edges, and the unchanged ends of changed edges.
GraphDiff compute_graph_diff(const Model& base, const Model& current, const EmitOptions& options);

// "{source kind}::{source id}:{label}:{target kind}::{target id}"; entries
// compare by it bytewise, then Added before Removed.
std::string diff_edge_key_text(const DiffEdgeKey& key);
bool diff_edge_order(const DiffEdgeEntry& a, const DiffEdgeEntry& b);

// ASCII letters and digits stay, every other character becomes one "_";
// the empty text gives "node".
std::string sanitize_diff_id(std::string_view text);
// "{prefix}{sanitised "{kind}_{id}"}", as in N_actor_order_clerk.
std::string diff_node_alias(std::string_view prefix, std::string_view kind, std::string_view id);
// "{kind}::{id}", and when the label differs from the id a line feed and
// the label: the printers turn the line feed into their own line break.
std::string diff_node_display_text(const DiffNodeEntry& node);

}  // namespace trovlet
