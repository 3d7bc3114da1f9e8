#include "emit/tla/tla_cone.h"

// Why the smaller module is exact. Call the variables kept K and the ones
// dropped D. Every formula TLC checks (the rules in Safety, the temporal
// properties, the after-assertions) reads K only. An action that stays
// keeps its guards and every conjunct that reads or writes K; what it
// loses are conjuncts that only give variables of D a value, each of a
// shape that has a value whatever the state (an assignment, or a choice
// from a set that is never empty), no two of them on one variable and none
// beside the frame. Such a conjunct may also stand in one way of a choice
// among ways (a disjunction of conjunctions): no other conjunct of the
// action gives that variable a value, so the way, less the conjunct, holds
// where the way held with some value of it; a way left with nothing holds
// in every state, and so does the choice, which then goes whole. So from
// any state, the kept part of a step is possible exactly where the whole
// step is, and a whole step exists for each kept one: the runs of the
// smaller module are the runs of the whole one with D erased. An action
// that changes nothing in K becomes a step that changes nothing, and goes.
// The clock `now` is one variable more, which every action but TickNow
// leaves alone and TickNow alone changes: where no kept text reads it, it
// is in D, and TickNow goes with it.
// Erasing D turns some steps into stuttering, which none of these formulas
// can tell: invariants and [] of state predicates are read in states; an
// after-assertion's [][A => P']_vars skips a step that leaves K alone, but
// its companion, checked in every state, asks what such a step would have
// to satisfy (ENABLED(UNCHANGED vars /\ A) => P), and A reads K only.
// Weak fairness is another matter: a use case taken for ever through an
// action that changes only D is no step in the smaller module, whose
// fairness would force its other actions. A module under fairness is cut
// by use case instead (tla_fair_cone.cpp).

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::closing;
using tla_text::is_ident_char;
using tla_text::is_ident_start;
using tla_text::kClock;
using tla_text::meets;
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

void add_all(Names& into, const Names& from, bool& grew) {
  for (const std::string& name : from) grew |= into.insert(name).second;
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

// A formula cut at `separator` (" /\\ " or " \\/ ") where it is a list of
// such parts: one part where the other junction, an implication, or a
// quantifier, IF, LET, CASE or CHOOSE (which reaches to the end) stands
// outside brackets between them.
std::vector<std::string_view> junction_parts(std::string_view text, std::string_view separator) {
  text = without_parentheses(text);
  const std::string_view other = separator == " /\\ " ? " \\/ " : " /\\ ";
  for (std::string_view loose : {other, std::string_view(" => "), std::string_view(" <=> "), std::string_view(" ~> "),
                                 std::string_view(" \\equiv ")})
    if (!top_level(text, loose).empty()) return {text};
  std::vector<std::string_view> parts = split_top(text, separator);
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    for (std::string_view reaching : {"\\E ", "\\A ", "IF ", "LET ", "CASE ", "CHOOSE "}) {
      const bool opens = parts[i].starts_with(reaching) || !top_level(parts[i], fmt::format(" {}", reaching)).empty();
      if (opens) return {text};
    }
  return parts;
}

// `UNCHANGED X` or `UNCHANGED <<X, Y>>`: the variables, each given its own
// value; none where it names anything else.
std::vector<std::string> unchanged_names(std::string_view text, const Names& variables) {
  text = without_parentheses(text);
  if (!text.starts_with("UNCHANGED ")) return {};
  std::string_view names = trimmed(text.substr(10));
  if (names.starts_with("<<") && names.ends_with(">>")) names = names.substr(2, names.size() - 4);
  std::vector<std::string> found;
  for (std::string_view name : split_top(names, ",")) {
    if (!variables.count(name) || std::find(found.begin(), found.end(), name) != found.end()) return {};
    found.emplace_back(name);
  }
  return found;
}

// A conjunct of an action, or of one way of a choice: one that only gives
// variables values, a choice among ways, or a gate.
struct Piece {
  std::string text;
  // It only gives variables values: one assignment, or for a frame
  // (`unchanged`) one per variable, each of which may go alone.
  std::vector<Assignment> assignments;
  std::vector<std::string> unchanged;
  std::vector<std::vector<Piece>> ways;  // a choice: each way's conjuncts
};

Piece piece_of(std::string_view text, const Names& variables) {
  Piece piece{std::string(trimmed(text)), {}, unchanged_names(text, variables), {}};
  for (const std::string& name : piece.unchanged) piece.assignments.push_back({{name}, {name}});
  if (!piece.unchanged.empty()) return piece;
  if (std::optional<Assignment> assignment = as_assignment(text, variables)) {
    piece.assignments.push_back(std::move(*assignment));
    return piece;
  }
  const std::vector<std::string_view> ways = junction_parts(text, " \\/ ");
  if (ways.size() < 2) return piece;
  for (std::string_view way : ways) {
    piece.ways.emplace_back();
    for (std::string_view part : junction_parts(way, " /\\ ")) piece.ways.back().push_back(piece_of(part, variables));
  }
  return piece;
}

// How often the piece gives each variable a value on one way through it.
void count_assigned(const Piece& piece, std::map<std::string, int, std::less<>>& counts) {
  for (const Assignment& assignment : piece.assignments)
    for (const std::string& name : assignment.written) ++counts[name];
  std::map<std::string, int, std::less<>> most;
  for (const std::vector<Piece>& way : piece.ways) {
    std::map<std::string, int, std::less<>> on_way;
    for (const Piece& part : way) count_assigned(part, on_way);
    for (const auto& [name, count] : on_way) most[name] = std::max(most[name], count);
  }
  for (const auto& [name, count] : most) counts[name] += count;
}

// Two values for one variable may contradict each other, and so may one
// beside the frame: such conjuncts are gates.
void gate_conflicts(Piece& piece, const Names& conflicted) {
  if (std::any_of(piece.assignments.begin(), piece.assignments.end(),
                  [&](const Assignment& assignment) { return meets(assignment.written, conflicted); })) {
    piece.assignments.clear();
    piece.unchanged.clear();
  }
  for (std::vector<Piece>& way : piece.ways)
    for (Piece& part : way) gate_conflicts(part, conflicted);
}

// What the gates read or prime, and every assignment, at any depth.
void collect(const Piece& piece, const Names& variables, Names& gating, std::vector<const Assignment*>& assignments) {
  if (!piece.assignments.empty()) {
    for (const Assignment& assignment : piece.assignments) assignments.push_back(&assignment);
    return;
  }
  if (piece.ways.empty()) {
    const Mentions found = mentions(piece.text, variables);
    gating.insert(found.read.begin(), found.read.end());
    gating.insert(found.primed.begin(), found.primed.end());
    return;
  }
  for (const std::vector<Piece>& way : piece.ways)
    for (const Piece& part : way) collect(part, variables, gating, assignments);
}

std::string bracketed(const std::string& text) {
  return without_parentheses(text).size() == text.size() ? "(" + text + ")" : text;
}

// The piece without what only gives variables outside `kept` a value;
// none where nothing is left, or where a way of a choice keeps nothing,
// since that way then has a value for them in every state. With
// `variables`, a gate that reads one of them outside `kept` goes too: the
// piece is then weaker than it was, not the same (tla_loose_form).
std::optional<std::string> kept_text(const Piece& piece, const Names& kept, const Names* variables = nullptr) {
  if (!piece.unchanged.empty()) {
    std::vector<std::string> left;
    for (const std::string& name : piece.unchanged)
      if (kept.count(name)) left.push_back(name);
    if (left.size() == piece.unchanged.size()) return piece.text;
    if (left.empty()) return std::nullopt;
    return left.size() == 1 ? "UNCHANGED " + left.front() : fmt::format("UNCHANGED <<{}>>", fmt::join(left, ", "));
  }
  if (!piece.assignments.empty())
    return meets(piece.assignments.front().written, kept) ? std::optional(piece.text) : std::nullopt;
  if (piece.ways.empty()) {
    if (!variables) return piece.text;
    const Mentions found = mentions(piece.text, *variables);
    const auto foreign = [&](const std::string& name) { return !kept.count(name); };
    if (std::any_of(found.read.begin(), found.read.end(), foreign) ||
        std::any_of(found.primed.begin(), found.primed.end(), foreign))
      return std::nullopt;
    return piece.text;
  }
  std::vector<std::string> ways;
  bool changed = false;
  for (const std::vector<Piece>& way : piece.ways) {
    std::vector<std::string> parts;
    for (const Piece& part : way) {
      std::optional<std::string> left = kept_text(part, kept, variables);
      changed |= !left || *left != part.text;
      if (left) parts.push_back(bracketed(*left));
    }
    if (parts.empty()) return std::nullopt;
    ways.push_back(parts.size() == 1 ? parts.front() : "(" + fmt::format("{}", fmt::join(parts, " /\\ ")) + ")");
  }
  if (!changed) return piece.text;
  return "(" + fmt::format("{}", fmt::join(ways, " \\/ ")) + ")";
}

// An action as the cone sees it.
struct ActionShape {
  Names writes;   // every variable outside its frame
  Names gating;   // the variables its guards and other conjuncts read or write
  std::vector<Piece> updates;
  std::vector<const Assignment*> assignments;  // into `updates`, at any depth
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
    shape.updates.push_back(piece_of(update, variables));
    count_assigned(shape.updates.back(), assigned);
  }
  Names conflicted = frame;
  for (const auto& [name, count] : assigned)
    if (count > 1) conflicted.insert(name);
  for (Piece& update : shape.updates) {
    gate_conflicts(update, conflicted);
    collect(update, variables, shape.gating, shape.assignments);
  }
  return shape;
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

// A literal: a string, TRUE, FALSE or a number.
bool is_literal(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return false;
  if (text.front() == '"') return tla_text::string_end(text, 0) == text.size() - 1;
  if (text == "TRUE" || text == "FALSE") return true;
  if (text.front() == '-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The literal `X' = v` or `X' = [X EXCEPT ![b] = v]` gives X, if it is one.
std::optional<std::string> literal_given(std::string_view text, std::string_view name) {
  text = without_parentheses(text);
  const std::string head = fmt::format("{}' = ", name);
  if (!text.starts_with(head)) return std::nullopt;
  std::string_view value = trimmed(text.substr(head.size()));
  const std::string except = fmt::format("[{} EXCEPT ![", name);
  if (value.starts_with(except) && value.ends_with("]") && closing(value, 0) == value.size() - 1) {
    const std::vector<size_t> at = top_level(value.substr(1, value.size() - 2), "] = ");
    if (at.size() != 1) return std::nullopt;
    value = trimmed(value.substr(1 + at.front() + 4, value.size() - at.front() - 6));
  }
  if (!is_literal(value)) return std::nullopt;
  return std::string(value);
}

// Whether the conjuncts give `name` a value on every way through them, and
// the values they give it: the literals into `values`, `any` where some
// value is no literal.
bool values_given(const std::vector<Piece>& pieces, const std::string& name, const Names& variables, Names& values,
                  bool& any) {
  bool covered = false;
  for (const Piece& piece : pieces) {
    if (std::find(piece.unchanged.begin(), piece.unchanged.end(), name) != piece.unchanged.end()) {
      covered = true;
      continue;
    }
    if (!piece.assignments.empty()) {
      if (!piece.assignments.front().written.count(name)) continue;
      covered = true;
      if (std::optional<std::string> value = literal_given(piece.text, name))
        values.insert(std::move(*value));
      else
        any = true;
      continue;
    }
    if (!piece.ways.empty()) {
      bool on_every_way = true, on_some_way = false;
      for (const std::vector<Piece>& way : piece.ways) {
        const bool given = values_given(way, name, variables, values, any);
        on_every_way &= given;
        on_some_way |= given;
      }
      if (on_some_way && !on_every_way) any = true;
      covered |= on_some_way;
      continue;
    }
    if (mentions(piece.text, variables).primed.count(name)) {
      covered = true;
      any = true;
    }
  }
  return covered;
}

// Starting values given jointly stay together: where one of them is kept,
// all are.
void keep_joint_starts(const TlaModel& model, const Names& variables, Names& kept, bool& grew) {
  for (const TlaEntity& entity : model.entities)
    if (entity.init_joint) {
      const Mentions found = mentions(*entity.init_joint, variables);
      if (meets(found.read, kept)) add_all(kept, found.read, grew);
    }
}

// The variables of `order` not kept, in its order.
std::vector<std::string> not_kept(const std::vector<std::string>& order, const Names& kept) {
  std::vector<std::string> dropped;
  for (const std::string& name : order)
    if (!kept.count(name)) dropped.push_back(name);
  return dropped;
}

}  // namespace

std::vector<std::string> tla_cone_variables(const TlaModel& model, bool renewal_flags) {
  std::vector<std::string> order;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables) order.push_back(variable.name);
  for (const TlaLink& link : model.links) order.push_back(link.variable);
  for (const TlaBeyondFlag& flag : model.beyond_flags) order.push_back(flag.variable);
  if (renewal_flags)
    for (const TlaEntity& entity : model.entities)
      if (entity.renewal_flag) order.push_back(*entity.renewal_flag);
  if (model.uses_clock) order.emplace_back(kClock);
  return order;
}

Names tla_frame(const TlaModel& model, const TlaEntity* own, const TlaAction& action) {
  Names frame(action.unchanged.begin(), action.unchanged.end());
  frame.emplace(kClock);
  if (!own) return frame;
  for (const TlaEntity& entity : model.entities) {
    if (&entity != own)
      for (const TlaVariable& variable : entity.variables)
        if (!tla_writes_outside(action, variable.name)) frame.insert(variable.name);
    if (entity.renewal_flag && !tla_writes_outside(action, *entity.renewal_flag)) frame.insert(*entity.renewal_flag);
  }
  for (const TlaLink& link : model.links)
    if (!tla_writes_outside(action, link.variable)) frame.insert(link.variable);
  for (const TlaBeyondFlag& flag : model.beyond_flags)
    if (!tla_writes_outside(action, flag.variable)) frame.insert(flag.variable);
  return frame;
}

std::vector<const std::string*> tla_root_texts(const TlaModel& model) {
  std::vector<const std::string*> texts = checked_texts(model);
  for (const TlaWatch& watch : model.watches) {
    texts.push_back(&watch.init);
    texts.push_back(&watch.next);
    for (const TlaWatch::Renewal& renewal : watch.renewals) texts.push_back(&renewal.definition);
  }
  return texts;
}

void tla_keep_actions(TlaModel& model, const std::vector<char>& keep) {
  size_t index = 0;
  const auto keep_list = [&](std::vector<TlaAction>& list) {
    std::vector<TlaAction> left;
    for (TlaAction& action : list)
      if (keep[index++]) left.push_back(std::move(action));
    list = std::move(left);
  };
  for (TlaEntity& entity : model.entities) keep_list(entity.actions);
  keep_list(model.steps);
}

bool tla_checks_read_nothing(const TlaModel& model) {
  const std::vector<std::string> order = tla_cone_variables(model);
  Names names(order.begin(), order.end());
  for (const TlaEntity& entity : model.entities)
    for (const TlaAction& action : entity.actions) names.insert(action.name);
  for (const TlaAction& step : model.steps) names.insert(step.name);
  for (const TlaWatch& watch : model.watches) names.insert(watch.name);
  for (const std::string* text : checked_texts(model)) {
    const Mentions found = mentions(*text, names);
    if (!found.read.empty() || !found.primed.empty()) return false;
  }
  return true;
}

std::vector<std::string> reduce_tla_to_cone(TlaModel& model) {
  if (model.needs_fairness) return reduce_tla_to_fair_cone(model);
  const std::vector<std::string> order = tla_cone_variables(model);
  const Names variables(order.begin(), order.end());
  if (variables.size() != order.size()) return {};

  // Each action with its frame, as the renderer writes it.
  std::vector<std::pair<TlaAction*, ActionShape>> actions;
  for (TlaEntity& own : model.entities)
    for (TlaAction& action : own.actions)
      actions.emplace_back(&action, shape_of(action, variables, tla_frame(model, &own, action)));
  for (TlaAction& step : model.steps)
    actions.emplace_back(&step, shape_of(step, variables, tla_frame(model, nullptr, step)));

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
  // TickNow reads and writes the clock alone: it adds nothing.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [action, shape] : actions) {
      if (!meets(shape.writes, kept)) continue;
      add_all(kept, shape.gating, grew);
      for (const Assignment* assignment : shape.assignments)
        if (meets(assignment->written, kept)) {
          add_all(kept, assignment->written, grew);
          add_all(kept, assignment->read, grew);
        }
    }
    keep_joint_starts(model, variables, kept, grew);
  }
  std::vector<std::string> dropped = not_kept(order, kept);
  if (dropped.empty() || kept.empty()) return {};

  TlaModel reduced = model;
  const Names gone(dropped.begin(), dropped.end());
  // The actions by their place in `actions`: entity actions, then steps.
  size_t index = 0;
  const auto reduce_actions = [&](std::vector<TlaAction>& list) {
    std::vector<TlaAction> left;
    for (TlaAction& action : list) {
      const ActionShape& shape = actions[index++].second;
      if (!meets(shape.writes, kept) && !named.count(action.name)) continue;
      std::vector<std::string> updates;
      for (const Piece& update : shape.updates)
        if (std::optional<std::string> text = kept_text(update, kept)) updates.push_back(std::move(*text));
      action.updates = std::move(updates);
      left.push_back(std::move(action));
    }
    list = std::move(left);
  };
  for (TlaEntity& entity : reduced.entities) reduce_actions(entity.actions);
  reduce_actions(reduced.steps);
  tla_drop_variables(reduced, gone);
  if (tla_still_reads(reduced, variables, gone)) return {};
  model = std::move(reduced);
  return dropped;
}

void tla_drop_variables(TlaModel& model, const Names& gone) {
  const auto is_gone = [&](const std::string& name) { return gone.count(name) > 0; };
  const auto drop_from = [&](TlaAction& action) {
    std::erase_if(action.unchanged, is_gone);
    std::erase_if(action.writes_outside, is_gone);
  };
  for (TlaAction& step : model.steps) drop_from(step);
  for (TlaEntity& entity : model.entities) {
    for (TlaAction& action : entity.actions) drop_from(action);
    std::erase_if(entity.variables, [&](const TlaVariable& variable) { return is_gone(variable.name); });
    std::erase_if(entity.init, [&](const TlaInit& init) { return is_gone(init.variable); });
    if (entity.renewal_flag && is_gone(*entity.renewal_flag)) entity.renewal_flag.reset();
  }
  std::erase_if(model.links, [&](const TlaLink& link) { return is_gone(link.variable); });
  std::erase_if(model.beyond_flags, [&](const TlaBeyondFlag& flag) { return is_gone(flag.variable); });
  // No kept text reads the clock: it goes, and TickNow with it.
  if (gone.count(kClock)) {
    model.uses_clock = false;
    model.clock_top.reset();
  }
}

bool tla_still_reads(const TlaModel& model, const Names& variables, const Names& gone) {
  std::vector<const std::string*> left = tla_root_texts(model);
  const auto add_action = [&](const TlaAction& action) {
    for (const std::string& text : action.guards) left.push_back(&text);
    for (const std::string& text : action.updates) left.push_back(&text);
  };
  for (const TlaEntity& entity : model.entities) {
    for (const TlaAction& action : entity.actions) add_action(action);
    for (const TlaInit& init : entity.init) left.push_back(&init.value);
    if (entity.init_joint) left.push_back(&*entity.init_joint);
  }
  for (const TlaAction& step : model.steps) add_action(step);
  for (const TlaLink& link : model.links)
    if (link.distinct) left.push_back(&*link.distinct);
  for (const std::string* text : left) {
    const Mentions found = mentions(*text, variables);
    if (meets(found.read, gone) || meets(found.primed, gone)) return true;
  }
  return false;
}

std::map<std::string, std::optional<tla_text::Names>, std::less<>> tla_written_values(const TlaModel& model) {
  const std::vector<std::string> order = tla_cone_variables(model);
  const Names variables(order.begin(), order.end());
  std::map<std::string, std::optional<Names>, std::less<>> written;
  const auto add = [&](const TlaAction& action, const Names& frame) {
    std::vector<Piece> pieces;
    for (const std::string& update : action.updates) pieces.push_back(piece_of(update, variables));
    for (const std::string& name : order) {
      if (frame.count(name)) continue;
      Names values;
      bool any = false;
      for (const std::string& guard : action.guards) any |= mentions(guard, variables).primed.count(name) > 0;
      if (!values_given(pieces, name, variables, values, any) || any) {
        written[name] = std::nullopt;
        continue;
      }
      auto [at, added] = written.emplace(name, values);
      if (!added && at->second) at->second->insert(values.begin(), values.end());
    }
  };
  for (const TlaEntity& own : model.entities)
    for (const TlaAction& action : own.actions) add(action, tla_frame(model, &own, action));
  for (const TlaAction& step : model.steps) add(step, tla_frame(model, nullptr, step));
  if (model.uses_clock) written[std::string(kClock)] = std::nullopt;
  return written;
}


// Why what holds in the looser module holds in the cut one. Call the
// variables it keeps A. Every check reads A only, and so does every text it
// keeps: an action that writes A keeps its guards and conjuncts over A and
// loses those that read anything else, and an action that writes nothing
// of A goes, a step that changes nothing in A. A conjunct lost only makes
// an action weaker, and no value of A is lost with it: a conjunct that
// gives a variable of A its value reads A only, or the fixed point below
// takes what it reads into A. So every step of the cut module is, on A, a
// step of the looser one or no step at all, and every run of the cut
// module, with the other variables erased, is a run of the looser one.
// Under fairness, only a use case every action of which stays whole, and
// reads and writes A only, keeps its fairness: whether it is possible, and
// whether it is taken, is the same on A as on the whole state (as in the
// fair cone), on each tuple of the rows it works on too: what puts an
// action on a tuple reads its binders and its own guards only. The others are not forced here, which weakens the
// specification again. A check that holds of every (fair) run of the looser
// module therefore holds of every one of the cut module; a counterexample
// here may be no run of the model, and says nothing.
//
// Which variables A keeps decides only how often the looser module answers:
// what the checks read, every variable of an action they name, and of each
// use case that moves a row the way a property waits for (a step of it
// that makes no row writes what the property reads) every variable it
// reads or writes, so that it keeps its fairness; then, to a fixed point,
// what the new values of A are computed from, and the guards of a step
// that writes A that read only the rows it writes A of: a row's own
// lifecycle, whose order the checks usually rest on.
std::optional<TlaModel> tla_loose_form(const TlaModel& cut) {
  const std::vector<std::string> order = tla_cone_variables(cut, true);
  std::map<std::string, std::string, std::less<>> owner;
  for (const TlaEntity& entity : cut.entities) {
    for (const TlaVariable& variable : entity.variables) owner[variable.name] = entity.entity_id;
    if (entity.renewal_flag) owner[*entity.renewal_flag] = entity.entity_id;
  }
  for (const TlaLink& link : cut.links) owner[link.variable] = link.member;
  // A flag over the owner's rows is of those rows; one of the member
  // entity's own, of its rows.
  for (const TlaBeyondFlag& flag : cut.beyond_flags)
    for (const TlaEntity& entity : cut.entities)
      if (entity.entity == flag.owner.value_or(flag.member)) owner[flag.variable] = entity.entity_id;
  const Names variables(order.begin(), order.end());
  if (variables.size() != order.size()) return std::nullopt;

  TlaModel loose = cut;
  struct Shaped {
    TlaAction* action;
    ActionShape shape;
  };
  std::vector<Shaped> actions;
  for (TlaEntity& own : loose.entities)
    for (TlaAction& action : own.actions) actions.push_back({&action, shape_of(action, variables, tla_frame(loose, &own, action))});
  for (TlaAction& step : loose.steps) actions.push_back({&step, shape_of(step, variables, tla_frame(loose, nullptr, step))});

  Names kept;
  const auto take = [&](const Mentions& found) {
    kept.insert(found.read.begin(), found.read.end());
    kept.insert(found.primed.begin(), found.primed.end());
  };
  Names action_names;
  for (const Shaped& shaped : actions) action_names.insert(shaped.action->name);
  Names named;
  Names awaited;  // what the properties under fairness read
  const std::vector<const std::string*> roots = tla_root_texts(loose);
  for (const std::string* text : roots) {
    take(mentions(*text, variables));
    const Mentions found = mentions(*text, action_names);
    named.insert(found.read.begin(), found.read.end());
  }
  // A property may read its rows through a watch, set from them.
  Names watch_names;
  for (const TlaWatch& watch : loose.watches) watch_names.insert(watch.name);
  for (const TlaProperty& property : loose.properties)
    if (property.under_fairness) {
      std::vector<const std::string*> texts{&property.formula};
      for (const TlaDefinition& part : property.parts) texts.push_back(&part.body);
      for (const std::string* text : texts) {
        const Mentions found = mentions(*text, variables);
        awaited.insert(found.read.begin(), found.read.end());
        for (const std::string& name : mentions(*text, watch_names).read)
          for (const TlaWatch& watch : loose.watches)
            if (watch.name == name) {
              const Mentions watched = mentions(watch.next, variables);
              awaited.insert(watched.read.begin(), watched.read.end());
              awaited.insert(watched.primed.begin(), watched.primed.end());
            }
      }
    }
  // The use cases whose fairness the looser module keeps, if it can.
  std::set<UseCaseKey> moving;
  for (const Shaped& shaped : actions)
    if (!shaped.action->creates && meets(shaped.shape.writes, awaited))
      moving.insert(shaped.action->runs.begin(), shaped.action->runs.end());
  const auto touches = [&](const Shaped& shaped) {
    Names all = shaped.shape.writes;
    all.insert(shaped.shape.gating.begin(), shaped.shape.gating.end());
    for (const std::string& text : shaped.action->updates) {
      const Mentions found = mentions(text, variables);
      all.insert(found.read.begin(), found.read.end());
      all.insert(found.primed.begin(), found.primed.end());
    }
    return all;
  };
  for (const Shaped& shaped : actions) {
    const bool of_moving = std::any_of(shaped.action->runs.begin(), shaped.action->runs.end(),
                                       [&](UseCaseKey usecase) { return moving.count(usecase) > 0; });
    if (named.count(shaped.action->name) || of_moving) {
      const Names all = touches(shaped);
      kept.insert(all.begin(), all.end());
    }
  }
  // The clock stays where a check reads it, or (below) a kept value is
  // computed from it; a step that only asks it runs loosely.
  kept.erase(std::string(kClock));
  for (const std::string* text : roots)
    if (mentions(*text, variables).read.count(kClock)) kept.emplace(kClock);

  // Whether a gate of an action reads only rows it writes A of, or gives A
  // a value.
  const auto own_gate = [&](const std::string& text, const Names& owners) {
    const Mentions found = mentions(text, variables);
    if (meets(found.primed, kept)) return true;
    const auto own = [&](const std::string& name) {
      const auto at = owner.find(name);
      return at != owner.end() && owners.count(at->second) > 0;
    };
    return std::all_of(found.read.begin(), found.read.end(), own) &&
           std::all_of(found.primed.begin(), found.primed.end(), own);
  };
  for (bool grew = true; grew;) {
    grew = false;
    for (const Shaped& shaped : actions) {
      if (!meets(shaped.shape.writes, kept)) continue;
      Names owners;
      for (const std::string& name : shaped.shape.writes)
        if (kept.count(name) && owner.count(name)) owners.insert(owner.at(name));
      for (const Assignment* assignment : shaped.shape.assignments)
        if (meets(assignment->written, kept)) {
          add_all(kept, assignment->written, grew);
          add_all(kept, assignment->read, grew);
        }
      std::vector<const Piece*> gates;
      std::vector<const Piece*> open;
      for (const Piece& piece : shaped.shape.updates) open.push_back(&piece);
      while (!open.empty()) {
        const Piece* piece = open.back();
        open.pop_back();
        if (!piece->assignments.empty()) continue;
        if (piece->ways.empty()) gates.push_back(piece);
        for (const std::vector<Piece>& way : piece->ways)
          for (const Piece& part : way) open.push_back(&part);
      }
      std::vector<const std::string*> texts;
      for (const std::string& guard : shaped.action->guards) texts.push_back(&guard);
      for (const Piece* gate : gates) texts.push_back(&gate->text);
      for (const std::string* text : texts)
        if (own_gate(*text, owners)) {
          const Mentions found = mentions(*text, variables);
          add_all(kept, found.read, grew);
          add_all(kept, found.primed, grew);
        }
    }
    keep_joint_starts(loose, variables, kept, grew);
  }
  std::vector<std::string> dropped = not_kept(order, kept);
  if (dropped.empty() || kept.empty()) return std::nullopt;

  const Names gone(dropped.begin(), dropped.end());
  const auto reads_gone = [&](const std::string& text) {
    const Mentions found = mentions(text, variables);
    return meets(found.read, gone) || meets(found.primed, gone);
  };
  // Each use case that keeps every action whole, reading and writing A. An
  // action that writes a variable left out may take a step that changes
  // only that one, a step of its use case there and none here, where
  // fairness would then force its other steps; one that reads one (a
  // guard, or a primed variable it does not write, which is a guard on
  // its value) runs here where it may not there. Either loses its use
  // case's fairness.
  std::set<UseCaseKey> whole, loosened;
  std::vector<std::string> changed;
  std::vector<char> keep(actions.size(), 0);
  for (size_t i = 0; i < actions.size(); ++i) {
    const Shaped& shaped = actions[i];
    keep[i] = meets(shaped.shape.writes, kept) || named.count(shaped.action->name) ? 1 : 0;
    Names reads;
    for (const std::vector<std::string>* texts : {&shaped.action->guards, &shaped.action->updates})
      for (const std::string& text : *texts) {
        const Mentions found = mentions(text, variables);
        reads.insert(found.read.begin(), found.read.end());
        for (const std::string& name : found.primed)
          if (!shaped.shape.writes.count(name)) reads.insert(name);
      }
    const bool intact = keep[i] && !meets(shaped.shape.writes, gone) && !meets(reads, gone);
    for (UseCaseKey usecase : shaped.action->runs) (intact ? whole : loosened).insert(usecase);
    if (keep[i] && !intact) changed.push_back(shaped.action->name);
  }
  for (UseCaseKey usecase : loosened) whole.erase(usecase);

  for (size_t i = 0; i < actions.size(); ++i) {
    TlaAction& action = *actions[i].action;
    if (!keep[i]) continue;
    std::erase_if(action.guards, reads_gone);
    std::vector<std::string> updates;
    for (const Piece& update : actions[i].shape.updates)
      if (std::optional<std::string> text = kept_text(update, kept, &variables)) updates.push_back(std::move(*text));
    action.updates = std::move(updates);
    std::erase_if(action.runs, [&](UseCaseKey usecase) { return !whole.count(usecase); });
  }
  tla_keep_actions(loose, keep);
  for (TlaEntity& entity : loose.entities)
    if (entity.init_joint && reads_gone(*entity.init_joint)) {
      entity.init_joint.reset();
      loose.loose_start = true;
    }
  for (TlaLink& link : loose.links)
    if (link.distinct && reads_gone(*link.distinct)) {
      link.distinct.reset();
      loose.loose_start = true;
    }
  std::erase_if(loose.fair_steps, [&](const TlaFairStep& step) { return !whole.count(step.usecase); });
  tla_drop_variables(loose, gone);
  if (tla_still_reads(loose, variables, gone)) return std::nullopt;
  loose.loose_left_out = std::move(dropped);
  loose.loosened = std::move(changed);
  return loose;
}

}  // namespace trovlet
