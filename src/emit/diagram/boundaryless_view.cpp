/*
 * Collects the graph in a fixed sequence: names are reserved, the section kinds are walked, the
 * edges and described elements are gathered, and from those two come the remaining declarations.
 * The sequence matters because DiagramNames gives a plain id to whichever element asks first, so
 * section elements get theirs before elements without a section. Scope and kind masks are applied
 * at each collecting step, and the arrow test from the style table drops relations this view
 * doesn't draw.
 */
#include "emit/diagram/boundaryless_view.h"

#include <algorithm>
#include <unordered_set>

#include "emit/diagram/element_text.h"
#include "emit/diagram/kind_filters.h"
#include "emit/diagram/orderings.h"

namespace trovlet {

const std::array<NodeKind, 12> kBoundarylessSectionKinds = {
    NodeKind::Actor,  NodeKind::UseCase,   NodeKind::Buc,    NodeKind::Flow,   NodeKind::Step,  NodeKind::System,
    NodeKind::ExtSystem, NodeKind::Entity, NodeKind::Screen, NodeKind::Field, NodeKind::Event, NodeKind::State,
};

const std::array<NodeKind, 13> kBoundarylessDescriptionKinds = {
    NodeKind::Actor,  NodeKind::Adr,       NodeKind::UseCase, NodeKind::Buc,    NodeKind::Flow,
    NodeKind::Step,   NodeKind::System,    NodeKind::ExtSystem, NodeKind::Entity, NodeKind::Screen,
    NodeKind::Field,  NodeKind::Event,     NodeKind::State,
};

BoundarylessGraph select_boundaryless_graph(const Model& model, const EmitOptions& options,
                                            const ReservedWords& reserved) {
  BoundarylessGraph graph{DiagramNames(model), {}, {}, {}, {}};
  // Must come before the first name_of: a name once handed out is remembered, so a word reserved
  // later would not rename its element.
  graph.names.reserve(reserved);
  const ScopeSet scope = graph_scope_set(model, options);
  const NodeKindMask kinds = node_kind_mask(options);
  const EdgeKindMask edge_kinds = edge_kind_mask(options);
  auto drawn = [&](NodeId node) { return in_scope(scope, node) && kinds[node_kind_index(node.kind)]; };

  for (NodeKind kind : kBoundarylessSectionKinds) {
    BoundarylessSection& section = graph.sections.emplace_back(BoundarylessSection{kind, {}});
    std::vector<NodeId> nodes = elements_of_kind(model, kind);
    sort_by_id(model, nodes);
    for (NodeId node : nodes) {
      if (!drawn(node)) continue;
      std::optional<std::string_view> label = node_label_text(model, node);
      // The first call claims the name. If an actor and an entity share an id, the actor keeps it,
      // as its section comes earlier, and the entity gets a prefixed alias.
      std::optional<std::string_view> name = graph.names.name_of(node);
      if (label && name) section.nodes.push_back({node, *name, *label});
    }
  }

  std::vector<const Predicate*> edges;
  for (const Predicate& p : model.predicates) {
    if (!drawn(p.subject) || !drawn(p.object) || !edge_kinds[edge_kind_index(p.kind)]) continue;
    if (p.subject.kind == NodeKind::Api || p.object.kind == NodeKind::Api) continue;
    if (!node_id_text(model, p.subject) || !node_id_text(model, p.object)) continue;
    // Tests the boundaryless column of the style table, not the Mermaid one, so a kind with an
    // arrow only in the Mermaid column is left out here as well.
    if (!boundaryless_arrow(p.kind)) continue;
    edges.push_back(&p);
  }
  // Filtering before the stable sort keeps the order sorting all would give.
  sort_edges_by_debug(edges);

  std::vector<NodeId> described;
  if (options.show_description) {
    for (NodeKind kind : kBoundarylessDescriptionKinds) {
      std::vector<NodeId> nodes = scoped_elements(model, kind, scope);
      described.insert(described.end(), nodes.begin(), nodes.end());
    }
    sort_by_id(model, described);
    // The scope was applied while collecting; the kind mask is applied here, so a kind that is
    // filtered out gets neither a note nor a declaration.
    std::erase_if(described, [&](NodeId node) { return !kinds[node_kind_index(node.kind)]; });
  }

  std::vector<NodeId> others;
  auto sectioned = [](NodeKind kind) {
    return std::find(kBoundarylessSectionKinds.begin(), kBoundarylessSectionKinds.end(), kind) !=
           kBoundarylessSectionKinds.end();
  };
  for (const Predicate* p : edges)
    for (NodeId end : {p->subject, p->object})
      if (!sectioned(end.kind)) others.push_back(end);
  for (NodeId node : described)
    if (!sectioned(node.kind) && description_note_text(model, node)) others.push_back(node);
  sort_by_id(model, others);
  // Being stable, this second sort keeps the id order within each kind. Duplicates are still
  // present and are dropped in the loop below.
  std::stable_sort(others.begin(), others.end(), [](NodeId a, NodeId b) { return a.kind < b.kind; });
  std::unordered_set<NodeId> declared;
  for (NodeId node : others) {
    // A node can be listed several times, as the end of several edges or as both an edge end and a
    // noted element; only its first entry is declared.
    if (!declared.insert(node).second) continue;
    std::optional<std::string_view> label = node_label_text(model, node);
    std::optional<std::string_view> name = graph.names.name_of(node);
    if (label && name) graph.others.push_back({node, *name, *label});
  }

  for (const Predicate* p : edges) {
    std::optional<std::string_view> subject = graph.names.name_of(p->subject);
    std::optional<std::string_view> object = graph.names.name_of(p->object);
    if (subject && object) graph.edges.push_back({*subject, *object, p->kind});
  }

  if (options.show_description) graph.notes = description_notes(model, graph.names, described);
  return graph;
}

}  // namespace trovlet
