/*
 * Turns each `transitions` statement into a StateTransition between two State records, then warns
 * where one entity has transitions on several columns. A statement's target, column and variants
 * are checked before its states are registered, so a rejected one adds no state, noted column or
 * transition. TransitionStates remembers across statements which State stands for which entity's
 * state, and TransitionColumns keeps the first statement on each column. The extra-column warning
 * compares the noted columns with each other, so it has to run after the statements have been
 * processed.
 */
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/check/argument_text.h"
#include "core/check/comparison.h"
#include "core/check/effect_handlers.h"
#include "core/resolve/entity_reference.h"
#include "support/check.h"

namespace trovlet {

namespace {

// The first variant a state name matches, in its declared form.
const std::string* matching_variant(const ColumnDef& column, std::string_view state) {
  const std::optional<size_t> at = variant_position_ignoring_case(column, state);
  return at ? &column.column_type.variants[*at] : nullptr;
}

// Notes the column among those the entity's transitions move, with the
// statement when it is the first on that column.
void note_column(TransitionColumns& columns, EntityKey entity, const std::string& column, uint32_t file, Span at) {
  // The counter advances only when a column is new to its entity, and it runs across entities.
  // Statements on Order.status, Order.phase, Order.status and Copy.status give the orders 0, 1 and
  // 2, with the third statement adding nothing.
  auto& by_column = columns.by_entity[entity];
  if (by_column.count(column)) return;
  by_column.emplace(column, TransitionColumns::FirstStatement{file, at, columns.seen++});
}

}  // namespace

// Reports at most one error per statement, because each failed check returns at once. Shared state
// ids are only warnings, and the transition is still recorded after them.
void process_transitions(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                         Diagnostics& diagnostics, TransitionColumns& columns, TransitionStates& states) {
  const std::vector<Arg>& args = statement.args;
  // The size tests also guard the indexing of resolved[1] and args[2] below. A statement that
  // stops here or at the event test gets no diagnostic from this function.
  if (resolved.size() < 2 || !resolved[1] || args.size() < 3) return;
  const std::optional<EventKey> event = resolved[1]->as<NodeKind::Event>();
  if (!event) return;

  auto report_at = [&](const Arg& arg, DiagnosticKind kind) {
    const Span at = argument_anchor(arg, statement);
    push_diagnostic(file, diagnostics, at.start, at.end, std::move(kind));
  };
  // `Entity.column`, or the entity under an alias or module path:
  // `cat.Copy.status`.
  const auto* target = std::get_if<QRef>(&args[0].value);
  if (!target || target->parts.size() < 2)
    return report_at(args[0], diag::transitions_target_not_column(argument_text(args[0])));
  const auto* transition = std::get_if<Arg::Transition>(&args[2].value);
  if (!transition)
    return report_at(args[2], diag::type_mismatch("transitions", argument_text(args[2]), "value", "from -> to"));

  // The last part is the column and the rest name the entity: `cat.Copy.status` becomes `cat.Copy`
  // and `status`. The check above for two parts keeps the entity reference from being empty.
  std::vector<std::string_view> entity_parts(target->parts.begin(), target->parts.end());
  const std::string column_name(entity_parts.back());
  entity_parts.pop_back();
  const QRef entity_ref{std::nullopt, NameParts::of_source(entity_parts), target->span};
  // As written, for messages.
  const std::string_view entity_name = entity_ref.parts.dotted();
  const EntityLookup found = lookup_entity(model, entity_ref, file);
  // Tested before the missing entity, so an ambiguous name lists its candidates instead of being
  // called undefined.
  if (found.match == EntityMatch::Ambiguous) return report_at(args[0], ambiguous_candidates(*found.seen));
  if (!found.entity) {
    // A qualifier that names nothing, or a module without the entity, is
    // reported as in any other reference: `zz.Copy`, `lib.empty.Copy`.
    if (!found.scope_miss.empty()) return report_at(args[0], found.scope_miss.front().kind);
    return report_at(args[0], diag::undefined_symbol(entity_name));
  }
  const EntityKey entity = *found.entity;
  // States take the entity's own id: an imported name may stand for it.
  const std::string entity_id = model.entities.get(entity).id;
  const ColumnDef* column = find_column(model.entities.get(entity), column_name);
  if (!column) return report_at(args[0], diag::unresolved_column(entity_name, column_name));
  if (column->column_type.kind != ColumnTypeKind::Enum)
    return report_at(args[0], diag::transitions_column_not_enum(column_name, entity_name));

  // The declared spelling is what gets recorded. With a variant `draft`, a statement that writes
  // `Draft` still leads to the state `draft`, so differences in case cannot create a second state.
  const std::string* from = matching_variant(*column, transition->from);
  const std::string* to = matching_variant(*column, transition->to);
  if (!from || !to) {
    // When both names are unknown, only the one before the arrow is reported.
    std::string_view unknown = from ? transition->to : transition->from;
    return report_at(args[2], diag::invalid_enum_value(column_name, unknown,
                                                       fmt::format("{}", fmt::join(column->column_type.variants, ", "))));
  }
  StateTransition record{column_name, *from, *to, entity, *event, {}, {}};
  // The pointer starts as null on each call and is set only when a new State is made beside
  // another entity's. A state that is already known leaves it null, so `draft -> draft` or a later
  // statement on the same state does not repeat the warning.
  auto state_of = [&](const std::string& state) {
    const TransitionStates::Owner* shared_with = nullptr;
    const StateKey key = register_transition_state(model, states, entity, entity_id, state, &shared_with);
    if (shared_with) {
      const Span at = argument_anchor(args[0], statement);
      push_warning(file, diagnostics, at.start, at.end,
                   diag::shared_state_id(state, entity_id, shared_with->state,
                                         model.entities.get(shared_with->entity).id, model.states.get(key).id));
    }
    return key;
  };
  record.from_state = state_of(record.from);
  record.to_state = state_of(record.to);

  note_column(columns, entity, column_name, file, argument_anchor(args[0], statement));
  model.state_transitions.push_back(std::move(record));
}

// Gives one warning for each column other than the chosen one, at the first statement on that
// column, however many statements follow it.
void warn_extra_transition_columns(const Model& model, const TransitionColumns& columns, Diagnostics& diagnostics) {
  // Points into `columns` rather than copying, so an entry is valid only while that map is
  // unchanged.
  struct SetAside {
    const TransitionColumns::FirstStatement* first;
    EntityKey entity;
    std::string_view lifecycle;
    std::string_view column;
  };
  std::vector<SetAside> set_aside;
  for (const auto& [entity, by_column] : columns.by_entity) {
    if (by_column.size() < 2) continue;
    // The starting column is only a first candidate. The loop replaces it whenever
    // before_as_lifecycle_column prefers another, so that function decides the result.
    std::string_view lifecycle = by_column.begin()->first;
    for (const auto& [column, first] : by_column)
      if (before_as_lifecycle_column(column, lifecycle)) lifecycle = column;
    for (const auto& [column, first] : by_column)
      if (column != lifecycle) set_aside.push_back({&first, entity, lifecycle, column});
  }
  // The entries were gathered entity by entity. Sorting by first statement makes the warnings
  // follow the order in which the columns were first noted, and no two entries share an order
  // number.
  std::sort(set_aside.begin(), set_aside.end(),
            [](const SetAside& a, const SetAside& b) { return a.first->order < b.first->order; });
  for (const SetAside& aside : set_aside)
    push_warning(aside.first->file, diagnostics, aside.first->span.start, aside.first->span.end,
                 diag::extra_transitions_column(model.entities.get(aside.entity).id, std::string(aside.lifecycle),
                                                std::string(aside.column)));
}

// Returns the State for one entity's state name, adopting an unclaimed one of the same id or
// adding a new one. `*shared_with` is written only when a State is added, so the caller has to set
// it to null beforehand.
StateKey register_transition_state(Model& model, TransitionStates& states, EntityKey entity,
                                   std::string_view entity_name, std::string_view state_name,
                                   const TransitionStates::Owner** shared_with) {
  std::unordered_map<std::string, StateKey>& known = states.by_entity[entity];
  if (auto it = known.find(std::string(state_name)); it != known.end()) return it->second;

  // Two different pairs can give one id: entity `A_B` with state `C` and entity `A` with state
  // `B_C` both give `A_B_C`. That is why the owner is checked below and not the id alone.
  std::string id = fmt::format("{}_{}", entity_name, state_name);
  // A State of this id, declared in whatever module or made for an earlier
  // transition, is the state's own unless it stands for another entity's.
  const uint32_t name = model.name_index.entries.names()->intern(id);
  std::optional<StateKey> own;
  const TransitionStates::Owner* other = nullptr;
  bool indexed = false;
  for (const NameCandidate& c : model.name_index.entries.at_name(name)) {
    if (c.node.kind != NodeKind::State) continue;
    indexed = true;
    const StateKey key = c.node.key<NodeKind::State>();
    auto owner = states.owners.find(key);
    // A State without an owner is taken at once, even if an owned one came before it. In that case
    // the clash in `other` is not passed on.
    if (owner == states.owners.end()) {
      own = key;
      break;
    }
    if (!other) other = &owner->second;
  }
  if (!own) {
    own = model.states.add(StateRecord{{std::move(id), std::string(state_name), std::nullopt}, true});
    // A second State of one id stays out of the index: a reference to the
    // id keeps naming the first rather than becoming ambiguous.
    if (!indexed) {
      const bool duplicate = model.name_index.entries.insert(name, *own, kNoNameId);
      TROVLET_CHECK(!duplicate, "a new State has no name-index entry yet");
    }
    *shared_with = other;
  }
  // Claims the State whether it was adopted or added. Without this entry, another entity with the
  // same id would take it as its own.
  states.owners.emplace(*own, TransitionStates::Owner{entity, std::string(state_name)});
  known.emplace(std::string(state_name), *own);
  return *own;
}

}  // namespace trovlet
