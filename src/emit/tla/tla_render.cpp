#include "emit/tla/tla_render.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

void line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

std::string join_names(const std::vector<std::string>& names, std::string_view separator) {
  return fmt::format("{}", fmt::join(names, separator));
}

// Every state variable: the entities' in order, the owner functions, the clock.
std::vector<std::string> module_variables(const TlaModel& model) {
  std::vector<std::string> names;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables) names.push_back(variable.name);
  for (const TlaLink& link : model.links) names.push_back(link.variable);
  for (const TlaBeyondFlag& flag : model.beyond_flags) names.push_back(flag.variable);
  for (const TlaWatch& watch : model.watches) names.push_back(watch.name);
  for (const TlaEntity& entity : model.entities)
    if (entity.renewal_flag) names.push_back(*entity.renewal_flag);
  if (model.uses_clock) names.push_back("now");
  return names;
}

std::string type_domain(const TlaModel& model, const TlaEntity& entity, const TlaVariable& variable) {
  if (!model.multi_instance) return variable.domain;
  return fmt::format("[{} -> {}]", entity.id_set, variable.domain);
}

// `at_start`: the relations rows there from the start may have, which no
// deletion has cleared yet: no owner only where the relation is optional.
std::string link_type(const TlaLink& link, bool at_start = false) {
  if (link.kind == TlaLinkKind::Belongs) return fmt::format("  /\\ {} \\in BOOLEAN", link.variable);
  if (link.kind == TlaLinkKind::Related)
    return fmt::format("  /\\ {} \\in [{} -> SUBSET {}]", link.variable, link.member_ids, link.owner_ids);
  if (link.optional || (!at_start && (link.chosen_at_creation || link.loses_owner)))
    return fmt::format("  /\\ {} \\in [{} -> {} \\cup {{0}}]", link.variable, link.member_ids, link.owner_ids);
  return fmt::format("  /\\ {} \\in [{} -> {}]", link.variable, link.member_ids, link.owner_ids);
}

// The warnings, then the notes (what the module reads that the model says
// only through its relations).
void write_warnings(std::string& out, const std::vector<std::string>& warnings, const std::vector<std::string>& notes) {
  if (warnings.empty() && notes.empty()) return;
  line(out, "\\* --- export warnings ---");
  auto comment = [&](std::string_view kind, std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    line(out, fmt::format("\\* {}: {}", kind, text));
  };
  for (const std::string& warning : warnings) comment("WARNING", warning);
  for (const std::string& note : notes) comment("NOTE", note);
  out += '\n';
}

void write_constants(std::string& out, const TlaModel& model) {
  if (!model.multi_instance && !model.needs_int_range) return;
  line(out, "EXTENDS Integers");
  out += '\n';
  if (model.multi_instance) line(out, fmt::format("InstanceCount == {}", kTlaInstanceCount));
  if (model.needs_int_range) {
    if (model.extra_int_values.empty())
      line(out, fmt::format("IntRange == 0..{}", kTlaIntMax));
    else
      line(out, fmt::format("IntRange == (0..{}) \\cup {{{}}}", kTlaIntMax, fmt::join(model.extra_int_values, ", ")));
  }
  if (model.int_null)
    line(out, fmt::format("{} == {}  \\* null of a nullable integer or date: no number of IntRange",
                          model.int_null->first, model.int_null->second));
  if (model.symmetry) {
    std::vector<std::string> values;
    for (const TlaRowValues& rows : model.symmetry->rows) values.insert(values.end(), rows.values.begin(), rows.values.end());
    line(out, "\\* The rows of each entity TLC may take for one another: model values, which it permutes");
    line(out, "CONSTANTS " + join_names(values, ", "));
  }
  const auto alike = [&](const TlaEntity& entity) -> const TlaRowValues* {
    if (!model.symmetry) return nullptr;
    for (const TlaRowValues& rows : model.symmetry->rows)
      if (rows.id_set == entity.id_set) return &rows;
    return nullptr;
  };
  if (model.multi_instance)
    for (const TlaEntity& entity : model.entities) {
      if (const TlaRowValues* rows = alike(entity))
        line(out, fmt::format("{} == {{{}}}", entity.id_set, join_names(rows->values, ", ")));
      else
        line(out, entity.one_row ? fmt::format("{} == {{1}}", entity.id_set)
                                 : fmt::format("{} == 1..InstanceCount", entity.id_set));
    }
  if (model.symmetry) {
    std::vector<std::string> each;
    for (const TlaRowValues& rows : model.symmetry->rows)
      each.push_back(fmt::format("{}!Permutations({})", model.symmetry->tlc, rows.id_set));
    line(out, fmt::format("{} == INSTANCE TLC", model.symmetry->tlc));
    line(out, fmt::format("{} == {}", model.symmetry->permutations, join_names(each, " \\cup ")));
  }
  out += '\n';
}

void write_type_invariant(std::string& out, const TlaModel& model) {
  std::vector<std::string> conjuncts;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables)
      conjuncts.push_back(fmt::format("  /\\ {} \\in {}", variable.name, type_domain(model, entity, variable)));
  for (const TlaLink& link : model.links) conjuncts.push_back(link_type(link));
  for (const TlaBeyondFlag& flag : model.beyond_flags)
    conjuncts.push_back(flag.owner_ids.empty()
                            ? fmt::format("  /\\ {} \\in BOOLEAN", flag.variable)
                            : fmt::format("  /\\ {} \\in [{} -> BOOLEAN]", flag.variable, flag.owner_ids));
  for (const TlaWatch& watch : model.watches)
    conjuncts.push_back(fmt::format("  /\\ {} \\in {}", watch.name, watch.domain));
  for (const TlaEntity& entity : model.entities)
    if (entity.renewal_flag) conjuncts.push_back(fmt::format("  /\\ {} \\in BOOLEAN", *entity.renewal_flag));
  if (model.uses_clock) conjuncts.push_back("  /\\ now \\in IntRange");
  if (conjuncts.empty()) {
    line(out, "TypeOK == TRUE");
  } else {
    line(out, "TypeOK ==");
    for (const std::string& conjunct : conjuncts) line(out, conjunct);
  }
  out += '\n';
}

void write_init(std::string& out, const TlaModel& model) {
  std::vector<std::string> conjuncts;
  for (const TlaEntity& entity : model.entities) {
    for (const TlaInit& init : entity.init)
      conjuncts.push_back(fmt::format("  /\\ {} {} {}", init.variable, init.member ? "\\in" : "=", init.value));
    if (entity.init_joint) conjuncts.push_back("  /\\ " + *entity.init_joint);
  }
  // The relations of rows that exist from the start are any functions; a
  // row made later takes its relation when made.
  for (const TlaLink& link : model.links) {
    if (link.kind == TlaLinkKind::Belongs) {
      // A row there from the start may belong to the owner row or not; one
      // made later belongs to none until then.
      conjuncts.push_back(link.chosen_at_creation ? fmt::format("  /\\ {} = FALSE", link.variable) : link_type(link));
      continue;
    }
    if (link.chosen_at_creation) {
      conjuncts.push_back(fmt::format("  /\\ {} \\in [{} -> {{{}}}]", link.variable, link.member_ids,
                                      link.kind == TlaLinkKind::Related ? "{}" : "0"));
      continue;
    }
    conjuncts.push_back(link_type(link, true));
    if (link.distinct) conjuncts.push_back("  /\\ " + *link.distinct);
  }
  // No row has a row beyond those held at the start, also one there from
  // the start.
  for (const TlaBeyondFlag& flag : model.beyond_flags)
    conjuncts.push_back(flag.owner_ids.empty()
                            ? fmt::format("  /\\ {} = FALSE", flag.variable)
                            : fmt::format("  /\\ {} \\in [{} -> {{FALSE}}]", flag.variable, flag.owner_ids));
  for (const TlaWatch& watch : model.watches) conjuncts.push_back(fmt::format("  /\\ {} = {}", watch.name, watch.init));
  for (const TlaEntity& entity : model.entities)
    if (entity.renewal_flag) conjuncts.push_back(fmt::format("  /\\ {} = FALSE", *entity.renewal_flag));
  if (model.uses_clock) conjuncts.push_back("  /\\ now = 0");
  if (conjuncts.empty()) {
    line(out, "Init == TRUE");
  } else {
    line(out, "Init ==");
    for (const std::string& conjunct : conjuncts) line(out, conjunct);
  }
  out += '\n';
}

// The variables an action of `own` leaves alone: its own unchanged ones,
// every other entity's, the owner functions and the clock.
std::vector<std::string> frame_list(const TlaModel& model, const TlaEntity& own, const TlaAction& action) {
  std::vector<std::string> frame;
  std::unordered_set<std::string_view> seen;
  auto add = [&](const std::string& name) {
    if (seen.insert(name).second) frame.push_back(name);
  };
  for (const std::string& name : action.unchanged) add(name);
  for (const TlaEntity& entity : model.entities) {
    if (&entity == &own) continue;
    for (const TlaVariable& variable : entity.variables)
      if (!tla_writes_outside(action, variable.name)) add(variable.name);
  }
  for (const TlaLink& link : model.links)
    if (!tla_writes_outside(action, link.variable)) add(link.variable);
  for (const TlaBeyondFlag& flag : model.beyond_flags)
    if (!tla_writes_outside(action, flag.variable)) add(flag.variable);
  for (const TlaEntity& entity : model.entities)
    if (entity.renewal_flag && !tla_writes_outside(action, *entity.renewal_flag)) add(*entity.renewal_flag);
  if (model.uses_clock) frame.push_back("now");
  return frame;
}

// Each watch's update, as a definition every action takes: Next stays a
// disjunction of the actions' own names, which TLC names each step of a
// trace by.
void write_watch_updates(std::string& out, const TlaModel& model) {
  if (model.watches.empty()) return;
  line(out, "\\* every step sets each watch: whether a property still waits of the rows it watches");
  for (const TlaWatch& watch : model.watches) {
    line(out, fmt::format("{} == {}", watch.update, watch.next));
    for (const TlaWatch::Renewal& renewal : watch.renewals) line(out, renewal.definition);
  }
  out += '\n';
}

// After the frame, where every other variable has its value for the step
// that a watch's update reads: the watch's own update, or the one of a step
// that renews a row it watches.
void write_watch_conjuncts(std::string& out, const TlaModel& model, std::string_view indent,
                           std::string_view action = {}) {
  for (const TlaWatch& watch : model.watches) {
    auto renewal = std::find_if(watch.renewals.begin(), watch.renewals.end(),
                                [&](const TlaWatch::Renewal& r) { return !action.empty() && r.action == action; });
    line(out, fmt::format("{}/\\ {}", indent, renewal == watch.renewals.end() ? watch.update : renewal->call));
  }
}

// An action's conjuncts under its binders, the binders' own (`first`)
// before the rest: `head` is the line before its quantifier, `indent` that
// of its conjuncts. `frame`: the variables the action leaves alone.
void write_body(std::string& out, const TlaModel& model, const TlaAction& action,
                const std::vector<std::string>& frame, std::string_view head, std::string_view indent,
                const std::vector<std::string>& first = {}) {
  if (!action.binders.empty()) {
    std::vector<std::string> bound;
    for (const TlaBinder& binder : action.binders)
      bound.push_back(fmt::format("{} \\in {}", binder.variable, binder.id_set));
    line(out, fmt::format("{}\\E {}:", head, join_names(bound, ", ")));
  }
  for (const std::string& conjunct : first) line(out, fmt::format("{}/\\ {}", indent, conjunct));
  for (const std::string& guard : action.guards) line(out, fmt::format("{}/\\ {}", indent, guard));
  for (const std::string& update : action.updates) line(out, fmt::format("{}/\\ {}", indent, update));
  tla_unchanged_clause(out, frame, indent);
  write_watch_conjuncts(out, model, indent, action.name);
}

// `frame`: the variables the action leaves alone.
void write_action(std::string& out, const TlaModel& model, const TlaAction& action,
                  const std::vector<std::string>& frame) {
  line(out, "\\* " + action.comment);
  line(out, action.name + " ==");
  write_body(out, model, action, frame, "  ", action.binders.empty() ? "  " : "    ");
  out += '\n';
}

// A use case's run: its own list names every variable it leaves alone,
// but the clock.
std::vector<std::string> step_frame(const TlaModel& model, const TlaAction& step) {
  std::vector<std::string> frame = step.unchanged;
  if (model.uses_clock) frame.push_back("now");
  return frame;
}

void write_clock(std::string& out, const TlaModel& model) {
  if (!model.uses_clock) return;
  std::vector<std::string> frame;
  for (const TlaEntity& entity : model.entities)
    for (const TlaVariable& variable : entity.variables) frame.push_back(variable.name);
  for (const TlaLink& link : model.links) frame.push_back(link.variable);
  for (const TlaBeyondFlag& flag : model.beyond_flags) frame.push_back(flag.variable);
  for (const TlaEntity& entity : model.entities)
    if (entity.renewal_flag) frame.push_back(*entity.renewal_flag);
  std::sort(frame.begin(), frame.end());
  frame.erase(std::unique(frame.begin(), frame.end()), frame.end());
  line(out, "\\* advance global clock (Safety checks col vs now; do not constrain TickNow)");
  line(out, "TickNow ==");
  line(out, "  /\\ \\E t \\in IntRange:");
  line(out, "       /\\ t > now");
  // A date set after the clock has a value above it, also at its top.
  if (model.clock_top) line(out, fmt::format("       /\\ t <= {}", *model.clock_top));
  line(out, "       /\\ now' = t");
  tla_unchanged_clause(out, frame, "  ");
  write_watch_conjuncts(out, model, "  ");
  out += '\n';
}

// The disjunction of `names` under `head`.
void write_steps(std::string& out, std::string_view head, const std::vector<std::string>& names) {
  line(out, fmt::format("{} ==", head));
  for (const std::string& name : names) line(out, "  \\/ " + name);
  out += '\n';
}

void write_next(std::string& out, const TlaModel& model) {
  std::vector<std::string> names;
  for (const TlaEntity& entity : model.entities)
    for (const TlaAction& action : entity.actions) names.push_back(action.name);
  for (const TlaAction& step : model.steps) names.push_back(step.name);
  if (model.uses_clock) names.push_back("TickNow");
  if (names.empty()) {
    line(out, "Next ==");
    line(out, "  UNCHANGED vars");
    out += '\n';
    return;
  }
  write_steps(out, "Next", names);
}

// An action of a use case under weak fairness, with its frame.
struct FairAction {
  const TlaAction* action;
  std::vector<std::string> frame;
};

// Of each use case under weak fairness, its actions in the module: every
// one that is a run of it, and those weak fairness may force.
struct FairStep {
  const TlaFairStep* names;
  std::vector<FairAction> all;
  std::vector<FairAction> forced;
};

std::vector<FairStep> fair_step_actions(const TlaModel& model) {
  std::vector<FairStep> steps;
  for (const TlaFairStep& fair : model.fair_steps) {
    FairStep step{&fair, {}, {}};
    const auto add = [&](const TlaAction& action, std::vector<std::string> frame) {
      if (std::find(action.runs.begin(), action.runs.end(), fair.usecase) == action.runs.end()) return;
      step.all.push_back({&action, frame});
      if (!action.partial && !action.either_value) step.forced.push_back({&action, std::move(frame)});
    };
    for (const TlaEntity& entity : model.entities)
      for (const TlaAction& action : entity.actions) add(action, frame_list(model, entity, action));
    for (const TlaAction& action : model.steps) add(action, step_frame(model, action));
    if (!step.all.empty()) steps.push_back(std::move(step));
  }
  return steps;
}

// The conjuncts that put an action on the rows `rows` name: each binder of
// such an entity is the row's parameter. Where the action may leave that
// entity alone (a `_partly` way), it is on the row only where it is on a
// row at all: a way that leaves the entity alone is on every row of it.
std::vector<std::string> on_rows(const TlaAction& action, const std::vector<TlaFairRow>& rows) {
  std::vector<std::string> conjuncts;
  for (const TlaBinder& binder : action.binders)
    for (const TlaFairRow& row : rows) {
      if (binder.id_set != row.id_set) continue;
      const std::string at = fmt::format("{} = {}", binder.variable, row.parameter);
      auto alone = std::find_if(action.on_row_when.begin(), action.on_row_when.end(),
                                [&](const auto& when) { return when.first == row.entity; });
      if (alone == action.on_row_when.end())
        conjuncts.push_back(at);
      else if (alone->second != kOnNoRow)  // a way that never touches the entity is on each of its rows
        conjuncts.push_back(fmt::format("({} \\/ ~({}))", at, alone->second));
    }
  return conjuncts;
}

// `name` as the disjunction of `first`, where given, and `actions`, each on
// the rows `rows` name: an action with a binder of such an entity is
// written out again under its binders, the others by name.
void write_disjunction(std::string& out, const TlaModel& model, std::string_view name,
                       const std::vector<FairAction>& actions, const std::vector<TlaFairRow>& rows,
                       std::string_view first = {}) {
  std::string head(name);
  if (!rows.empty()) {
    std::vector<std::string> parameters;
    for (const TlaFairRow& row : rows) parameters.push_back(row.parameter);
    head += "(" + join_names(parameters, ", ") + ")";
  }
  // Each disjunct: a name, or an action and the conjuncts that put it on the rows.
  struct Disjunct {
    std::string name;
    const FairAction* action = nullptr;
    std::vector<std::string> at = {};
  };
  std::vector<Disjunct> disjuncts;
  if (!first.empty()) disjuncts.push_back({std::string(first)});
  for (const FairAction& action : actions) {
    std::vector<std::string> at = on_rows(*action.action, rows);
    if (at.empty())
      disjuncts.push_back({action.action->name});
    else
      disjuncts.push_back({{}, &action, std::move(at)});
  }
  if (disjuncts.size() == 1 && !disjuncts.front().action) {
    line(out, fmt::format("{} == {}", head, disjuncts.front().name));
    return;
  }
  line(out, fmt::format("{} ==", head));
  const bool one = disjuncts.size() == 1;
  for (const Disjunct& disjunct : disjuncts) {
    if (!disjunct.action) {
      line(out, "  \\/ " + disjunct.name);
      continue;
    }
    write_body(out, model, *disjunct.action->action, disjunct.action->frame, one ? "  " : "  \\/ ",
               one ? "    " : "       ", disjunct.at);
  }
}

// The specification, and under fairness each use case's whole step before
// it. A use case whose step stays possible is eventually taken, by any of
// its actions; where some of them are runs the model leaves open (a
// `_partly` reading, a row made where none could be deleted, a run that
// may find no row) or ways that leave a column one of two values the
// model sets it to in one step, only the others are forced: while one of those stays
// possible, the use case is taken, in either reading. Where the module
// holds two rows of an entity the use case works on, all this holds of
// each row apart (each tuple of rows, of several such entities): a use
// case taken again and again on one row is not taken on another that
// waits. The clock ticks while it can, so that a date passes where the
// model lets time go on.
void write_spec(std::string& out, const TlaModel& model) {
  if (!model.needs_fairness) {
    line(out, "Spec == Init /\\ [][Next]_vars");
    return;
  }
  std::vector<std::string> conjuncts;
  const std::vector<FairStep> steps = fair_step_actions(model);
  if (!steps.empty())
    line(out, "\\* each use case's whole step, on each row it works on: every action that is a run of it");
  for (const FairStep& step : steps) {
    const std::vector<TlaFairRow>& rows = step.names->rows;
    std::string quantifier, arguments;
    if (!rows.empty()) {
      std::vector<std::string> bound, parameters;
      for (const TlaFairRow& row : rows) {
        bound.push_back(fmt::format("{} \\in {}", row.parameter, row.id_set));
        parameters.push_back(row.parameter);
      }
      quantifier = fmt::format("\\A {}: ", join_names(bound, ", "));
      arguments = "(" + join_names(parameters, ", ") + ")";
    }
    const std::string run = step.names->name + arguments;
    const std::string forced = step.names->forced + arguments;
    if (step.forced.empty() || step.forced.size() == step.all.size()) {
      write_disjunction(out, model, step.names->name, step.all, rows);
      if (!step.forced.empty()) conjuncts.push_back(fmt::format("{}WF_vars({})", quantifier, run));
      continue;
    }
    if (rows.empty()) {
      write_disjunction(out, model, step.names->name, step.all, rows);
      write_disjunction(out, model, step.names->forced, step.forced, rows);
    } else {
      // The forced part first, written out once: the whole step is it or a
      // way never forced.
      std::vector<FairAction> open;
      for (const FairAction& action : step.all)
        if (action.action->partial || action.action->either_value) open.push_back(action);
      write_disjunction(out, model, step.names->forced, step.forced, rows);
      write_disjunction(out, model, step.names->name, open, rows, forced);
    }
    conjuncts.push_back(fmt::format("{}((<>[](ENABLED <<{}>>_vars)) => []<><<{}>>_vars)", quantifier, forced, run));
  }
  if (model.uses_clock) conjuncts.push_back("WF_vars(TickNow)");
  if (!steps.empty()) out += '\n';
  if (conjuncts.empty()) {
    line(out, "Spec == Init /\\ [][Next]_vars");
    return;
  }
  // A definition of its own, so that a module that extends this one (a
  // replay of a trace) asks the same fairness of its own steps.
  line(out, "\\* Spec assumes weak fairness of each use case's whole step on each row it works on, and of the clock:");
  line(out, "\\* a use case whose step stays possible on a row is taken on it in the end, by any of its actions, and");
  line(out, "\\* time goes on while it can; a run the model leaves open (left out of a Run_..._forced) is never forced");
  line(out, "Fairness ==");
  for (const std::string& conjunct : conjuncts) line(out, "  /\\ " + conjunct);
  out += '\n';
  line(out, "Spec == Init /\\ [][Next]_vars /\\ Fairness");
}

void write_safety(std::string& out, const TlaModel& model, const std::vector<std::string>& variables) {
  const tla_text::Names names(variables.begin(), variables.end());
  std::vector<const TlaDefinition*> definitions;
  for (const TlaEntity& entity : model.entities)
    for (const TlaDefinition& definition : entity.definitions) definitions.push_back(&definition);
  for (const TlaDefinition& definition : model.definitions) definitions.push_back(&definition);
  if (definitions.empty()) {
    line(out, "Safety == TypeOK");
    out += '\n';
    return;
  }
  // TLC refuses an invariant that reads no variable, such as a rule the
  // module folds to FALSE; behind TypeOK it is a state predicate whose
  // violation TLC shows in a state, as it does when Safety is checked whole.
  for (const TlaDefinition* definition : definitions)
    line(out, definition->name + " == " +
                  (tla_text::mentions(definition->body, names).read.empty() ? "TypeOK /\\ (" + definition->body + ")"
                                                                            : definition->body));
  out += '\n';
  line(out, "Safety ==");
  line(out, "  /\\ TypeOK");
  for (const TlaDefinition* definition : definitions) line(out, "  /\\ " + definition->name);
  out += '\n';
}

}  // namespace

void tla_unchanged_clause(std::string& out, const std::vector<std::string>& names, std::string_view indent) {
  if (names.empty()) return;
  if (names.size() == 1)
    line(out, fmt::format("{}/\\ UNCHANGED {}", indent, names.front()));
  else
    line(out, fmt::format("{}/\\ UNCHANGED <<{}>>", indent, join_names(names, ", ")));
}

std::string render_tla_module(std::string_view module_name, const TlaModel& model,
                              const std::vector<std::string>& warnings) {
  std::string out;
  line(out, fmt::format("---- MODULE {} ----", module_name));
  line(out, "\\* Generated by trovlet. Do not edit manually.");
  out += '\n';
  write_warnings(out, warnings, model.notes);
  if (!model.left_out.empty()) {
    line(out, "\\* Left out: what no rule or property reads, directly or through a step: " +
                  join_names(model.left_out, ", "));
    out += '\n';
  }
  if (!model.loose_left_out.empty()) {
    line(out, "\\* Looser than the model: steps read " + join_names(model.loose_left_out, ", ") + ", left out here;");
    line(out, "\\* " + (model.loosened.empty() ? std::string("no action") : join_names(model.loosened, ", ")) +
                  " run here whatever those hold, and weak fairness forces none of their use cases.");
    line(out, "\\* What holds here holds in the model; a counterexample here may be no run of it.");
    out += '\n';
  }

  const std::vector<std::string> variables = module_variables(model);
  // A module without state still defines what the configuration names, so
  // that TLC reads it.
  if (variables.empty()) {
    line(out, "\\* No entity lifecycles with exportable state axes.");
    out += '\n';
  }
  write_constants(out, model);
  const std::string variable_list = join_names(variables, ", ");
  if (!variables.empty()) {
    line(out, "VARIABLES " + variable_list);
    out += '\n';
  }
  line(out, "vars == <<" + variable_list + ">>");
  out += '\n';
  write_type_invariant(out, model);
  write_init(out, model);
  write_watch_updates(out, model);
  for (const TlaEntity& entity : model.entities)
    for (const TlaAction& action : entity.actions)
      write_action(out, model, action, frame_list(model, entity, action));
  for (const TlaAction& step : model.steps) write_action(out, model, step, step_frame(model, step));
  write_clock(out, model);
  write_next(out, model);
  write_spec(out, model);
  out += '\n';
  write_safety(out, model, variables);
  for (const TlaProperty& property : model.properties) {
    for (const TlaDefinition& part : property.parts) line(out, part.name + " == " + part.body);
    line(out, property.name + " == " + property.formula);
  }
  if (!model.properties.empty()) out += '\n';
  line(out, "THEOREM Spec => []Safety");
  line(out, "====");
  return out;
}

}  // namespace trovlet
