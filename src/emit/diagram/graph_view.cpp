/*
 * Selects what the layered graph shows of a model: nodes sorted into layers, the relations between
 * them, and optional description notes. select_layered_graph settles the scope, builds the ordered
 * node view, and uses that view as the membership test for edges and as the source of notes. Names
 * come from one DiagramNames shared by all three, and an item whose name can't be had is left out.
 */
#include "emit/diagram/graph_view.h"

#include "emit/diagram/element_text.h"
#include "emit/diagram/kind_filters.h"
#include "emit/diagram/orderings.h"
#include "support/white_space.h"

namespace trovlet {

// The list order is the order of kinds in the view, and a kind not listed never appears in it. The
// size must follow the list: with too few entries the array would still compile, its tail filled
// with the zero-valued kind.
const std::array<NodeKind, 30> kLayeredViewKinds = {
    NodeKind::Actor,     NodeKind::Requirement, NodeKind::Nfr,          NodeKind::ExtSystem,  NodeKind::Quality,
    NodeKind::Constraint, NodeKind::Concept,    NodeKind::DomainObject, NodeKind::Aggregate,  NodeKind::ValueObject,
    NodeKind::Business,  NodeKind::Buc,         NodeKind::Flow,         NodeKind::Step,       NodeKind::UsageScene,
    NodeKind::Condition, NodeKind::Variation,   NodeKind::Location,     NodeKind::Timing,     NodeKind::Medium,
    NodeKind::Permission, NodeKind::UseCase,    NodeKind::Screen,       NodeKind::Field,      NodeKind::Event,
    NodeKind::Api,       NodeKind::Dto,         NodeKind::System,       NodeKind::Entity,     NodeKind::State,
};

// No set means no restriction, which differs from an empty set: that one would drop every node.
ScopeSet graph_scope_set(const Model& model, const EmitOptions& options) {
  if (options.scope.kind != EmitScopeKind::Bucs) return std::nullopt;
  return buc_scope(model, options.scope.ids);
}

// Appends to `out` without clearing it and keeps the order of `entries`, so the caller can collect
// kind after kind.
void collect_scoped_nodes(std::vector<NodeId>& out, const std::vector<NodeId>& entries, const ScopeSet& scope,
                          const EmitOptions& options) {
  for (NodeId node : entries) {
    if (scope && !scope->contains(node)) continue;
    // The answer depends on the kind alone, so a kind is kept or dropped whole.
    if (!node_kind_matches(options, node)) continue;
    out.push_back(node);
  }
}

// Sorting within each kind before appending gives an order by kind first, then by id.
std::vector<NodeId> build_layered_graph_view(const Model& model, const ScopeSet& scope, const EmitOptions& options) {
  std::vector<NodeId> view;
  for (NodeKind kind : kLayeredViewKinds) {
    std::vector<NodeId> entries = elements_of_kind(model, kind);
    sort_by_id(model, entries);
    collect_scoped_nodes(view, entries, scope, options);
  }
  return view;
}

// The pointers refer into model.predicates, so they hold only while the model lives and that list
// isn't changed.
std::vector<const Predicate*> layered_graph_edges(const Model& model, const NodeSet& nodes,
                                                  const EmitOptions& options) {
  std::vector<const Predicate*> edges;
  if (nodes.empty()) return edges;
  const EdgeKindMask passes = edge_kind_mask(options);
  // Filtering before the stable sort keeps the order sorting all would give.
  for (const Predicate& p : model.predicates) {
    // Both ends must be in the set; a relation leading out of the selection is dropped.
    if (!nodes.contains(p.subject) || !nodes.contains(p.object)) continue;
    if (!passes[edge_kind_index(p.kind)]) continue;
    if (!node_id_text(model, p.subject) || !node_id_text(model, p.object)) continue;
    edges.push_back(&p);
  }
  sort_edges_by_kind_debug(edges);
  return edges;
}

// Unlike the layered view, this applies no node-kind filter and doesn't sort by id.
std::vector<NodeId> scoped_elements(const Model& model, NodeKind kind, const ScopeSet& scope) {
  std::vector<NodeId> nodes = elements_of_kind(model, kind);
  if (scope) std::erase_if(nodes, [&](NodeId node) { return !scope->contains(node); });
  return nodes;
}

std::optional<std::string_view> description_note_text(const Model& model, NodeId node) {
  std::optional<std::string_view> description = node_description(model, node);
  if (!description) return std::nullopt;
  std::string_view text = trim_white_space(*description);
  // A description of white space alone counts as none, so no blank note is drawn.
  if (text.empty()) return std::nullopt;
  return text;
}

std::vector<GraphNote> description_notes(const Model& model, DiagramNames& names, const std::vector<NodeId>& nodes) {
  std::vector<GraphNote> notes;
  for (NodeId node : nodes) {
    std::optional<std::string_view> text = description_note_text(model, node);
    if (!text) continue;
    std::optional<std::string_view> name = names.name_of(node);
    if (!name) continue;
    notes.push_back({*name, *text});
  }
  return notes;
}

LayeredGraph select_layered_graph(const Model& model, const EmitOptions& options,
                                  const ReservedWords& reserved) {
  LayeredGraph graph{DiagramNames(model), {}, {}, {}};
  // Must come before the first name_of call, so that no node has taken a reserved word by then.
  graph.names.reserve(reserved);
  const ScopeSet scope = graph_scope_set(model, options);
  const std::vector<NodeId> view = build_layered_graph_view(model, scope, options);
  // Filled completely before any edge is tested, as a relation may point to a node later in the
  // view.
  NodeSet members(model);
  for (NodeId node : view) members.insert(node);

  for (NodeId node : view) {
    std::optional<DiagramLayer> layer = node_kind_layer(node.kind);
    std::optional<std::string_view> label = node_label_text(model, node);
    if (!layer || !label) continue;
    std::optional<std::string_view> name = graph.names.name_of(node);
    if (!name) continue;
    // The layer's enum value is the index, and nodes within a layer keep the view's order.
    graph.layers[static_cast<size_t>(*layer)].push_back({node, *name, *label});
  }
  for (const Predicate* p : layered_graph_edges(model, members, options)) {
    std::optional<std::string_view> subject = graph.names.name_of(p->subject);
    std::optional<std::string_view> object = graph.names.name_of(p->object);
    if (subject && object) graph.edges.push_back({*subject, *object, p->kind});
  }
  if (options.show_description) graph.notes = description_notes(model, graph.names, view);
  return graph;
}

}  // namespace trovlet
