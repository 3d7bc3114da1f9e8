#include "emit/tla/tla_after.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "core/state/multi_entity_texts.h"
#include "core/state/transition_steps.h"
#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

struct FoundVariable {
  const TlaEntity* entity = nullptr;
  const TlaVariable* variable = nullptr;
};

// One action that is a run of the use case: the entities it is on a row of
// and changes, those of them whose row every way of it deletes, and those
// whose rows it deletes only with a row they belong to
// (on_delete(cascade)), which it is on no row of.
struct Run {
  const TlaAction* action = nullptr;
  std::set<const TlaEntity*> touched;
  std::set<const TlaEntity*> deleted = {};
  std::set<const TlaEntity*> cascaded = {};

  // Where the run may leave the entity alone: when it is on a row of it.
  const std::string* on_row_when(const TlaEntity& entity) const {
    for (const auto& [key, condition] : action->on_row_when)
      if (key == entity.entity) return &condition;
    return nullptr;
  }
  bool beyond(const TlaEntity& entity) const {
    return std::find(action->beyond.begin(), action->beyond.end(), entity.entity) != action->beyond.end();
  }
};

// A value as the model writes it, from the TLA+ value a step gives the
// variable: a variant or a number as it is, a truth value in lower case.
std::string model_value_text(const TlaVariable& variable, std::string_view value) {
  if (value == variable.null_value) return "null";
  if (value == "TRUE" || value == "FALSE") return value == "TRUE" ? "true" : "false";
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string text;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

// Why an after-assertion asks nothing of an entity it speaks of.
enum class Unasked : uint8_t {
  NoRun,     // no run of its use case is on a row of it
  Deleted,   // every run of it that is on a row of it deletes that row
  Cascaded,  // its runs delete rows of it only with a row they belong to
};

class AfterAssertMapper {
 public:
  AfterAssertMapper(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                    const std::vector<TlaAction>& steps)
      : context_(context) {
    // A use case that updates or writes an entity is on a row of it in
    // each run, also one that changes nothing there.
    for (const TlaEntity& entity : entities)
      for (const EntityAccess& access : entity_accesses(context.model, entity.entity))
        if (access.kind == StepKind::Update) updating_.insert({access.usecase, &entity});
    for (const TlaEntity& entity : entities) {
      by_key_.emplace(entity.entity, &entity);
      for (const TlaAction& action : entity.actions) {
        Run run{&action, {&entity}};
        if (action.deletes && !action.creates && action.renews.empty()) run.deleted.insert(&entity);
        for (const TlaEntity& other : entities)
          if (other.made && tla_writes_outside(action, *other.made)) run.cascaded.insert(&other);
        for (UseCaseKey usecase : action.runs) runs_[usecase].push_back(run);
      }
    }
    // A step touches the entities of its parts whose variables it writes;
    // another entity it writes loses only rows that go with one it deletes.
    for (const TlaAction& step : steps) {
      Run run{&step, {}};
      const auto has = [](const std::vector<EntityKey>& keys, EntityKey key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
      };
      for (const TlaEntity& entity : entities) {
        const bool written = std::any_of(entity.variables.begin(), entity.variables.end(), [&](const TlaVariable& v) {
          return std::find(step.unchanged.begin(), step.unchanged.end(), v.name) == step.unchanged.end();
        });
        if (!written) continue;
        if (!step.parts.empty() && !has(step.parts, entity.entity)) {
          run.cascaded.insert(&entity);
          continue;
        }
        run.touched.insert(&entity);
        if (has(step.deletes_row, entity.entity)) run.deleted.insert(&entity);
      }
      for (UseCaseKey usecase : step.runs) runs_[usecase].push_back(run);
    }
    for (auto& [usecase, runs] : runs_)
      std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.action->name < b.action->name; });
  }

  // An after-assertion as TLC checks it: an action property of the steps
  // of the use case, and what holds where a run of it changes nothing.
  struct Formula {
    std::optional<std::string> steps;  // none where no action is a run of it
    std::string idle;
  };

  // The last assertion `formula` was asked for did not map because its use
  // case's own step leaves another value than it asserts.
  bool contradicted() const { return contradicted_; }
  // The last assertion `formula` was asked for, in the model's words, and as
  // written, with its place, for the warnings.
  const std::string& assertion_text() const { return assertion_text_; }
  const std::string& written() const { return written_; }
  // Where contradicted assertions are checked: what the steps of its use
  // case that contradict the last one leave, per asserted column
  // ("Restaurant.status == paused"); none where no step does.
  const std::vector<std::string>& left_otherwise() const { return left_otherwise_; }

  // The entities of the assertion that no run of its use case keeps a row
  // of, and why: it asks nothing of them. A use case that updates or writes
  // an entity keeps the row it is on where it changes nothing there.
  std::vector<std::pair<const TlaEntity*, Unasked>> unasked(const AfterAssertion& assertion) const {
    const std::vector<Run>& runs = runs_of(assertion.usecase);
    std::vector<std::pair<const TlaEntity*, Unasked>> out;
    for (EntityKey key : assertion.entities) {
      auto found = by_key_.find(key);
      if (found == by_key_.end()) continue;
      const TlaEntity* entity = found->second;
      const auto any_run = [&](auto&& test) { return std::any_of(runs.begin(), runs.end(), test); };
      if (updating_.count({assertion.usecase, entity}) != 0 ||
          any_run([&](const Run& run) { return run.touched.count(entity) && !run.deleted.count(entity); }))
        continue;
      if (any_run([&](const Run& run) { return run.touched.count(entity) != 0; }))
        out.emplace_back(entity, Unasked::Deleted);
      else if (any_run([&](const Run& run) { return run.cascaded.count(entity) != 0; }))
        out.emplace_back(entity, Unasked::Cascaded);
      else
        out.emplace_back(entity, Unasked::NoRun);
    }
    return out;
  }

  // Whether every entity the assertion speaks of is `unasked`.
  bool asks_nothing(const AfterAssertion& assertion,
                    const std::vector<std::pair<const TlaEntity*, Unasked>>& unasked) const {
    return std::all_of(assertion.entities.begin(), assertion.entities.end(), [&](EntityKey key) {
      auto found = by_key_.find(key);
      return found == by_key_.end() || std::any_of(unasked.begin(), unasked.end(), [&](const auto& entry) {
               return entry.first == found->second;
             });
    });
  }

  // The property of one after-assertion, or none when it does not map.
  std::optional<Formula> formula(const AfterAssertion& assertion, RuleRef rule) {
    contradicted_ = false;
    left_otherwise_.clear();
    assertion_text_ = after_assertion_text(context_.model, assertion);
    written_ = context_.rule_words(rule);
    usecase_ = assertion.usecase;
    const std::vector<Run>& runs = runs_of(assertion.usecase);
    // What must hold after each run, by the run (in name order): the
    // asserted entity's instance the run took, or, where it leaves the
    // entity alone, every instance of it.
    std::map<std::string, std::pair<const Run*, std::vector<MappedAtom>>> entries;
    bool mapped = !assertion.condition.empty();
    std::vector<MappedAtom> all;
    for (const ConditionAtom& atom : assertion.condition) {
      std::optional<MappedAtom> found = map_atom(atom, runs);
      if (!found) {
        mapped = false;
        continue;
      }
      all.push_back(*found);
      for (const Run& run : runs) {
        if (!asks(assertion.usecase, run, *found->entity)) continue;
        auto& entry = entries[run.action->name];
        entry.first = &run;
        entry.second.push_back(*found);
      }
    }
    if (!mapped) return std::nullopt;
    // A use case no action is a run of changes nothing the module holds: it
    // runs all the same, and after it the rows it is on are as they were, so
    // what it asserts of an entity it updates must hold of every row made
    // wherever it can run.
    if (runs.empty()) {
      std::erase_if(all, [&](const MappedAtom& atom) { return !updating_.count({assertion.usecase, atom.entity}); });
      if (all.empty()) return Formula{std::nullopt, ""};
      return Formula{std::nullopt, then_text(Run{}, all, false)};
    }
    if (entries.empty()) return Formula{std::nullopt, ""};
    // A use case that updates or writes an entity and deletes its rows, with
    // nothing else to do to them, may also keep the row it is on as it is: a
    // run that changes nothing there, which no action is, so what it asserts
    // of that entity holds of every row made.
    std::vector<MappedAtom> kept_as_is;
    for (const MappedAtom& atom : all) {
      const auto touching = [&](const Run& run) { return run.touched.count(atom.entity) != 0; };
      if (updating_.count({assertion.usecase, atom.entity}) && std::any_of(runs.begin(), runs.end(), touching) &&
          std::all_of(runs.begin(), runs.end(),
                      [&](const Run& run) { return !touching(run) || run.deleted.count(atom.entity); }))
        kept_as_is.push_back(atom);
    }
    // Runs after which the same holds share one implication.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::pair<Term, Term>>> by_then;
    for (const auto& [name, entry] : entries) {
      RunText text = run_text(*entry.first, entry.second);
      by_then[{std::move(text.bound), std::move(text.after), std::move(text.now)}].emplace_back(std::move(text.body),
                                                                                             std::move(text.enabled));
    }
    std::vector<std::string> after, stutter;
    for (const auto& [key, bodies] : by_then) {
      const auto& [bound, then_after, then_now] = key;
      std::vector<Term> steps, enabled;
      for (const auto& [step, enabling] : bodies) {
        steps.push_back(step);
        enabled.push_back(enabling);
      }
      after.push_back(fmt::format("{}({}) => ({})", bound, grouped(steps, " \\/ "), then_after));
      // The frame first: every primed variable is then bound to its value,
      // and the run's own conjuncts only compare, so TLC never sees a
      // variable changed that it is told stays.
      stutter.push_back(
          fmt::format("{}ENABLED(UNCHANGED vars /\\ ({})) => ({})", bound, grouped(enabled, " \\/ "), then_now));
    }
    if (!kept_as_is.empty()) stutter.push_back(then_text(Run{}, kept_as_is, false));
    return Formula{fmt::format("[][{}]_vars", grouped_all(after)), grouped_all(stutter)};
  }

 private:
  struct MappedAtom {
    const TlaEntity* entity = nullptr;  // the asserted entity
    std::string after;                  // what holds after the step, primed
    std::string now;                    // the same of the current state
    bool loose = false;                 // an implication: of a row made
  };

  // Each text in parentheses where there are several, joined with /\.
  static std::string grouped_all(std::vector<std::string> texts) {
    if (texts.size() > 1)
      for (std::string& text : texts) text = "(" + text + ")";
    return fmt::format("{}", fmt::join(texts, " /\\ "));
  }

  // A formula and whether it binds looser than /\ and \/ (a conjunction,
  // an implication), so that it needs parentheses where it is joined with
  // others.
  struct Term {
    std::string text;
    bool loose = false;
    Term(std::string text, bool loose = false) : text(std::move(text)), loose(loose) {}
    bool operator<(const Term& other) const { return text < other.text; }
    bool operator==(const Term& other) const { return text == other.text; }
  };

  // The terms in one pair of parentheses, joined with `separator`; a loose
  // one in parentheses of its own.
  static std::string grouped(std::vector<Term> terms, std::string_view separator) {
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    if (terms.size() == 1) return terms.front().text;
    std::vector<std::string> texts;
    for (const Term& term : terms) texts.push_back(term.loose ? "(" + term.text + ")" : term.text);
    return fmt::format("({})", fmt::join(texts, separator));
  }

  // One run as the property reads it: the instances it binds, the run (its
  // step, and its conjuncts for where it can change nothing), and what holds
  // after it and, where it can change nothing, before it.
  struct RunText {
    std::string bound;
    Term body{""};
    Term enabled{""};
    std::string after;
    std::string now;
  };

  // Whether an atom of `entity` is asked after the run: the run is on a row
  // of it, or its use case updates it and the run makes no row of it beyond
  // those held.
  bool asks(UseCaseKey usecase, const Run& run, const TlaEntity& entity) const {
    if (run.touched.count(&entity)) return true;
    return !run.beyond(entity) && updating_.count({usecase, &entity}) != 0;
  }

  // What the atoms say of the instance the run took, and of every instance
  // of an entity it leaves alone; of the instances made, where the entity's
  // rows may not exist.
  RunText run_text(const Run& run, const std::vector<MappedAtom>& atoms) const {
    RunText text;
    text.after = then_text(run, atoms, true);
    text.now = then_text(run, atoms, false);
    const TlaAction& action = *run.action;
    text.body = text.enabled = Term(action.name);
    // In the multi-instance form the instance the run took is bound through
    // the action's own conjuncts, so that the expected values index it; the
    // action's name beside them keeps what it leaves alone, so that no
    // step of another use case is taken for it.
    const bool own = std::any_of(atoms.begin(), atoms.end(),
                                 [&](const MappedAtom& atom) { return run.touched.count(atom.entity) != 0; });
    if (context_.multi_instance && own) {
      std::vector<std::string> conjuncts = action.guards;
      conjuncts.insert(conjuncts.end(), action.updates.begin(), action.updates.end());
      text.enabled = Term(tla_conjunction(conjuncts), conjuncts.size() > 1);
      conjuncts.insert(conjuncts.begin(), action.name);
      text.body = Term(tla_conjunction(conjuncts), true);
      std::vector<std::string> binders;
      for (const TlaBinder& binder : action.binders)
        binders.push_back(fmt::format("{} \\in {}", binder.variable, binder.id_set));
      text.bound = fmt::format("\\A {}: ", fmt::join(binders, ", "));
    }
    return text;
  }

  std::string then_text(const Run& run, const std::vector<MappedAtom>& atoms, bool after) const {
    const bool multi = context_.multi_instance;
    std::vector<Term> then;
    std::map<const TlaEntity*, std::vector<Term>> other_by_entity;
    for (const MappedAtom& atom : atoms) {
      Term text(after ? atom.after : atom.now, atom.loose);
      if (run.touched.count(atom.entity)) {
        // A run that may delete the instance asserts nothing of it then;
        // one that may leave the entity alone asserts it of every row made.
        if (atom.entity->deletable || (run.action->partial && atom.entity->made))
          text = Term(fmt::format("{} => ({})", *tla_made_term(*atom.entity, multi, {}, after), text.text), true);
        // Where the run may be on no row of the entity, only where it is
        // (a condition in parentheses of its own).
        if (const std::string* on = run.on_row_when(*atom.entity))
          text = Term(fmt::format("{} => ({})", *on, text.text), true);
        then.push_back(std::move(text));
      } else {
        other_by_entity[atom.entity].push_back(std::move(text));
      }
    }
    for (const auto& [entity, texts] : other_by_entity) {
      Term held(grouped(texts, " /\\ "), texts.size() == 1 && texts.front().loose);
      if (std::optional<std::string> made = tla_made_term(*entity, multi, {}, after))
        held = Term(fmt::format("{} => {}", *made, held.loose ? "(" + held.text + ")" : held.text), true);
      if (multi) held = Term(fmt::format("(\\A {} \\in {}: {})", entity->binder, entity->id_set, held.text));
      then.push_back(std::move(held));
    }
    return grouped(then, " /\\ ");
  }

  FoundVariable find(EntityKey entity, std::string_view column) const {
    auto found = by_key_.find(entity);
    if (found == by_key_.end()) return {};
    for (const TlaVariable& variable : found->second->variables)
      if (variable.column == column) return {found->second, &variable};
    return {found->second, nullptr};
  }

  // The name of a variable as an expected text writes it: primed after the
  // step, and in the multi-instance form indexed with the entity's binder.
  std::string term(const TlaEntity& entity, const TlaVariable& variable, bool after) const {
    const std::string name = after ? variable.name + "'" : variable.name;
    return context_.multi_instance ? fmt::format("{}[{}]", name, entity.binder) : name;
  }

  // The runs that take an instance of the entity.
  static std::vector<const TlaAction*> taking(const std::vector<Run>& runs, const TlaEntity& entity) {
    std::vector<const TlaAction*> actions;
    for (const Run& run : runs)
      if (run.touched.count(&entity)) actions.push_back(run.action);
    return actions;
  }

  std::optional<MappedAtom> map_atom(const ConditionAtom& atom, const std::vector<Run>& runs) {
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom)) {
      FoundVariable found = find(value->entity, value->column);
      if (!found.variable) return std::nullopt;
      const TlaVariable& variable = *found.variable;
      // What holds after the step and before it: `present` of a column held
      // with its values beside null is any value but null.
      std::optional<std::string> after = tla_value_atom(tla_term(variable, term(*found.entity, variable, true)),
                                                        value->value);
      std::optional<std::string> now = tla_value_atom(tla_term(variable, term(*found.entity, variable, false)),
                                                      value->value);
      if (!after || !now) return std::nullopt;
      // An action that sets the variable outright to a value the assertion
      // excludes contradicts it: to another value, or, for `present` of a
      // column held with its values, to null. A value the step chooses
      // among several TLC checks; so does what a creator makes, whose
      // counterexample shows the instance.
      const bool any_but_null = std::holds_alternative<EffectValue::Present>(value->value.value) && variable.valued &&
                                !variable.null_value.empty();
      const std::optional<std::string> given = tla_effect_value(variable, value->value);
      if (!given && !any_but_null) return std::nullopt;
      const std::string wanted = given.value_or(tla_string_literal(value->value));
      const bool multi = context_.multi_instance;
      const std::string& binder = found.entity->binder;
      const std::string null_update = tla_update(multi, variable.name, binder, variable.null_value);
      const std::string assigned = tla_update(multi, variable.name, binder, wanted);
      const std::string prefix = assigned.substr(0, assigned.size() - wanted.size() - (multi ? 1 : 0));
      auto contradicts = [&](const std::string& update) {
        return any_but_null ? update == null_update : update.starts_with(prefix) && update != assigned;
      };
      // What a contradicting update leaves, as the model writes it.
      auto left_value = [&](const std::string& update) {
        if (any_but_null) return std::string("null");
        return model_value_text(variable, std::string_view(update).substr(
                                              prefix.size(), update.size() - prefix.size() - (multi ? 1 : 0)));
      };
      bool agrees = true;
      std::set<std::string> left;  // what the contradicting steps leave, as the model writes it
      for (const TlaAction* action : taking(runs, *found.entity)) {
        if (action->creates || action->deletes) continue;
        for (const std::string& update : action->updates)
          if (contradicts(update)) {
            if (context_.contradicted_asserts == TlaContradictedAsserts::Checked) {
              left.insert(left_value(update));
              continue;
            }
            // The fixed words name the module's variable and action; the
            // hint says it in the model's.
            push_tla_fatal(context_.warnings, TlaFatal::ContradictoryAssert,
                           fmt::format("contradictory after.assert on `{}` for action `{}` (wanted {})",
                                       variable.name, action->name, wanted),
                           fmt::format("{} asks {}, and a step of {} leaves {}.{} == {}: assert the value the use "
                                       "case's step leaves, or change the transition or effect that leaves another",
                                       written_, written_atom_text(context_.model, atom),
                                       context_.model.usecases.get(usecase_).id, found.entity->entity_id,
                                       value->column, left_value(update)));
            agrees = false;
            contradicted_ = true;
          }
      }
      if (!agrees) return std::nullopt;
      if (!left.empty())
        left_otherwise_.push_back(
            fmt::format("{}.{} == {}", found.entity->entity_id, value->column, fmt::join(left, " or ")));
      return MappedAtom{found.entity, std::move(*after), std::move(*now)};
    }
    const auto& compare = std::get<ConditionAtom::Compare>(atom.atom);
    FoundVariable left = find(compare.entity, compare.column);
    if (!left.entity) return std::nullopt;
    // A comparison an effect drives is the proposition the effects set, even
    // over a column that is an integer variable too.
    FoundVariable proposition = find(compare.entity, tla_proposition_column(compare));
    if (proposition.variable)
      return MappedAtom{left.entity, term(*left.entity, *proposition.variable, true) + " = TRUE",
                        term(*left.entity, *proposition.variable, false) + " = TRUE"};
    if (!left.variable || left.variable->kind == TlaVarKind::Proposition) return std::nullopt;
    TlaTerm right[2];
    // Of a row of another entity only where one is made: an unmade row's
    // values are no row's.
    std::optional<std::string> right_made[2];
    if (const auto* column = std::get_if<QualifiedRhs::Column>(&compare.rhs.value)) {
      FoundVariable other = find(column->entity, column->column);
      if (!other.variable) return std::nullopt;
      // Only the instance that took the step is bound: another entity's
      // column has no instance to read.
      if (context_.multi_instance && other.entity != left.entity) return std::nullopt;
      // Both sides as the step leaves them: the step may move the right
      // column too.
      for (bool after : {false, true}) {
        right[after] = tla_term(*other.variable, term(*other.entity, *other.variable, after));
        if (other.entity != left.entity) right_made[after] = tla_made_term(*other.entity, false, {}, after);
      }
    } else if (const auto* integer = std::get_if<QualifiedRhs::Int>(&compare.rhs.value)) {
      right[0] = right[1] = tla_literal_term(std::to_string(integer->value));
    } else {
      right[0] = right[1] = tla_literal_term("now");
    }
    MappedAtom mapped{left.entity, "", ""};
    for (bool after : {false, true}) {
      std::optional<std::string> text = tla_compare_terms(
          tla_term(*left.variable, term(*left.entity, *left.variable, after)), compare.op, right[after]);
      if (!text) return std::nullopt;
      if (right_made[after]) *text = fmt::format("{} => ({})", *right_made[after], *text);
      mapped.loose = right_made[after].has_value();
      (after ? mapped.after : mapped.now) = std::move(*text);
    }
    return mapped;
  }

  const std::vector<Run>& runs_of(UseCaseKey usecase) const {
    static const std::vector<Run> kNone;
    auto found = runs_.find(usecase);
    return found == runs_.end() ? kNone : found->second;
  }

  const TlaBuildContext& context_;
  // The last assertion asked for did not map because a step of its use case
  // leaves another value.
  bool contradicted_ = false;
  // The last assertion asked for, in the model's words and as written.
  std::string assertion_text_;
  std::string written_;
  UseCaseKey usecase_;
  std::vector<std::string> left_otherwise_;
  std::unordered_map<EntityKey, const TlaEntity*> by_key_;
  std::unordered_map<UseCaseKey, std::vector<Run>> runs_;
  // The use cases that update or write each entity.
  std::set<std::pair<UseCaseKey, const TlaEntity*>> updating_;
};

// How an after-assertion says what it asks nothing of: a warning per
// entity, the clause its verdict adds for each ("it asks nothing of Band:
// ..."), and, where it asks nothing at all, why, whole.
struct UnaskedWords {
  std::vector<std::string> warnings;
  std::vector<std::string> clauses;
  std::string whole;
};

UnaskedWords unasked_words(const std::string& written, const std::string& usecase,
                           const std::vector<std::pair<const TlaEntity*, Unasked>>& unasked) {
  UnaskedWords words;
  // Said whole: the entities it is on no row of together, then each whose
  // rows it is on only to delete them.
  std::vector<std::string> on_none, cascaded, deleted;
  for (const auto& [entity, why] : unasked) {
    const std::string& id = entity->entity_id;
    std::string reason;
    switch (why) {
      case Unasked::NoRun:
        reason = fmt::format("no run of {} is on a row of it", usecase);
        on_none.push_back(id);
        break;
      case Unasked::Cascaded:
        reason = fmt::format("no run of {} is on a row of it (those it deletes go with a row they belong to, "
                             "through on_delete(cascade))",
                             usecase);
        on_none.push_back(id);
        cascaded.push_back(id);
        break;
      case Unasked::Deleted:
        reason = fmt::format("every run of {} that is on a row of it deletes that row", usecase);
        deleted.push_back(fmt::format("every run of {} that is on a row of {} deletes that row", usecase, id));
        break;
    }
    words.warnings.push_back(
        fmt::format("{} speaks of {}, and {}: it asks nothing of {}", written, id, reason, id));
    words.clauses.push_back(fmt::format("it asks nothing of {}: {}", id, reason));
  }
  std::vector<std::string> whole;
  if (!on_none.empty())
    whole.push_back(fmt::format("no run of {} is on a row of {}{}", usecase, fmt::join(on_none, " or "),
                                cascaded.empty() ? ""
                                                 : fmt::format(" (the rows of {} it deletes go with a row they "
                                                               "belong to, through on_delete(cascade))",
                                                               fmt::join(cascaded, " or "))));
  whole.insert(whole.end(), deleted.begin(), deleted.end());
  words.whole = fmt::format("{}", fmt::join(whole, "; "));
  return words;
}

}  // namespace

std::vector<TlaProperty> tla_after_asserts(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                           const std::vector<TlaAction>& steps,
                                           std::vector<TlaAssertAskingNothing>& asking_nothing) {
  std::vector<TlaProperty> properties;
  AfterAssertMapper mapper(context, entities, steps);
  // The assertions refused, as written: those their use case's own step
  // contradicts, and the others.
  std::vector<std::string> contradicted, unmappable;
  for (size_t i = 0; i < context.model.after_assertions.size(); ++i) {
    const AfterAssertion& assertion = context.model.after_assertions[i];
    const std::string& usecase = context.model.usecases.get(assertion.usecase).id;
    const RuleRef rule{RuleTable::After, static_cast<uint32_t>(i)};
    std::optional<AfterAssertMapper::Formula> formula = mapper.formula(assertion, rule);
    if (!formula) {
      (mapper.contradicted() ? contradicted : unmappable).push_back(mapper.written());
      continue;
    }
    // It speaks only of the rows its use case's runs keep, and its verdict
    // says of which it asks nothing.
    const std::vector<std::pair<const TlaEntity*, Unasked>> unasked = mapper.unasked(assertion);
    UnaskedWords words = unasked_words(mapper.written(), usecase, unasked);
    for (std::string& warning : words.warnings) context.warnings.push_back(std::move(warning));
    if ((!formula->steps && formula->idle.empty()) || mapper.asks_nothing(assertion, unasked)) {
      asking_nothing.push_back({rule, mapper.assertion_text(),
                                words.whole.empty()
                                    ? fmt::format("no run of {} is on a row the specification holds", usecase)
                                    : std::move(words.whole)});
      continue;
    }
    const std::string name = context.names.claim(fmt::format("AfterAssert_{}_{}", sanitize_tla_ident(usecase), i));
    TlaProperty property{name, "", {}, rule};
    property.asks_nothing_of = fmt::format("{}", fmt::join(words.clauses, "; "));
    if (!mapper.left_otherwise().empty())
      property.contradicted_by =
          fmt::format("{}'s step leaves {}", usecase, fmt::join(mapper.left_otherwise(), " and "));
    if (formula->steps) {
      const std::string steps = context.names.claim(name + "_steps");
      const std::string idle = context.names.claim(name + "_idle");
      property.formula = fmt::format("{} /\\ []{}", steps, idle);
      property.parts = {TlaDefinition{steps, std::move(*formula->steps)},
                        TlaDefinition{idle, std::move(formula->idle)}};
    } else {
      const std::string idle = context.names.claim(name + "_idle");
      property.formula = "[]" + idle;
      property.parts = {TlaDefinition{idle, std::move(formula->idle)}};
    }
    std::vector<int64_t> literals;
    collect_int_literals(assertion.condition, literals);
    warn_out_of_range(context.warnings, mapper.written(), literals);
    properties.push_back(std::move(property));
  }
  const size_t unmapped = contradicted.size() + unmappable.size();
  if (unmapped == 0) return properties;
  // Each refused assertion is named: one its use case's own transition or
  // effect contradicts is told so; for the others, what an assertion may
  // speak of.
  std::vector<std::string> parts;
  if (!contradicted.empty())
    parts.push_back(fmt::format("{} {} the transition or effect its use case's own step takes "
                                "(contradictory_assert above): assert the value that step leaves, or change that "
                                "transition or effect",
                                fmt::join(contradicted, ", "),
                                contradicted.size() == 1 ? "contradicts" : "each contradict"));
  if (!unmappable.empty())
    parts.push_back(fmt::format("not mapped: {}; assert columns of an entity the use case creates, updates, writes "
                                "or moves by a transition, each an Enum, Bool, number, date or nullable column",
                                fmt::join(unmappable, ", ")));
  push_tla_fatal(context.warnings, TlaFatal::AssertUnmapped,
                 fmt::format("{} after(...).assert constraint(s) not yet mapped to TLA properties", unmapped),
                 fmt::format("{}", fmt::join(parts, "; ")));
  return properties;
}

}  // namespace trovlet
