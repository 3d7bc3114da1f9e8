#pragma once
// Model: the one resolved model of a run. Registration fills the arenas, the
// statement passes fill the predicate list and the statement tables; after
// that every command only reads it.

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/model/arena.h"
#include "core/model/constraint_records.h"
#include "core/model/element_records.h"
#include "core/model/module_scope.h"
#include "core/model/name_index.h"
#include "core/model/predicate.h"
#include "core/model/relation_index.h"
#include "core/model/rule_ref.h"
#include "core/model/span_table.h"
#include "core/model/statement_records.h"
#include "core/model/temporal_records.h"

namespace trovlet {

// The key and record type of each kind.
template <NodeKind K>
struct KindTraits;
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  template <>                                            \
  struct KindTraits<NodeKind::variant> {                 \
    using Key = key_type;                                   \
    using Record = record;                               \
  };
#include "syntax/node_kind.def"

template <NodeKind K>
using ArenaOf = Arena<typename KindTraits<K>::Key, typename KindTraits<K>::Record>;

struct Model {
  // One arena per kind, in kind order: actors, ext_systems, ..., permissions.
#define NODE_KIND(variant, word, cli, key_type, record, arena) ArenaOf<NodeKind::variant> arena;
#include "syntax/node_kind.def"

  std::vector<Predicate> predicates;
  std::vector<RelateActions> relate_actions;
  std::vector<Coordination> coordinations;
  std::vector<FieldMapping> field_mappings;
  std::vector<ConceptMapping> concept_mappings;
  std::set<EventKey> outbox_events;
  std::vector<StateTransition> state_transitions;
  std::vector<SetEffect> set_effects;
  std::vector<ComparisonEffect> comparison_effects;
  std::vector<EntityRule> forbidden_rules;
  std::vector<InvariantRule> invariant_rules;
  std::vector<EntityRule> required_rules;
  std::vector<EntityRule> exclusive_rules;
  std::vector<MultiEntityForbidden> multi_entity_forbidden;
  std::vector<MultiEntityInvariant> multi_entity_invariants;
  std::vector<AfterAssertion> after_assertions;
  std::vector<QuantifiedConstraint> quantified_constraints;
  std::vector<TemporalProperty> temporal_properties;
  NameIndex name_index;
  ModuleScope module_scope;
  // Keyed by the name index's interned ids.
  SpanTable span_table{name_index.entries.names()};
  // Where each rule, assertion and property was written.
  RuleSpans rule_spans;
  // Derived from predicates once they are final (index_relations).
  RelationIndex relations;
};

template <NodeKind K>
struct ArenaField;
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  template <>                                            \
  struct ArenaField<NodeKind::variant> {                 \
    static constexpr auto member = &Model::arena;        \
  };
#include "syntax/node_kind.def"

// The arena of kind K, for code that is generic over kinds.
template <NodeKind K>
ArenaOf<K>& arena_of(Model& model) {
  return model.*ArenaField<K>::member;
}
template <NodeKind K>
const ArenaOf<K>& arena_of(const Model& model) {
  return model.*ArenaField<K>::member;
}

// The common head (id, label, description) of any element. A node that
// names no element of this model ends the process.
const ElementRecord& element_record(const Model& model, NodeId node);
// The checking form: nothing for a node that names no element.
const ElementRecord* find_element_record(const Model& model, NodeId node);

std::string_view element_id(const Model& model, NodeId node);
std::string_view element_label(const Model& model, NodeId node);
const std::optional<std::string>& element_description(const Model& model, NodeId node);

// The number of elements of one kind.
size_t element_count(const Model& model, NodeKind kind);

// A relate predicate's actions and place, or null when it has none (one a
// test made by hand).
const RelateActions* relate_actions_of(const Model& model, const Predicate& predicate);
// The predicate's actions, made empty on first use.
RelateActions& relate_actions_to_fill(Model& model, Predicate& predicate);

// Appends an error located at the entity's declaration, or without a
// location when the entity has no recorded span.
void push_entity_diagnostic(const Model& model, Diagnostics& list, std::string_view entity_id, DiagnosticKind kind);

}  // namespace trovlet
