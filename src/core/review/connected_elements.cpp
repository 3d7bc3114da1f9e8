/*
 * Computes which elements take part in some relation or statement, as one flag per element and
 * kind. connected_elements sizes the flags from the model's element counts, then sends the
 * elements its records name through Marker, which sets them; is_connected reads them back. Marking
 * twice changes nothing, so the order of the marking loops does not matter.
 */
#include "core/review/connected_elements.h"

namespace trovlet::review {

namespace {

class Marker {
 public:
  explicit Marker(ConnectedElements& out) : out_(out) {}

  void mark(NodeId node) {
    std::vector<bool>& flags = out_.by_kind[node_kind_index(node.kind)];
    // An index past the flags is ignored rather than grown into, so the sizing must come before
    // the first mark.
    if (node.index < flags.size()) flags[node.index] = true;
  }
  template <class Keys>
  void mark_all(const Keys& keys) {
    for (const auto& key : keys) mark(key);
  }

 private:
  ConnectedElements& out_;
};

}  // namespace

ConnectedElements connected_elements(const Model& model) {
  ConnectedElements out;
  // The extra slot makes an index equal to the count valid: 3 elements give 4 flags, 0 to 3.
  for (NodeKind kind : kAllNodeKinds) out.by_kind[node_kind_index(kind)].assign(element_count(model, kind) + 1, false);
  Marker marker(out);
  for (const Predicate& predicate : model.predicates) {
    marker.mark(predicate.subject);
    marker.mark(predicate.object);
  }
  for (const FieldMapping& mapping : model.field_mappings) {
    marker.mark(mapping.field);
    marker.mark(mapping.entity);
  }
  for (const StateTransition& transition : model.state_transitions) {
    marker.mark(transition.event);
    marker.mark(transition.entity);
  }
  for (const Coordination& coordination : model.coordinations) {
    marker.mark(coordination.usecase);
    marker.mark(coordination.first);
    marker.mark(coordination.second);
  }
  for (const SetEffect& effect : model.set_effects) {
    marker.mark(effect.actor);
    marker.mark(effect.entity);
  }
  for (const ComparisonEffect& effect : model.comparison_effects) {
    marker.mark(effect.actor);
    marker.mark(effect.entity);
  }
  // Pointers let one loop visit the three lists without copying them; the braces need them to be
  // of one type.
  for (const auto* rules : {&model.forbidden_rules, &model.required_rules, &model.exclusive_rules})
    for (const EntityRule& rule : *rules) marker.mark(rule.entity);
  for (const InvariantRule& rule : model.invariant_rules) marker.mark(rule.entity);
  for (const MultiEntityForbidden& rule : model.multi_entity_forbidden) marker.mark_all(rule.entities);
  for (const MultiEntityInvariant& rule : model.multi_entity_invariants) marker.mark_all(rule.entities);
  for (const ConceptMapping& mapping : model.concept_mappings) {
    marker.mark(mapping.source);
    marker.mark(mapping.entity);
  }
  for (const AfterAssertion& assertion : model.after_assertions) {
    marker.mark(assertion.usecase);
    marker.mark_all(assertion.entities);
  }
  for (const QuantifiedConstraint& constraint : model.quantified_constraints) {
    marker.mark(constraint.from_entity);
    marker.mark(constraint.to_entity);
  }
  marker.mark_all(model.outbox_events);
  return out;
}

// A node whose index lies past the flags counts as unconnected; the bounds test must come first to
// guard the read.
bool is_connected(const ConnectedElements& connected, NodeId node) {
  const std::vector<bool>& flags = connected.by_kind[node_kind_index(node.kind)];
  return node.index < flags.size() && flags[node.index];
}

}  // namespace trovlet::review
