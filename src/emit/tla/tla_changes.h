#pragma once
// Everything the model can change, read in one place: each sets(...) and
// comparison effect, each transition on whichever column, each creation and
// deletion, of every entity. The module is held against this list: a change
// it holds no variable for is a step it does not see, and a run that takes
// such steps for ever is not among its runs, so weak fairness would force
// progress the model never makes.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

enum class TlaChangeKind : uint8_t { Set, Compare, Transition, Create, Delete };

struct TlaChange {
  TlaChangeKind kind = TlaChangeKind::Set;
  EntityKey entity;
  // "usecase X" or "event X": who makes the change.
  std::string source;
  // The columns it writes; none for a creation or a deletion.
  std::vector<std::string> columns;
  // The values it gives its column: a set value, or a transition's two
  // states; none for a change that may give many (a comparison, `present`).
  std::vector<std::string> values;
  bool many = false;
  // A change of a use case that creates the entity and neither updates,
  // writes nor deletes it: made in the step that makes an instance, and so
  // once per instance. A transition of it fires where it can, and the use
  // case runs where it cannot.
  bool at_creation = false;
};

// The use cases whose sets(...) on the entity take effect: those that
// create, update, write or delete it (directly or through an API they
// invoke), and those that raise an event with a transition of it. A use
// case that does neither changes nothing with them, as the state analysis
// reads it; its driven comparisons are a step all the same.
std::unordered_set<UseCaseKey> tla_sets_applying(const Model& model, const TlaIndex& index, EntityKey entity);

// Every change of every entity, by entity in arena order, then statement
// order.
std::vector<TlaChange> tla_model_changes(const Model& model, const TlaIndex& index);

// What the module cannot see and the model can repeat for ever, worded as
// the reason a property over runs cannot be checked; none where every change
// the model can repeat is a step of the module. A change the module holds no
// variable for happens at most once when it gives its column one value only;
// what is made in a creation's step, and whatever a run changes beside a
// change the module sees (a row made or deleted, a column moved to another
// state), rides on a step of the module.
struct TlaUnseenChange {
  std::string reason;
  std::string hint;  // what in the model to change
};

std::optional<TlaUnseenChange> tla_unseen_change(const Model& model, const std::vector<TlaChange>& changes,
                                             const std::vector<TlaEntity>& entities);

}  // namespace trovlet
