#include "emit/tla/tla_cone.h"

// The cone of a module under weak fairness of each use case's whole step.
// Cutting it as a rule's cone is cut (tla_cone.cpp) is not enough: a use
// case with one action that changes a kept variable and another that
// changes only dropped ones could be taken for ever, in the whole module,
// through the second, while the cut module, where that action is a step
// that changes nothing, forces the first. So here a use case is the unit:
// call the variables kept K and the ones dropped D. A use case any of whose
// actions writes K keeps every action of it, and every variable any of
// them writes or reads (guards, new values); an action that is a run of
// several use cases keeps all of them; the clock is a use case of its own
// that writes `now`; and so on to a fixed point. What the checks read is
// the root, with the variables the watches they read are set from. Then:
// - every action of a dropped use case writes D only, so a step of it in a
//   run of the whole module is, on K, a step that changes nothing;
// - a kept use case writes K only, so a step of it changes K exactly where
//   it changes anything, and "taken again and again in the whole run" is
//   the same as in the run on K;
// - a kept action reads K only, and keeps every conjunct, so it is possible
//   on K exactly where it is on the whole state: "the forced part stays
//   possible" is the same on both, and so is "possible only by a step that
//   changes nothing" (a step that changes K is one that changes anything);
// - a dropped use case reads what it likes but writes D only, which nothing
//   kept reads.
// A use case's fairness is per row it works on (tla_render): its actions
// each put on a tuple of rows by their binders, which are no variables,
// and, where a way may leave an entity alone, by whether it is on a row,
// which reads what the action's own guards read. So the points above hold
// of the use case on each tuple alike: a kept action is possible on a
// tuple on K exactly where it is on the whole state, and a step of it on a
// tuple changes K exactly where it changes anything.
// A fair run of the whole module is therefore, on K, a fair run of the cut
// one that reads the same, and a fair run of the cut one extends to one of
// the whole by letting the dropped use cases take their steps fairly in
// between (they change nothing kept, and whether a kept use case is
// possible does not depend on them). Every watch a check reads stays: each
// action sets it from the variables it watches, which are in K, and a step
// that leaves those alone leaves the watch as it was, so a dropped action
// never changed it. A renewal flag is written only by the steps that renew
// a row: it goes where they go.

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::kClock;
using tla_text::meets;
using tla_text::mentions;
using tla_text::Mentions;
using tla_text::Names;

// An action as the fair cone sees it: what it writes, and every variable
// any conjunct of it reads or primes.
struct FairShape {
  TlaAction* action = nullptr;
  Names writes;
  Names touches;
};

FairShape fair_shape_of(TlaAction& action, const Names& variables, const Names& frame) {
  FairShape shape{&action, {}, {}};
  for (const std::string& name : variables)
    if (!frame.count(name) && name != kClock) shape.writes.insert(name);
  shape.touches = shape.writes;
  for (const std::vector<std::string>* texts : {&action.guards, &action.updates})
    for (const std::string& text : *texts) {
      const Mentions found = mentions(text, variables);
      shape.touches.insert(found.read.begin(), found.read.end());
      shape.touches.insert(found.primed.begin(), found.primed.end());
    }
  return shape;
}

}  // namespace

std::vector<std::string> reduce_tla_to_fair_cone(TlaModel& model) {
  // The renewal flags go with the use cases that renew: here they may be
  // cut too.
  const std::vector<std::string> order = tla_cone_variables(model, true);
  const Names variables(order.begin(), order.end());
  if (variables.size() != order.size()) return {};

  // Each action with its frame, as the renderer writes it.
  std::vector<FairShape> shapes;
  for (TlaEntity& own : model.entities)
    for (TlaAction& action : own.actions)
      shapes.push_back(fair_shape_of(action, variables, tla_frame(model, &own, action)));
  for (TlaAction& step : model.steps) shapes.push_back(fair_shape_of(step, variables, tla_frame(model, nullptr, step)));

  Names kept;
  Names action_names;
  for (const FairShape& shape : shapes) action_names.insert(shape.action->name);
  // An action a check names (an after-assertion, a renewal a property asks
  // of) is read whole, and so is its use case.
  Names named;
  for (const std::string* text : tla_root_texts(model)) {
    const Mentions found = mentions(*text, variables);
    kept.insert(found.read.begin(), found.read.end());
    kept.insert(found.primed.begin(), found.primed.end());
    const Mentions actions = mentions(*text, action_names);
    named.insert(actions.read.begin(), actions.read.end());
  }
  // The use cases kept, by key, and the actions kept, by place.
  std::set<UseCaseKey> usecases;
  std::vector<char> keep(shapes.size(), 0);
  for (bool grew = true; grew;) {
    grew = false;
    const auto take = [&](size_t i) {
      if (keep[i]) return;
      keep[i] = 1;
      grew = true;
      for (UseCaseKey usecase : shapes[i].action->runs) usecases.insert(usecase);
      for (const std::string& name : shapes[i].touches) kept.insert(name);
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
      const TlaAction& action = *shapes[i].action;
      const bool of_kept = std::any_of(action.runs.begin(), action.runs.end(),
                                       [&](UseCaseKey usecase) { return usecases.count(usecase) > 0; });
      if (of_kept || named.count(action.name) || meets(shapes[i].writes, kept)) take(i);
    }
    // Starting values given jointly stay together.
    for (const TlaEntity& entity : model.entities)
      if (entity.init_joint) {
        const Mentions found = mentions(*entity.init_joint, variables);
        if (meets(found.read, kept))
          for (const std::string& name : found.read) grew |= kept.insert(name).second;
      }
  }
  std::vector<std::string> dropped;
  for (const std::string& name : order)
    if (!kept.count(name)) dropped.push_back(name);
  if (dropped.empty() || kept.empty()) return {};

  TlaModel reduced = model;
  const Names gone(dropped.begin(), dropped.end());
  tla_keep_actions(reduced, keep);
  tla_drop_variables(reduced, gone);
  if (tla_still_reads(reduced, variables, gone)) return {};
  model = std::move(reduced);
  return dropped;
}

}  // namespace trovlet
