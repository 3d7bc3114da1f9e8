/*
 * Runs the selection for a diagram and, if it came out empty, finds the phrase that explains it.
 * Each helper first returns none when something is drawn, and only then looks for a cause. The
 * state, ER, event flow and technical area helpers check whether the model has the needed things
 * at all before they blame the scope. The two graph functions share one wording helper and can
 * also be called with a graph selected earlier.
 */
#include "emit/diagram/empty_diagram.h"

#include <algorithm>

#include "core/access/business_inputs.h"
#include "core/access/system_boundaries.h"
#include "emit/diagram/boundaryless_view.h"
#include "emit/diagram/business_area_view.h"
#include "emit/diagram/er_view.h"
#include "emit/diagram/event_flow_view.h"
#include "emit/diagram/sequence_view.h"
#include "emit/diagram/state_view.h"
#include "emit/diagram/technical_area_view.h"

namespace trovlet {

namespace {

bool bucs_scope(const EmitOptions& options) { return options.scope.kind == EmitScopeKind::Bucs; }

// Why a graph draws nothing: the BUC scope, the node-kind filter or both
// left it nothing, or else the model holds nothing it shows.
std::string graph_reason(const EmitOptions& options, std::string_view unnarrowed) {
  const bool filtered = !options.node_kinds.empty();
  // The combined case must be tested first, since either of the single tests below would also
  // match it and name only half of the cause.
  if (bucs_scope(options) && filtered) return "the BUC scope and the node-kind filter leave no element";
  if (bucs_scope(options)) return "the BUC scope leaves no element";
  if (filtered) return "the node-kind filter leaves no element";
  return std::string(unnarrowed);
}

}  // namespace

// One element in one layer is enough to count as drawn.
std::optional<std::string> empty_layered_graph_reason(const LayeredGraph& graph, const EmitOptions& options) {
  if (std::any_of(graph.layers.begin(), graph.layers.end(), [](const auto& layer) { return !layer.empty(); }))
    return std::nullopt;
  return graph_reason(options, "the model has no elements it shows");
}

std::optional<std::string> empty_boundaryless_graph_reason(const BoundarylessGraph& graph,
                                                           const EmitOptions& options) {
  // A section without nodes does not count as drawn, so a graph whose sections are all empty still
  // gets a reason. Edges count on their own, even with no node listed.
  const bool drawn = !graph.others.empty() || !graph.edges.empty() ||
                     std::any_of(graph.sections.begin(), graph.sections.end(),
                                 [](const BoundarylessSection& s) { return !s.nodes.empty(); });
  if (drawn) return std::nullopt;
  return graph_reason(options, "the model has no elements or relations it shows");
}

namespace {

// If the model does have transitions but none was selected, the scope is named as the cause. The
// longer phrase explains why a BUC can leave states out even when a transition links them.
std::optional<std::string> state(const Model& model, const EmitOptions& options) {
  if (select_state_diagram(model, options).has_transitions) return std::nullopt;
  if (model.state_transitions.empty()) return "the model has no transitions";
  return "no transition has both of its states in the BUC scope (a BUC's scope reaches a state only through a "
         "relation to it, and transitions are not relations)";
}

// The cause is the same in both phrases; the second one adds that only the use cases in the scope
// were looked at.
std::optional<std::string> sequence(const Model& model, const EmitOptions& options) {
  if (!select_sequence_diagram(model, options).sections.empty()) return std::nullopt;
  if (options.scope.kind == EmitScopeKind::All) return "no use case reads or writes an entity";
  return "no use case in the scope reads or writes an entity";
}

std::optional<std::string> er(const Model& model, const EmitOptions& options) {
  const ErDiagram diagram = select_er_diagram(model, options);
  // Entities or relations alone make the diagram non-empty; the reasons below speak of entities
  // only, as both lists are empty by then.
  if (!diagram.entities.empty() || !diagram.relations.empty()) return std::nullopt;
  if (model.entities.size() == 0) return "the model has no entities";
  return "no entity is in the BUC scope";
}

// Emptiness is judged by the selected lines, not by the model's events, so events outside the
// scope lead to the second phrase.
std::optional<std::string> event_flow(const Model& model, const EmitOptions& options) {
  if (!select_event_flow(model, options).lines.empty()) return std::nullopt;
  if (model.events.size() == 0) return "the model has no events";
  return "no event is in the BUC scope";
}

std::optional<std::string> business_area(const Model& model, const EmitOptions& options) {
  // The three scope kinds each get their own phrase. The unscoped one spells out everything an
  // input needs: an actor, a use case and a column that is written.
  if (!select_business_area(model, options).lines.empty()) return std::nullopt;
  if (options.scope.kind == EmitScopeKind::All)
    return "no use case with an actor writes an entity column that needs an input";
  return options.scope.kind == EmitScopeKind::Bucs ? "no business input belongs to the BUCs given"
                                                   : "no business input belongs to the use cases given";
}

std::optional<std::string> technical_area(const Model& model, const EmitOptions& options) {
  if (!select_technical_area(model, options).systems.empty()) return std::nullopt;
  // Asks for the boundaries of the whole model, without the options, to tell a model with nothing
  // to show from a scope that cut it all away.
  if (access::system_boundaries(model).empty()) return "no system contains an API or owns an entity";
  return "no API or entity of a system is in the BUC scope";
}

}  // namespace

std::optional<std::string> empty_diagram_reason(const Model& model, DiagramSelection selection,
                                                const EmitOptions& options) {
  // The switch has no default, so a compiler that warns about unhandled enumerators will point
  // here when a selection is added.
  switch (selection) {
    case DiagramSelection::Layered: return empty_layered_graph_reason(select_layered_graph(model, options), options);
    case DiagramSelection::Boundaryless:
      return empty_boundaryless_graph_reason(select_boundaryless_graph(model, options), options);
    case DiagramSelection::State: return state(model, options);
    case DiagramSelection::Sequence: return sequence(model, options);
    case DiagramSelection::Er: return er(model, options);
    case DiagramSelection::EventFlow: return event_flow(model, options);
    case DiagramSelection::BusinessArea: return business_area(model, options);
    case DiagramSelection::TechnicalArea: return technical_area(model, options);
  }
  // Reached only by a value outside the enumerators; it reads as "not empty".
  return std::nullopt;
}

}  // namespace trovlet
