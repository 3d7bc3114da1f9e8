#pragma once
// The working data of one TLA+ export, lent by the model build to the
// translators: which columns are integer axes, each entity's terms, the
// exported entities by key, and the binders of one cross-entity formula.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_model.h"
#include "support/text_hash.h"

namespace trovlet {

struct IntegerAxes {
  // The single-entity comparisons written directly over the variables of
  // their columns (integers, or two Bools), by entity and comparison key
  // text; the others are propositions.
  std::set<std::pair<EntityKey, std::string>> comparisons;
  // The columns that become Int variables, per entity, in byte order.
  std::map<EntityKey, std::set<std::string>> columns;
  // The Enum columns beside the lifecycle that a formula reads: variables
  // too, which keep their value where no step writes them.
  std::map<EntityKey, std::set<std::string>> enum_columns;
  bool has_integer = false;
  bool uses_clock = false;

  void record_column(EntityKey entity, std::string column) {
    columns[entity].insert(std::move(column));
    has_integer = true;
  }
  void record_enum(EntityKey entity, std::string column) { enum_columns[entity].insert(std::move(column)); }
  bool is_integer_comparison(EntityKey entity, const std::string& key) const {
    return comparisons.count({entity, key}) != 0;
  }
};

// One state variable as formulas refer to it.
struct TlaTerm {
  std::string text;  // the name, or "{name}[{binder}]" in the multi-instance form
  TlaVarKind kind = TlaVarKind::Status;
  std::string null_value = {};  // as TlaVariable's
  bool valued = false;
  bool truth_strings = false;
};

// The term of `variable` written as `text`.
inline TlaTerm tla_term(const TlaVariable& variable, std::string text) {
  return {std::move(text), variable.kind, variable.null_value, variable.valued, variable.truth_strings};
}

// An integer literal or the clock on the right of a comparison.
inline TlaTerm tla_literal_term(std::string text) { return {std::move(text), TlaVarKind::Int}; }

// One entity's terms by variable column ("__cmp:" and the key text for a
// proposition).
using EntityTerms = std::unordered_map<std::string, TlaTerm, TextHash, std::equal_to<>>;

// The exported entities by key.
using ExportedEntities = std::unordered_map<EntityKey, const TlaEntity*>;

// The owner functions by the pair of entities they join, in either order:
// the first link of each pair.
class LinkIndex {
 public:
  explicit LinkIndex(const std::vector<TlaLink>& links);
  const TlaLink* find(EntityKey a, EntityKey b) const;

 private:
  std::map<std::pair<EntityKey, EntityKey>, const TlaLink*> by_pair_;
};

// One entity of a cross-entity formula and the variable that names its
// instance there (the entity's binder, or a second one where a quantifier
// relates an entity to itself).
struct ScopedEntity {
  const TlaEntity* entity = nullptr;
  std::string binder;
};

// The entities one cross-entity formula quantifies over, in declaration
// (key) order.
using BinderScope = std::map<EntityKey, ScopedEntity>;

// The statements of one entity, gathered in one pass over the model's
// tables, each list in table order.
struct EntityStatements {
  std::vector<const InvariantRule*> invariants;
  std::vector<const EntityRule*> forbidden;
  std::vector<const EntityRule*> required;
  std::vector<const EntityRule*> exclusive;
  std::vector<const SetEffect*> set_effects;
  std::vector<const ComparisonEffect*> comparison_effects;
  // Every transition of the entity, on whichever column.
  std::vector<const StateTransition*> transitions;
  // The same effects by the use case or event that states them.
  std::unordered_map<NodeId, std::vector<const SetEffect*>> set_effects_by_source;
  std::unordered_map<NodeId, std::vector<const ComparisonEffect*>> comparison_effects_by_source;
};

// The effects one use case or event states, from one of the lists by
// source above; none where it states none.
template <class Effect>
const std::vector<const Effect*>& effects_of(const std::unordered_map<NodeId, std::vector<const Effect*>>& by_source,
                                             NodeId source) {
  static const std::vector<const Effect*> kNone;
  auto found = by_source.find(source);
  return found == by_source.end() ? kNone : found->second;
}

// A relation whose member rows are deleted with the row they belong to
// (`on_delete(cascade)`): the rows that refer to the owner's, the many side
// of 1:N and N:1 and the first entity of 1:1.
struct TlaCascade {
  EntityKey owner;
  EntityKey member;
  // Written `.optional()`: a member row may belong to no row.
  bool optional = false;
  // A 1:1: the member row may also take an owner row made after it.
  bool one_to_one = false;
};

// What the export looks up, indexed once per run.
struct TlaIndex {
  std::unordered_map<EntityKey, EntityStatements> entities;
  // The use cases raising each event, one per `raises` predicate, in
  // predicate order.
  std::unordered_map<EventKey, std::vector<UseCaseKey>> raisers;
  // The events each use case raises, likewise.
  std::unordered_map<UseCaseKey, std::vector<EventKey>> raised;
  // The cascades, in predicate order.
  std::vector<TlaCascade> cascades;
  // The N:M relations with `on_delete(cascade)`, first and second entity,
  // in predicate order: no row of either goes with a row of the other.
  std::vector<std::pair<EntityKey, EntityKey>> many_to_many_cascades;
  // The entities whose rows may be deleted: by a use case, or with a row
  // they belong to.
  std::unordered_set<EntityKey> deleted;
  // The entities some use case makes rows of.
  std::unordered_set<EntityKey> created;
  // Per use case (each has an entry), the entities it makes rows of, and
  // those it deletes rows of itself, not through cascades.
  std::unordered_map<UseCaseKey, std::set<EntityKey>> makes;
  std::unordered_map<UseCaseKey, std::set<EntityKey>> deletes;
  // Per entity, the use cases that work on its rows (make, read, update,
  // write or delete them).
  std::unordered_map<EntityKey, std::set<UseCaseKey>> accessed_by;
  // Per entity, the other side of each relation its rows must belong to a
  // row of (a 1:N or N:1 that is not optional, to another entity), once
  // each, in predicate order: a new row waits for a made row there.
  std::unordered_map<EntityKey, std::vector<EntityKey>> owners_needed;
  // The entities held only for the guards of runs the module holds: those
  // whose made rows a held entity's new rows need (`owners_needed`), and
  // those whose new rows need such rows, made by a run that changes a held
  // entity. Their made flags, creations and deletions, even where they hold
  // no column.
  std::unordered_set<EntityKey> held_for_guards;
  // The held entities of which a run deletes a row (itself, or through
  // cascades) while it makes a row that must belong to another row of it,
  // and those up the cascade that deletes it: the module holds two rows of
  // each, one to go and one to stay.
  std::unordered_set<EntityKey> second_row;
  // The `relate` statements between two distinct entities, any kind, in
  // predicate order, by the pair (the smaller key first): one run ties the
  // rows of a pair that exactly one of them joins.
  std::map<std::pair<EntityKey, EntityKey>, std::vector<const Predicate*>> relations;
  // The entities on the `.along(...)` path of a rule over several entities:
  // the rule reads their rows and relations, even where they hold no column.
  std::unordered_set<EntityKey> on_paths;

  const EntityStatements& statements(EntityKey entity) const;
  // The statements joining `a` and `b`; none for an entity with itself.
  const std::vector<const Predicate*>& relations_between(EntityKey a, EntityKey b) const;
};

// The two sides of a `relate` statement between entities: the member, whose
// rows hold the foreign key (the many side of 1:N and N:1, the first
// entity of a 1:1, the second of an N:M), and the owner.
struct TlaRelationSides {
  EntityKey member;
  EntityKey owner;
  TlaLinkKind kind = TlaLinkKind::Owner;
};
std::optional<TlaRelationSides> tla_relation_sides(const Predicate& predicate);

// `relate(Subject, Object, N:1)`, as the model declares it, with its
// `.optional()`, `.on_delete(...)` and `.on_update(...)`.
std::string tla_relation_text(const Model& model, const Predicate& predicate);

// A rule over rows of two entities reads the relation the module holds for
// them (`read`: the first declared, as LinkIndex finds it). Where several
// relations join them, the warning that says so of `rule`, naming the
// relation read and the others, and how to choose (`choose`); none where
// one relation joins them.
std::optional<std::string> tla_relation_read_warning(const Model& model, const TlaIndex& index, const TlaLink& read,
                                                     std::string_view rule, std::string_view choose);

TlaIndex build_tla_index(const Model& model);

}  // namespace trovlet
