#include "emit/tla/tla_cone.h"

// Why the smaller module is exact. Call the variables kept K and the ones
// dropped D. Every formula TLC checks (the rules in Safety, the temporal
// properties, the after-assertions) reads K only. An action that stays
// keeps its guards and every conjunct that reads or writes K; what it
// loses are conjuncts that only give variables of D a value, each of a
// shape that has a value whatever the state (an assignment, or a choice
// from a set that is never empty), no two of them on one variable. So
// from any state, the kept part of a step is possible exactly where the
// whole step is, and a whole step exists for each kept one: the runs of the
// smaller module are the runs of the whole one with D erased. An action
// that changes nothing in K becomes a step that changes nothing, and goes.
// Erasing D turns some steps into stuttering, which none of these formulas
// can tell: invariants and [] of state predicates are read in states; an
// after-assertion's [][A => P']_vars skips a step that leaves K alone, but
// its companion, checked in every state, asks what such a step would have
// to satisfy (ENABLED(A /\ UNCHANGED vars) => P), and A reads K only.
// Weak fairness is another matter: a use case taken for ever through an
// action that changes only D is no step in the smaller module, whose
// fairness would force its other actions. A module under fairness is cut
// by use case instead (tla_fair_cone.cpp).

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::closing;
using tla_text::is_ident_char;
using tla_text::is_ident_start;
using tla_text::mentions;
using tla_text::Mentions;
using tla_text::Names;
using tla_text::split_top;
using tla_text::top_level;
using tla_text::trimmed;
using tla_text::without_parentheses;

// A set that has a member in every state: the instance sets, BOOLEAN,
// IntRange, a set written out with a member, SUBSET of anything, a union
// with such a set, a product of such sets, and "the allowed values, or the
// whole domain where none is allowed".
bool never_empty(std::string_view set, const Names& variables) {
  set = without_parentheses(set);
  if (set.empty() || mentions(set, variables).any_prime) return false;
  if (set == "BOOLEAN" || set == "IntRange") return true;
  if (set.starts_with("SUBSET ")) return true;
  if (set.starts_with("IF ")) {
    const std::vector<size_t> then = top_level(set, " THEN ");
    const std::vector<size_t> otherwise = top_level(set, " ELSE ");
    if (then.size() != 1 || otherwise.size() != 1 || otherwise.front() < then.front()) return false;
    const std::string_view condition = trimmed(set.substr(3, then.front() - 3));
    const std::string_view yes = set.substr(then.front() + 6, otherwise.front() - then.front() - 6);
    const std::string_view no = trimmed(set.substr(otherwise.front() + 6));
    if (!never_empty(yes, variables)) return false;
    return never_empty(no, variables) || condition == std::string(no) + " = {}";
  }
  if (const std::vector<std::string_view> terms = split_top(set, " \\cup "); terms.size() > 1)
    return std::any_of(terms.begin(), terms.end(), [&](std::string_view term) { return never_empty(term, variables); });
  if (const std::vector<std::string_view> factors = split_top(set, " \\X "); factors.size() > 1)
    return std::all_of(factors.begin(), factors.end(),
                       [&](std::string_view factor) { return never_empty(factor, variables); });
  if (set.front() == '{' && closing(set, 0) == set.size() - 1) {
    const std::string_view members = trimmed(set.substr(1, set.size() - 2));
    return !members.empty() && top_level(members, ":").empty();
  }
  const bool name = std::all_of(set.begin(), set.end(), is_ident_char) && is_ident_start(set.front());
  return name && set.ends_with("_Ids") && !variables.count(set);
}

// A conjunct that only gives variables a value, and has one in every state.
struct Assignment {
  Names written;
  Names read;
};

// `X' = E`, with no prime in E.
bool add_plain_assignment(std::string_view text, const Names& variables, Assignment& assignment) {
  text = without_parentheses(text);
  size_t end = 0;
  while (end < text.size() && is_ident_char(text[end])) ++end;
  const std::string_view name = text.substr(0, end);
  if (name.empty() || !variables.count(name) || !text.substr(end).starts_with("' = ")) return false;
  const Mentions value = mentions(text.substr(end + 4), variables);
  if (value.any_prime || assignment.written.count(name)) return false;
  assignment.written.emplace(name);
  assignment.read.insert(value.read.begin(), value.read.end());
  return true;
}

std::optional<Assignment> as_assignment(std::string_view text, const Names& variables) {
  text = without_parentheses(text);
  Assignment assignment;
  if (text.starts_with("\\E ")) {
    // \E v \in S: body, where the body assigns for every v of S, or, over
    // a set with 0, asks (v = 0 \/ ...) beside, which v = 0 meets.
    size_t end = 3;
    while (end < text.size() && is_ident_char(text[end])) ++end;
    const std::string_view bound = text.substr(3, end - 3);
    if (bound.empty() || !text.substr(end).starts_with(" \\in ")) return std::nullopt;
    const std::string_view rest = text.substr(end + 5);
    const std::vector<size_t> colon = top_level(rest, ":");
    if (colon.empty()) return std::nullopt;
    const std::string_view set = trimmed(rest.substr(0, colon.front()));
    if (!never_empty(set, variables)) return std::nullopt;
    const bool has_zero = set.ends_with(" \\cup {0}");
    const Mentions from = mentions(set, variables);
    assignment.read.insert(from.read.begin(), from.read.end());
    const std::string zero_or = "(" + std::string(bound) + " = 0 \\/ ";
    for (std::string_view piece : split_top(without_parentheses(rest.substr(colon.front() + 1)), " /\\ ")) {
      if (add_plain_assignment(piece, variables, assignment)) continue;
      const Mentions condition = mentions(piece, variables);
      if (!has_zero || condition.any_prime || !piece.starts_with(zero_or) || closing(piece, 0) != piece.size() - 1)
        return std::nullopt;
      assignment.read.insert(condition.read.begin(), condition.read.end());
    }
    if (assignment.written.empty()) return std::nullopt;
    return assignment;
  }
  if (add_plain_assignment(text, variables, assignment)) return assignment;
  // X' \in S
  size_t end = 0;
  while (end < text.size() && is_ident_char(text[end])) ++end;
  const std::string_view name = text.substr(0, end);
  if (name.empty() || !variables.count(name) || !text.substr(end).starts_with("' \\in ")) return std::nullopt;
  const std::string_view set = text.substr(end + 6);
  if (!never_empty(set, variables)) return std::nullopt;
  assignment.written.emplace(name);
  const Mentions from = mentions(set, variables);
  assignment.read.insert(from.read.begin(), from.read.end());
  return assignment;
}

// An action as the cone sees it.
struct ActionShape {
  Names writes;   // every variable outside its frame
  Names gating;   // the variables its guards and other conjuncts read or write
  // Per update: what it assigns, or none where the update is a gate.
  std::vector<std::optional<Assignment>> updates;
};

ActionShape shape_of(const TlaAction& action, const Names& variables, const Names& frame) {
  ActionShape shape;
  for (const std::string& name : variables)
    if (!frame.count(name)) shape.writes.insert(name);
  for (const std::string& guard : action.guards) {
    const Mentions found = mentions(guard, variables);
    shape.gating.insert(found.read.begin(), found.read.end());
    shape.gating.insert(found.primed.begin(), found.primed.end());
  }
  std::map<std::string, int, std::less<>> assigned;
  for (const std::string& update : action.updates) {
    shape.updates.push_back(as_assignment(update, variables));
    if (shape.updates.back())
      for (const std::string& name : shape.updates.back()->written) ++assigned[name];
  }
  // Two values for one variable may contradict each other: gates then.
  for (size_t i = 0; i < action.updates.size(); ++i) {
    std::optional<Assignment>& update = shape.updates[i];
    if (update && std::any_of(update->written.begin(), update->written.end(), [&](const std::string& name) {
          return assigned[name] > 1 || frame.count(name);
        }))
      update.reset();
    if (!update) {
      const Mentions found = mentions(action.updates[i], variables);
      shape.gating.insert(found.read.begin(), found.read.end());
      shape.gating.insert(found.primed.begin(), found.primed.end());
    }
  }
  return shape;
}

bool meets(const Names& a, const Names& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& name) { return b.count(name) > 0; });
}

void add_all(Names& into, const Names& from, bool& grew) {
  for (const std::string& name : from) grew |= into.insert(name).second;
}

// Every text of the module but the actions', for the roots and the check.
std::vector<const std::string*> checked_texts(const TlaModel& model) {
  std::vector<const std::string*> texts;
  for (const TlaEntity& entity : model.entities)
    for (const TlaDefinition& definition : entity.definitions) texts.push_back(&definition.body);
  for (const TlaDefinition& definition : model.definitions) texts.push_back(&definition.body);
  for (const TlaProperty& property : model.properties) {
    texts.push_back(&property.formula);
    for (const TlaDefinition& part : property.parts) texts.push_back(&part.body);
  }
  return texts;
}

}  // namespace

std::vector<std::string> reduce_tla_to_cone(TlaModel& model) {
  if (model.needs_fairness) return reduce_tla_to_fair_cone(model);
  std::vector<std::string> order;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables) order.push_back(variable.name);
  for (const TlaLink& link : model.links) order.push_back(link.variable);
  const Names variables(order.begin(), order.end());
  if (variables.size() != order.size()) return {};

  // Each action with its frame, as the renderer writes it.
  std::vector<std::pair<TlaAction*, ActionShape>> actions;
  for (TlaEntity& own : model.entities)
    for (TlaAction& action : own.actions) {
      Names frame(action.unchanged.begin(), action.unchanged.end());
      for (const TlaEntity& entity : model.entities)
        if (&entity != &own)
          for (const TlaVariable& variable : entity.variables)
            if (!tla_writes_outside(action, variable.name)) frame.insert(variable.name);
      for (const TlaLink& link : model.links)
        if (!tla_writes_outside(action, link.variable)) frame.insert(link.variable);
      actions.emplace_back(&action, shape_of(action, variables, frame));
    }
  for (TlaAction& step : model.steps)
    actions.emplace_back(&step, shape_of(step, variables, Names(step.unchanged.begin(), step.unchanged.end())));

  Names kept;
  Names action_names;
  for (const auto& [action, shape] : actions) action_names.insert(action->name);
  // An action a property names (an after-assertion of the single-instance
  // form) is read whole: what it reads and writes stays, and so does it.
  Names named;
  const auto read_whole = [&](const std::string& text) {
    const Mentions found = mentions(text, variables);
    kept.insert(found.read.begin(), found.read.end());
    kept.insert(found.primed.begin(), found.primed.end());
  };
  for (const std::string* text : checked_texts(model)) {
    read_whole(*text);
    const Mentions actions_named = mentions(*text, action_names);
    named.insert(actions_named.read.begin(), actions_named.read.end());
  }
  for (const auto& [action, shape] : actions)
    if (named.count(action->name)) {
      for (const std::string& text : action->guards) read_whole(text);
      for (const std::string& text : action->updates) read_whole(text);
      kept.insert(shape.writes.begin(), shape.writes.end());
    }
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [action, shape] : actions) {
      if (!meets(shape.writes, kept)) continue;
      add_all(kept, shape.gating, grew);
      for (const std::optional<Assignment>& update : shape.updates)
        if (update && meets(update->written, kept)) {
          add_all(kept, update->written, grew);
          add_all(kept, update->read, grew);
        }
    }
    // Starting values given jointly stay together.
    for (const TlaEntity& entity : model.entities)
      if (entity.init_joint) {
        const Mentions found = mentions(*entity.init_joint, variables);
        if (meets(found.read, kept)) add_all(kept, found.read, grew);
      }
  }
  std::vector<std::string> dropped;
  for (const std::string& name : order)
    if (!kept.count(name)) dropped.push_back(name);
  if (dropped.empty() || kept.empty()) return {};

  TlaModel reduced = model;
  const Names gone(dropped.begin(), dropped.end());
  const auto is_gone = [&](const std::string& name) { return gone.count(name) > 0; };
  // The actions by their place in `actions`: entity actions, then steps.
  size_t index = 0;
  const auto reduce_actions = [&](std::vector<TlaAction>& list) {
    std::vector<TlaAction> left;
    for (TlaAction& action : list) {
      const ActionShape& shape = actions[index++].second;
      if (!meets(shape.writes, kept) && !named.count(action.name)) continue;
      std::vector<std::string> updates;
      for (size_t i = 0; i < action.updates.size(); ++i) {
        const std::optional<Assignment>& update = shape.updates[i];
        if (update && !meets(update->written, kept)) continue;
        updates.push_back(std::move(action.updates[i]));
      }
      action.updates = std::move(updates);
      std::erase_if(action.unchanged, is_gone);
      std::erase_if(action.writes_outside, is_gone);
      left.push_back(std::move(action));
    }
    list = std::move(left);
  };
  for (TlaEntity& entity : reduced.entities) {
    reduce_actions(entity.actions);
    std::erase_if(entity.variables, [&](const TlaVariable& variable) { return is_gone(variable.name); });
    std::erase_if(entity.init, [&](const TlaInit& init) { return is_gone(init.variable); });
  }
  reduce_actions(reduced.steps);
  std::erase_if(reduced.links, [&](const TlaLink& link) { return is_gone(link.variable); });

  // Whatever is left reads nothing dropped; should some text still name a
  // dropped variable, the whole module stays.
  std::vector<const std::string*> left = checked_texts(reduced);
  for (const TlaEntity& entity : reduced.entities) {
    for (const TlaAction& action : entity.actions) {
      for (const std::string& text : action.guards) left.push_back(&text);
      for (const std::string& text : action.updates) left.push_back(&text);
    }
    for (const TlaInit& init : entity.init) left.push_back(&init.value);
    if (entity.init_joint) left.push_back(&*entity.init_joint);
  }
  for (const TlaAction& step : reduced.steps) {
    for (const std::string& text : step.guards) left.push_back(&text);
    for (const std::string& text : step.updates) left.push_back(&text);
  }
  for (const TlaLink& link : reduced.links)
    if (link.distinct) left.push_back(&*link.distinct);
  for (const std::string* text : left) {
    const Mentions found = mentions(*text, variables);
    if (meets(found.read, gone) || meets(found.primed, gone)) return {};
  }
  model = std::move(reduced);
  return dropped;
}

}  // namespace trovlet
