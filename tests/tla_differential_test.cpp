// `verify` against `states`. For every forbidden, required and invariant
// rule (single- and multi-entity) of a table of small models, the state
// analysis and TLC, run on the modules `verify` writes, must agree on whether
// the rule breaks. The models are the fixtures of the `states` cases and
// those under tests/tla_differential, one per way the two once disagreed.
//
// Where they disagree for a reason the two analyses are meant to differ
// by, the table below names the model, the rule's TLA+ definition and the
// reason; any other disagreement fails, and so does an entry of the table
// that no longer disagrees. A module whose TypeOK breaks fails too: its
// counterexamples would be the export's, not the model's.
//
// Each rule is checked on the run `verify` checks it on (one module, or one
// per set of rules read with the same rows or cut to their cones), with the
// rows that run holds. TLC reads the run's module through a second one that
// extends it and prints, the first time a reachable state breaks it, each
// rule (a state constraint that only prints): TLC's own invariant check
// would name only the first rule a state breaks, and stop there. One TLC
// per run, several at once, each with one worker (the registers that say
// what was printed are a worker's own).
// The tools come from ../shared/tools/tla beside the source tree; without
// them the test is skipped, except under CI=true, where it fails.
//
// A second test does the same on random small models (tla_random_model.h):
// a few fixed seeds in CI; TROVLET_TLA_RANDOM=1-500 runs many more by hand,
// to look for new ways the two disagree (a Release build of the tests reads
// them many times faster than the sanitized one), and
// TROVLET_TLA_SHAPES=broad (or sharp, wide, compound, related) keeps to
// some shapes.
//
// `states` shares blind spots with the export, so both tests also hold
// verify to the plain meaning of each model (plain_explorer.h): a rule the
// explorer finds broken and TLC finds holding fails, whatever states says;
// so does a rule TLC finds broken and the explorer holding, a counterexample
// of no run of the model, unless a warning of its run names where the
// module allows more than the model, of what the rule reaches (the rule's
// entities and use cases, the use cases that change them, and what those
// also work on): such a rule is listed. The after(...) assertions are
// checked the same way, each through an action constraint that prints the
// first step breaking it, and so are the always(...) properties, through
// the state constraint. An eventually(...) or leads_to(...) property, which
// holds or breaks over whole runs, is checked by TLC as a PROPERTY once
// every state is found: one per run, since TLC does not say which of
// several it found broken.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "core/state/analyze.h"
#include "core/state/multi_entity_texts.h"
#include "core/state/single_entity_rules.h"
#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_warnings.h"
#include "plain_explorer.h"
#include "support/file_io.h"
#include "support/parallel.h"
#include "support/process.h"
#include "verify/plan/run_plan.h"
#include "temp_dir.h"
#include "test_text.h"
#include "tla_random_model.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// A disagreement the two analyses are meant to have.
struct Divergence {
  const char* model;       // file name
  const char* definition;  // the rule's TLA+ definition
  const char* reason;
};

const Divergence kDivergences[] = {
    {"after-with-multi-entity-rules.trov", "CrossForbidden_0",
     "states decides no constraint over related entities without .along(...): which order belongs to which customer "
     "is no state pattern; TLC quantifies over every pair of instances"},
    {"differences-by-design.trov", "Forbidden_Job_1",
     "states holds a comparison no effect drives false; to TLC an integer column takes any value of IntRange"},
    {"differences-by-design.trov", "Forbidden_Job_2",
     "states guards a triggered use case's step with what its triggering event brings about; the TLA+ module "
     "runs it wherever it can run, and warns"},
    {"lifecycle-starts-at-initial-state.trov", "Forbidden_Order_0",
     "states starts a lifecycle without a default in the first variant; the TLA+ module also in the states no "
     "transition enters, and warns"},
    {"status-set-beside-transitions.trov", "Forbidden_Order_0",
     "states keeps the status a creator sets out of where the entity starts (the transitions rule it); the TLA+ "
     "module starts there"},
    {"status-set-beside-transitions.trov", "Forbidden_Parcel_0",
     "states drops the status an updater sets beside the transitions; the TLA+ module takes it as a step from any "
     "status, and warns"},
    {"two-values-in-one-step.trov", "Forbidden_Ticket_0",
     "states keeps the first of two values a lifecycle step sets, check says the last wins; the TLA+ module lets "
     "the step leave either, and warns"},
};

// A warning that names where the module allows more than the model, or than
// the state analysis reads into it: a rule broken only by verify there is a
// counterexample the user was told may be spurious.
bool is_approximation(std::string_view warning) {
  static constexpr std::string_view kFragments[] = {"may start as any of", "take any of", "take any value of",
                                                    "beside its transitions", "moves both",
                                                    "over values the module does not hold",
                                                    "the module wherever it can run",
                                                    "the model leaves open whether it runs",
                                                    "may be one the model does not allow"};
  return std::any_of(std::begin(kFragments), std::end(kFragments),
                     [&](std::string_view fragment) { return warning.find(fragment) != std::string_view::npos; });
}

bool names_an_approximation(const std::vector<std::string>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(), [](const std::string& warning) { return is_approximation(warning); });
}

// Whether `text` holds `word` as a word of its own.
bool has_word(std::string_view text, std::string_view word) {
  auto part_of_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !part_of_name(text[at - 1])) && (end == text.size() || !part_of_name(text[end]))) return true;
  }
  return false;
}

// The random models CI compares, sharp or loose, and wide;
// TROVLET_TLA_RANDOM asks for more of each.
constexpr std::array<uint64_t, 7> kCiSeeds = {2, 10, 26, 41, 74, 119, 243};
// A broad model is a wide one with more: broad seeds took the place of plain
// wide ones, so that CI costs no more than before; 26 and 29 gave false OKs
// once (a creator that moves what it makes, a date set from now at
// creation), 380 (a creator whose event moves rows not there yet), 448 (a
// has over a pair two relations join) and 1064 (a run left open beside a
// status it sets, making a date nothing sets) too. 1071, of the same fault
// as 1064, is left to the truth models: its explorer alone takes as long
// as the whole sample.
constexpr std::array<uint64_t, 5> kCiWideSeeds = {20, 21, 37, 39, 512};
constexpr std::array<uint64_t, 9> kCiBroadSeeds = {3, 11, 26, 29, 38, 49, 380, 448, 1064};
// Compound models: what one step of a use case does across entities and
// columns, rows deleted and made again, null, and dates at the clock's top.
// Each of these deletes rows; most have a nullable column without a
// default, some a has/none rule, an after(...), a creator of both
// entities, dates set from now. Seeds 3, 5, 113, 133 and 194 showed
// faults of the export (an eventually asked again after every step, an
// after(...) of a run left open that TLC could not parse, a run left open
// on one column, runs that find no row forced by fairness); 19 and 33 a
// property over rows deleted and made again whose run part breaks; 122 a
// run on a row beyond those held that deletes it and makes a row of an
// entity that belongs to it, which TLC could not parse.
constexpr std::array<uint64_t, 10> kCiCompoundSeeds = {3, 5, 19, 26, 33, 49, 113, 122, 133, 194};

// Related models: three or four entities, rows tied across relations,
// paths, replacements, runs left open.
constexpr std::array<uint64_t, 1> kCiRelatedSeeds = {1};

constexpr std::chrono::milliseconds kTlcTimeLimit{120'000};

enum class Verdict : uint8_t { Holds, Breaks, NotEvaluated, Refused };

std::string_view verdict_text(Verdict verdict) {
  switch (verdict) {
    case Verdict::Holds: return "holds";
    case Verdict::Breaks: return "breaks";
    case Verdict::NotEvaluated: return "not evaluated";
    case Verdict::Refused: return "refused (fatal export warning)";
  }
  return "?";
}

struct RuleCheck {
  std::string definition;  // TLA+ name
  Verdict states = Verdict::Holds;
  Verdict verify = Verdict::Holds;
  bool by_states = true;                // states judges the rule
  Verdict plain = Verdict::NotEvaluated;  // the explorer's verdict
  std::string witness{};                // the explorer's steps to a violation
  // An eventually(...) or leads_to(...) property, which TLC checks over
  // whole runs, as a PROPERTY of the run.
  bool liveness = false;
  std::string text{};  // as written, where the explorer reads it
  // Where verify breaks it and the explorer does not: the warning of its
  // run that names where the module allows more than the model, of what
  // the rule reads; empty where none does.
  std::string explained_by{};
};

// One run of TLC: a module verify writes (one of the runs of the export,
// each read with the rows its checks relate), and the rules it reports.
struct DifferentialRun {
  fs::path directory;
  std::string module_name;
  std::vector<std::string> definitions;
  std::vector<std::string> warnings;  // those the module names in its header
  std::string liveness;  // the eventually(...) or leads_to(...) TLC checks, if any
  std::string liveness_property;  // what of it the configuration names: all of it, or its run part
  std::optional<ProcessOutput> tlc = std::nullopt;
};

struct ModelRun {
  fs::path file;     // none for a generated model
  std::string name;  // file name, or the seed
  std::string text;
  bool sharp = false;
  bool wide = false;  // only the explorer judges it
  // The rules that read an integer only effects set: TLC takes it through
  // the values the model gives it, where states holds its comparisons false
  // and reads a number as "present".
  std::set<std::string> over_set_integers;
  // The rules that read an integer some comparison effect constrains: TLC
  // starts it at its default or anywhere, and lets the effect move it to
  // any value that makes the comparison come out as it says, where states
  // holds the comparison false until an effect drives it.
  std::set<std::string> over_compared_integers;
  std::vector<RuleCheck> rules;
  std::vector<std::string> fatal;  // the fatal export warnings
  bool approximated = false;       // a warning names where the module allows more
  std::vector<DifferentialRun> tlc_runs;
  std::set<std::string> entities;  // the ids of the model's entities
  // Each use case's id, with the ids of the entities it makes, works on,
  // moves or sets.
  std::map<std::string, std::set<std::string>> touches;
};

// Each use case's id, with the ids of the entities it makes, works on,
// moves by the transitions of the events it raises, or sets.
std::map<std::string, std::set<std::string>> entities_touched(const Model& model) {
  std::map<std::string, std::set<std::string>> touched;
  std::map<EventKey, std::set<std::string>> moved;  // by an event's transitions and sets
  for (const StateTransition& transition : model.state_transitions)
    moved[transition.event].insert(model.entities.get(transition.entity).id);
  for (const SetEffect& effect : model.set_effects)
    if (std::optional<EventKey> event = effect.actor.as<NodeKind::Event>())
      moved[*event].insert(model.entities.get(effect.entity).id);
  for (auto [key, usecase] : model.usecases) touched[usecase.id];
  for (const Predicate& predicate : model.predicates) {
    const std::optional<UseCaseKey> usecase = predicate.subject.as<NodeKind::UseCase>();
    if (!usecase) continue;
    std::set<std::string>& into = touched[model.usecases.get(*usecase).id];
    if (std::optional<EntityKey> entity = predicate.object.as<NodeKind::Entity>(); entity && predicate.kind != EdgeKind::Raises)
      into.insert(model.entities.get(*entity).id);
    if (std::optional<EventKey> event = predicate.object.as<NodeKind::Event>(); event && predicate.kind == EdgeKind::Raises)
      into.insert(moved[*event].begin(), moved[*event].end());
  }
  for (const SetEffect& effect : model.set_effects)
    if (std::optional<UseCaseKey> usecase = effect.actor.as<NodeKind::UseCase>())
      touched[model.usecases.get(*usecase).id].insert(model.entities.get(effect.entity).id);
  return touched;
}

// The warning of a rule's run that says why verify may break the rule where
// the model does not: one that names where the module allows more than the
// model, and names what the rule reaches: an entity or use case the rule,
// as written, names, or a use case that changes such an entity, or an
// entity such a use case also works on (its steps are the rule's). Empty
// where none does: any other warning of the model says nothing of it.
std::string explanation(const std::string& rule, const std::vector<std::string>& warnings, const ModelRun& run) {
  std::set<std::string> reach;
  for (const std::string& entity : run.entities)
    if (has_word(rule, entity)) reach.insert(entity);
  std::set<std::string> named = reach;
  for (const auto& [usecase, entities] : run.touches) {
    const bool changes = std::any_of(entities.begin(), entities.end(),
                                     [&](const std::string& entity) { return named.count(entity) != 0; });
    if (!changes && !has_word(rule, usecase)) continue;
    reach.insert(usecase);
    reach.insert(entities.begin(), entities.end());
  }
  for (const std::string& warning : warnings) {
    if (!is_approximation(warning)) continue;
    if (std::any_of(reach.begin(), reach.end(), [&](const std::string& name) { return has_word(warning, name); }))
      return warning;
  }
  return "";
}


bool has_finding(const StatePatternResult& result, StateFindingKind kind, const std::vector<std::string>& texts) {
  return std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [&](const StateFinding& f) {
    return f.kind == kind && f.texts.size() >= texts.size() && std::equal(texts.begin(), texts.end(), f.texts.begin());
  });
}

const StatePatternResult& result_of(const Model& model, const std::vector<StatePatternResult>& results,
                                    EntityKey entity) {
  const std::string& id = model.entities.get(entity).id;
  for (const StatePatternResult& result : results)
    if (result.entity_id == id) return result;
  ADD_FAILURE() << "no result for " << id;
  return results.front();
}

// The rules of the model with the verdict of the state analysis, named as
// the TLA+ export names their definitions.
std::vector<RuleCheck> state_verdicts(const Model& model, const std::vector<StatePatternResult>& results) {
  std::vector<RuleCheck> rules;
  std::map<std::pair<std::string, EntityKey>, size_t> counters;
  auto name = [&](std::string_view prefix, EntityKey entity) {
    const size_t n = counters[{std::string(prefix), entity}]++;
    return sanitize_tla_ident(fmt::format("{}_{}_{}", prefix, model.entities.get(entity).id, n));
  };
  auto verdict = [](bool breaks) { return breaks ? Verdict::Breaks : Verdict::Holds; };
  for (const InvariantRule& rule : model.invariant_rules) {
    const std::string when = condition_pair_texts(rule.when_atoms, rule.when_comparisons);
    const std::string then = condition_pair_texts(rule.then_atoms, rule.then_comparisons);
    rules.push_back({name("Inv", rule.entity),
                     verdict(has_finding(result_of(model, results, rule.entity), StateFindingKind::InvariantViolated,
                                         {when, then}))});
  }
  for (const EntityRule& rule : model.forbidden_rules)
    rules.push_back({name("Forbidden", rule.entity),
                     verdict(has_finding(result_of(model, results, rule.entity), StateFindingKind::ForbiddenReached,
                                         {condition_pair_texts(rule.condition.atoms, rule.condition.comparisons)}))});
  for (const EntityRule& rule : model.required_rules)
    rules.push_back({name("Required", rule.entity),
                     verdict(has_finding(result_of(model, results, rule.entity), StateFindingKind::RequiredMissing,
                                         {condition_pair_texts(rule.condition.atoms, rule.condition.comparisons)}))});
  for (size_t k = 0; k < model.multi_entity_forbidden.size(); ++k) {
    const MultiEntityForbidden& rule = model.multi_entity_forbidden[k];
    const std::string entities = entity_names_text(model, rule.entities);
    const std::string condition = condition_text(model, rule.condition);
    const StatePatternResult& result = result_of(model, results, rule.entities.front());
    Verdict v = Verdict::Holds;
    if (has_finding(result, StateFindingKind::MultiEntityForbiddenReached, {entities, condition}))
      v = Verdict::Breaks;
    else if (has_finding(result, StateFindingKind::MultiEntityNotEvaluated,
                         {entities, fmt::format("forbidden({})", condition)}))
      v = Verdict::NotEvaluated;
    rules.push_back({fmt::format("CrossForbidden_{}", k), v});
  }
  for (size_t k = 0; k < model.multi_entity_invariants.size(); ++k) {
    const MultiEntityInvariant& rule = model.multi_entity_invariants[k];
    const std::string entities = entity_names_text(model, rule.entities);
    const std::string when = condition_text(model, rule.when), then = condition_text(model, rule.then);
    const StatePatternResult& result = result_of(model, results, rule.entities.front());
    Verdict v = Verdict::Holds;
    if (has_finding(result, StateFindingKind::MultiEntityInvariantViolated, {entities, when, then}))
      v = Verdict::Breaks;
    else if (has_finding(result, StateFindingKind::MultiEntityNotEvaluated,
                         {entities, fmt::format("multi_entity invariant when ({}) then ({})", when, then)}))
      v = Verdict::NotEvaluated;
    rules.push_back({fmt::format("CrossInvariant_{}", k), v});
  }
  return rules;
}

// The TLA+ definition a rule of the explorer is checked by; empty for a
// property or after(...) assertion, which the configuration names.
std::string definition_of(const testing::PlainRule& rule) {
  using Kind = testing::PlainRuleKind;
  switch (rule.kind) {
    case Kind::Forbidden: return sanitize_tla_ident(fmt::format("Forbidden_{}_{}", rule.entity, rule.index));
    case Kind::Required: return sanitize_tla_ident(fmt::format("Required_{}_{}", rule.entity, rule.index));
    case Kind::Invariant: return sanitize_tla_ident(fmt::format("Inv_{}_{}", rule.entity, rule.index));
    case Kind::Exclusive: return sanitize_tla_ident(fmt::format("Exclusive_{}_{}", rule.entity, rule.index));
    case Kind::CrossForbidden: return fmt::format("CrossForbidden_{}", rule.index);
    case Kind::CrossInvariant: return fmt::format("CrossInvariant_{}", rule.index);
    case Kind::Quantifier: return fmt::format("Quantifier_{}", rule.index);
    case Kind::Always:
    case Kind::Eventually:
    case Kind::LeadsTo:
    case Kind::After: break;
  }
  return "";
}

bool is_temporal(const testing::PlainRule& rule) {
  using Kind = testing::PlainRuleKind;
  return rule.kind == Kind::Always || rule.kind == Kind::Eventually || rule.kind == Kind::LeadsTo;
}

// The name a property or assertion asks for; the export may give it a
// suffix where the name is taken.
std::string requested_name(const testing::PlainRule& rule) {
  if (rule.kind == testing::PlainRuleKind::After)
    return sanitize_tla_ident(fmt::format("AfterAssert_{}_{}", rule.entity, rule.index));
  return sanitize_tla_ident(rule.entity);
}

bool named_for(std::string_view name, std::string_view requested) {
  if (name == requested) return true;
  if (!name.starts_with(requested) || name.size() < requested.size() + 2 || name[requested.size()] != '_')
    return false;
  const std::string_view suffix = name.substr(requested.size() + 1);
  return std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The explorer's verdicts, into the rules states judged, or as rules of
// their own. The configuration names the properties, then the after(...)
// assertions, each in model order, as PROPERTY lines: each is matched to the
// explorer's rule at its place and must carry that rule's name, so that a
// property named in some other way fails here instead of going unjudged.
// Returns what did not match; nothing is matched on a refused export, which
// may leave properties out.
std::string add_plain_verdicts(const std::string& text, const std::string& cfg, bool refused,
                               std::vector<RuleCheck>& rules) {
  std::vector<std::string> named;
  for (size_t at = 0; at < cfg.size();) {
    const size_t end = std::min(cfg.find('\n', at), cfg.size());
    if (std::string_view(cfg).substr(at, end - at).starts_with("PROPERTY "))
      named.push_back(cfg.substr(at + 9, end - at - 9));
    at = end + 1;
  }
  const testing::PlainExploration explored = testing::explore_plain_meaning(text);
  std::vector<const testing::PlainRule*> ordered;  // the properties, then the assertions
  for (const bool after : {false, true})
    for (const testing::PlainRule& rule : explored.rules)
      if ((after && rule.kind == testing::PlainRuleKind::After) || (!after && is_temporal(rule)))
        ordered.push_back(&rule);
  // An assertion that asks nothing (its use case's runs are on no row of
  // what it speaks of) gets no property, and holds.
  std::erase_if(ordered, [&](const testing::PlainRule* rule) {
    return rule->kind == testing::PlainRuleKind::After && rule->verdict == testing::PlainVerdict::Holds &&
           std::none_of(named.begin(), named.end(),
                        [&](const std::string& name) { return named_for(name, requested_name(*rule)); });
  });
  // Where the explorer cannot read the model it may have left out a
  // statement; its rules then carry no verdict to compare.
  const bool matched = !refused && explored.unsupported.empty();
  std::string mismatch;
  if (matched && ordered.size() != named.size())
    mismatch = fmt::format("the configuration names {} properties and assertions, the model has {}\n", named.size(),
                           ordered.size());
  std::map<const testing::PlainRule*, std::string> by_place;
  for (size_t k = 0; matched && mismatch.empty() && k < ordered.size(); ++k) {
    if (!named_for(named[k], requested_name(*ordered[k])))
      mismatch += fmt::format("PROPERTY {} stands where the configuration should name {}\n", named[k],
                              ordered[k]->text);
    by_place[ordered[k]] = named[k];
  }
  if (!mismatch.empty()) by_place.clear();
  for (const testing::PlainRule& rule : explored.rules) {
    std::string definition = definition_of(rule);
    if (definition.empty() && by_place.count(&rule)) definition = by_place[&rule];
    if (definition.empty()) continue;
    auto it = std::find_if(rules.begin(), rules.end(), [&](const RuleCheck& r) { return r.definition == definition; });
    if (it == rules.end()) {
      rules.push_back({definition, Verdict::NotEvaluated, Verdict::Holds, false, Verdict::NotEvaluated, ""});
      it = rules.end() - 1;
    }
    it->liveness =
        rule.kind == testing::PlainRuleKind::Eventually || rule.kind == testing::PlainRuleKind::LeadsTo;
    it->plain = rule.verdict == testing::PlainVerdict::Violated ? Verdict::Breaks
                : rule.verdict == testing::PlainVerdict::Holds  ? Verdict::Holds
                                                                : Verdict::NotEvaluated;
    it->witness = fmt::format("{}\n    {}", rule.text, rule.witness);
    it->text = rule.text;
  }
  return mismatch;
}

// A rule the explorer finds broken is one verify must not call OK.
bool is_false_ok(const RuleCheck& rule) { return rule.plain == Verdict::Breaks && rule.verify == Verdict::Holds; }

void expect_no_false_ok(const std::string& name, const RuleCheck& rule, const std::string& text) {
  EXPECT_FALSE(is_false_ok(rule)) << name << ": " << rule.definition << ": verify says it holds, the model breaks it:\n  "
                               << rule.witness << (text.empty() ? "" : "\n" + text);
}

// A rule verify finds broken where the explorer finds no run that breaks
// it, and no warning of its run names why: a counterexample of no run of
// the model, wrong as a false OK is.
bool is_unexplained_break(const RuleCheck& rule) {
  return rule.plain == Verdict::Holds && rule.verify == Verdict::Breaks && rule.explained_by.empty();
}

void expect_no_unexplained_break(const std::string& name, const RuleCheck& rule, const std::string& text) {
  EXPECT_FALSE(is_unexplained_break(rule))
      << name << ": " << rule.definition << ": verify finds it broken, the model holds it, and no warning of its "
      << "run names why:\n  " << rule.text << (text.empty() ? "" : "\n" + text);
}

// The models: each distinct fixture of the `states` cases that builds
// without an error, then the models of this test, in path order.
std::vector<fs::path> model_files() {
  std::vector<fs::path> files;
  for (const fs::path& root : {kSourceDir / "tests" / "cases" / "states", kSourceDir / "tests" / "tla_differential"}) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.path().extension() == ".trov") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// The integer variables of a module that no assignment action moves.
std::set<std::string> integers_only_effects_set(const std::string& module) {
  std::set<std::string> integers;
  const std::regex typed("\n  /\\\\ (\\w+) \\\\in (\\[\\w+ -> )?IntRange");
  for (auto it = std::sregex_iterator(module.begin(), module.end(), typed); it != std::sregex_iterator(); ++it)
    if (module.find("\nAssign_" + (*it)[1].str() + " ==") == std::string::npos) integers.insert((*it)[1].str());
  return integers;
}

// The variables of the columns the comparison effects of a model compare.
std::set<std::string> integers_effects_compare(const Model& model) {
  std::set<std::string> variables;
  for (const ComparisonEffect& effect : model.comparison_effects) {
    const std::string entity = sanitize_tla_ident(model.entities.get(effect.entity).id);
    variables.insert(entity + "_" + sanitize_tla_ident(effect.proposition.column));
    if (const auto* column = std::get_if<ComparisonRhs::Column>(&effect.proposition.rhs.value))
      variables.insert(entity + "_" + sanitize_tla_ident(column->name));
  }
  return variables;
}

// The verdicts TLC printed for each run of a model, into the model's rules;
// false, with a failure, when TLC did not complete or a module breaks its
// own TypeOK.
bool read_tlc_verdicts(ModelRun& run) {
  bool read = true;
  for (const DifferentialRun& tlc : run.tlc_runs) {
    const std::string where = run.text.empty() ? "" : "\n" + run.text;
    if (!tlc.tlc) {
      ADD_FAILURE() << run.name << ": TLC did not start on " << tlc.module_name;
      read = false;
      continue;
    }
    if (tlc.tlc->timed_out) {
      ADD_FAILURE() << run.name << ": TLC took longer than " << kTlcTimeLimit.count() / 1000 << " s on "
                    << tlc.module_name << ": too large a model for this test" << where;
      read = false;
      continue;
    }
    const std::string output = tlc.tlc->out + tlc.tlc->err;
    // A property broken over a run is found after every state was (TLC
    // counts the branches of some properties: "Checking 2 branches of
    // temporal properties ...").
    const bool run_broken = !tlc.liveness.empty() &&
                            output.find("Temporal properties were violated") != std::string::npos &&
                            output.find("temporal properties for the complete state space") != std::string::npos;
    if (!run_broken && (output.find("Model checking completed") == std::string::npos || tlc.tlc->status != 0)) {
      ADD_FAILURE() << run.name << ": " << tlc.module_name << " breaks its own TypeOK, or TLC failed\n"
                    << output << where;
      read = false;
      continue;
    }
    // TLC prints a line for every state that breaks a rule: many, on some
    // models. A plain search reads them in time where a regex does not.
    std::set<std::string> violated;
    const std::string_view marker = "\"violated ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
      const size_t start = at + marker.size(), end = output.find('"', start);
      if (end != std::string::npos) violated.insert(output.substr(start, end - start));
    }
    if (run_broken) violated.insert(tlc.liveness);
    for (RuleCheck& rule : run.rules)
      if (std::find(tlc.definitions.begin(), tlc.definitions.end(), rule.definition) != tlc.definitions.end()) {
        rule.verify = violated.count(rule.definition) ? Verdict::Breaks : Verdict::Holds;
        if (rule.verify == Verdict::Breaks && rule.plain == Verdict::Holds)
          rule.explained_by = explanation(rule.text, tlc.warnings, run);
      }
  }
  return read;
}

class TlaDifferential : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::error_code ec;
    if (fs::exists(kTlaTools / "tlc", ec)) return;
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "the TLA+ tools are missing at " << kTlaTools;
    GTEST_SKIP() << "skipped: the TLA+ tools are missing at " << kTlaTools;
  }

  // Builds the model, derives the state verdicts and writes the module with
  // a configuration that checks TypeOK and each rule on its own; none when
  // the model does not build or has no rule.
  std::optional<ModelRun> prepare(const std::string& name, const std::string& text, std::set<std::string>& seen) {
    if (!seen.insert(text).second) return std::nullopt;
    testing::BuiltModel built = testing::build_text(text);
    if (built.diagnostics.find("error:") != std::string::npos) {
      unbuilt_.push_back(name + "\n" + built.diagnostics + text);
      return std::nullopt;
    }
    const Model& model = built.build.model;
    ModelRun run;
    run.name = name;
    run.text = text;
    run.rules = state_verdicts(model, analyze_state_patterns(model, {}, 256));
    // The module verify hands TLC: only what the rules and properties read.
    // With TROVLET_SYMMETRY_ABOVE=0, its symmetric form where it has one.
    TlaEmitter emitter{.only_cone = true};
    const Result<std::optional<double>> symmetric_above = symmetric_above_from_environment();
    EXPECT_TRUE(symmetric_above.ok());
    if (symmetric_above.ok() && symmetric_above.value()) emitter.symmetric_above = *symmetric_above.value();
    const TlaExport exported = emit_tla(emitter, model, EmitOptions{}, "Differential");
    for (const std::string& warning : exported.warnings)
      if (is_fatal_tla_warning(warning)) run.fatal.push_back(warning);
    const std::string mismatch = add_plain_verdicts(text, exported.cfg, !run.fatal.empty(), run.rules);
    EXPECT_EQ(mismatch, "") << name << ": the properties are not where the test looks for them\n"
                            << exported.cfg << text;
    if (run.rules.empty()) return std::nullopt;

    run.approximated = names_an_approximation(exported.warnings);
    for (EntityKey key : model.entities.keys()) run.entities.insert(model.entities.get(key).id);
    run.touches = entities_touched(model);
    if (!run.fatal.empty()) {
      for (RuleCheck& rule : run.rules) rule.verify = Verdict::Refused;
      return run;
    }
    // Each rule is checked on the run verify checks it on.
    std::set<std::string> placed;
    for (const TlaRunExport& part : exported.runs) {
      std::vector<const RuleCheck*> checked;
      for (const RuleCheck& rule : run.rules)
        if (std::any_of(part.checks.begin(), part.checks.end(),
                        [&](const TlaCheckName& check) { return check.name == rule.definition; }))
          checked.push_back(&rule);
      if (checked.empty()) continue;
      // TLC names no property it finds broken over a run: one such property
      // per run is judged, and a run with several has none judged.
      if (std::count_if(checked.begin(), checked.end(), [](const RuleCheck* rule) { return rule->liveness; }) > 1)
        std::erase_if(checked, [](const RuleCheck* rule) { return rule->liveness; });
      for (const RuleCheck* rule : checked) placed.insert(rule->definition);
      const fs::path directory = dir_ / fmt::format("{}-{}", seen.size(), run.tlc_runs.size());
      run.tlc_runs.push_back(check_run(model, part, checked, directory, run));
    }
    std::erase_if(run.rules, [&](const RuleCheck& rule) {
      // A property no run judges, beside another of its run.
      if (rule.liveness && !placed.count(rule.definition)) return true;
      EXPECT_TRUE(placed.count(rule.definition)) << run.name << ": no run of the export checks " << rule.definition;
      return false;
    });
    if (run.rules.empty()) return std::nullopt;
    return run;
  }

  // The module of one run of the export, with a configuration that checks
  // TypeOK and reports each of `rules` on its own, written into `directory`.
  DifferentialRun check_run(const Model& model, const TlaRunExport& part, const std::vector<const RuleCheck*>& rules,
                   const fs::path& directory, ModelRun& run) {
    const std::string& module = part.module;
    DifferentialRun tlc{directory, part.module_name, {}, {}, "", "", std::nullopt};
    for (const RuleCheck* rule : rules) tlc.definitions.push_back(rule->definition);
    constexpr std::string_view kWarning = "\n\\* WARNING: ";
    for (size_t at = module.find(kWarning); at != std::string::npos; at = module.find(kWarning, at + 1)) {
      const size_t start = at + kWarning.size();
      tlc.warnings.push_back(module.substr(start, module.find('\n', start) - start));
    }
    std::string report = fmt::format("---- MODULE {0}Check ----\nEXTENDS {0}\nDifferentialTlc == INSTANCE TLC\n"
                                     "DifferentialReport ==\n  /\\ TRUE\n",
                                     part.module_name);
    const std::set<std::string> set_integers = integers_only_effects_set(module);
    const std::set<std::string> compared_integers = integers_effects_compare(model);
    size_t registers = 0;
    std::string clear;  // what sets every register to 0 before TLC starts
    // An after(...) assertion is a property of steps, [][F]_vars: a step
    // breaks it when it changes something and F does not hold.
    std::string steps = "DifferentialSteps ==\n  /\\ TRUE\n";
    // Register k notes that rule k was printed: once is enough, where a
    // line per breaking state may fill the memory of this process.
    auto report_broken = [&](std::string& into, const std::string& broken, const std::string& definition) {
      const size_t k = ++registers;
      into += fmt::format(
          "  /\\ (({0} /\\ DifferentialTlc!TLCGet({1}) = 0) =>\n"
          "        (DifferentialTlc!PrintT(\"violated {2}\") /\\ DifferentialTlc!TLCSet({1}, 1)))\n",
          broken, k, definition);
      clear += fmt::format(" /\\ DifferentialTlc!TLCSet({}, 0)", k);
    };
    for (const RuleCheck* checked : rules) {
      const RuleCheck& rule = *checked;
      if (rule.liveness) {
        tlc.liveness = tlc.liveness_property = rule.definition;
        // A property over rows deleted and made again is K /\ M, K an action
        // property ([][F]_vars: no row deleted while it waits, and, where a
        // run deletes a row and makes one in its slot, []R: no such run on
        // a row that waits) that would stop TLC before every rule is
        // reported: K is reported as a step and a state, and TLC checks M
        // alone.
        const std::string head = "\n" + rule.definition + " == ";
        const size_t at = module.find(head);
        if (at != std::string::npos) {
          const size_t start = at + head.size();
          const std::string body = module.substr(start, module.find('\n', start) - start);
          const size_t and_at = body.find(" /\\ ");
          const std::string kept = body.substr(0, and_at);
          const std::string met = and_at == std::string::npos ? "" : body.substr(and_at + 4);
          const std::string kept_head = "\n" + kept + " == [][";
          const size_t kept_at = module.find(kept_head);
          if (!met.empty() && kept_at != std::string::npos) {
            const size_t from = kept_at + kept_head.size();
            const size_t end = module.find("]_vars", from);
            const std::string formula = module.substr(from, end - from);
            report_broken(steps, fmt::format("~(({}) \\/ UNCHANGED vars)", formula), rule.definition);
            const std::string rest = module.substr(end + 6, module.find('\n', end) - end - 6);
            if (rest.starts_with(" /\\ []")) report_broken(report, "~" + rest.substr(6), rule.definition);
            tlc.liveness_property = met;
          }
        }
        continue;
      }
      // An after(...) assertion, F_steps /\ []F_idle where F_steps is
      // [][F]_vars, is broken by a step that changes something where F does
      // not hold, and by a state where F_idle does not (a run of its use
      // case there may change nothing); an always(...) property, [](F), by
      // a state where F does not hold, as a rule is.
      bool temporal = false;
      if (module.find("\n" + rule.definition + "_idle == ") != std::string::npos) {
        report_broken(report, fmt::format("~{}_idle", rule.definition), rule.definition);
        // Of a use case no step is a run of, the assertion is its idle part
        // alone: []F_idle.
        temporal = module.find("\n" + rule.definition + " == []" + rule.definition + "_idle\n") != std::string::npos;
      }
      // The action part of an after(...) assertion is a definition of its own.
      const std::string action_part = module.find("\n" + rule.definition + "_steps == ") != std::string::npos
                                          ? rule.definition + "_steps"
                                          : rule.definition;
      for (const auto& [head, tail] : {std::pair{" == [][", "]_vars"}, std::pair{" == [](", ")\n"}}) {
        const std::string& defined = std::string_view(head) == " == [][" ? action_part : rule.definition;
        const size_t at = module.find("\n" + defined + head);
        if (at == std::string::npos) continue;
        temporal = true;
        const size_t start = at + 1 + defined.size() + std::string_view(head).size();
        const std::string formula = module.substr(start, module.find(tail, start) - start);
        if (std::string_view(head) == " == [][")
          report_broken(steps, fmt::format("~(({}) \\/ UNCHANGED vars)", formula), rule.definition);
        else
          report_broken(report, fmt::format("~({})", formula), rule.definition);
      }
      if (temporal) continue;
      const size_t at = module.find("\n" + rule.definition + " == ");
      EXPECT_NE(at, std::string::npos) << run.name << ": the module defines no " << rule.definition << "\n" << module;
      if (at == std::string::npos) continue;
      const std::string body = module.substr(at, module.find('\n', at + 1) - at);
      for (const std::string& variable : set_integers)
        if (std::regex_search(body, std::regex("\\b" + variable + "\\b")))
          run.over_set_integers.insert(rule.definition);
      for (const std::string& variable : compared_integers)
        if (std::regex_search(body, std::regex("\\b" + variable + "\\b")))
          run.over_compared_integers.insert(rule.definition);
      report_broken(report, "~" + rule.definition, rule.definition);
    }
    report += steps + "ASSUME TRUE" + clear + "\n====\n";
    fs::create_directories(directory);
    EXPECT_TRUE(write_file_atomic(directory / (part.module_name + ".tla"), module).ok());
    // The symmetric form has the module's definitions; the check extends it
    // in the module's place, and TLC takes its rows as model values.
    std::string rows_alike;
    if (const std::optional<TlaSymmetricRun>& symmetric = part.symmetric) {
      EXPECT_TRUE(symmetric->cfg.starts_with(part.cfg)) << symmetric->cfg;
      rows_alike = symmetric->cfg.substr(part.cfg.size());
      EXPECT_TRUE(write_file_atomic(directory / (symmetric->module_name + ".tla"), symmetric->module).ok());
      report.replace(report.find("EXTENDS " + part.module_name + "\n"), part.module_name.size() + 9,
                     "EXTENDS " + symmetric->module_name + "\n");
    }
    EXPECT_TRUE(write_file_atomic(directory / (part.module_name + "Check.tla"), report).ok());
    EXPECT_TRUE(write_file_atomic(directory / (part.module_name + "Check.cfg"),
                                  "SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\nINVARIANT TypeOK\n"
                                  "CONSTRAINT DifferentialReport\nACTION_CONSTRAINT DifferentialSteps\n" +
                                      (tlc.liveness.empty() ? "" : "PROPERTY " + tlc.liveness_property + "\n") +
                                      rows_alike)
                    .ok());
    return tlc;
  }

  // One TLC per run of each model that exported, a few at once: each is a
  // Java process that takes seconds to start, and keeps to a small heap.
  static void run_tlc(std::vector<ModelRun>& runs, size_t at_once) {
    std::vector<DifferentialRun*> each;
    for (ModelRun& run : runs)
      for (DifferentialRun& tlc : run.tlc_runs) each.push_back(&tlc);
    run_parallel(
        each.size(),
        [&](size_t i) {
          DifferentialRun& tlc = *each[i];
          ProcessRequest request;
          request.program = kTlaTools / "tlc";
          // No trace-exploration module: TLC would parse its trace modules for
          // it at every start.
          request.args = {"-workers", "1", "-noGenerateSpecTE", "-metadir", (tlc.directory / "states").string(),
                          "-config", tlc.module_name + "Check.cfg", tlc.module_name + "Check.tla"};
          // The runs are checked once every state is found, so that a broken
          // property does not stop TLC before the report of each rule.
          if (!tlc.liveness.empty()) request.args.insert(request.args.begin(), {"-lncheck", "final"});
          request.cwd = tlc.directory;
          // The JVM's quick compiler alone: a third less processor time on
          // these modules, and no slower on the largest of them.
          request.env = {tlc_java_options("-Xmx512m -XX:TieredStopAtLevel=1")};
          // Far beyond what any model of the tests takes; a random model can
          // be too large to finish.
          request.time_limit = kTlcTimeLimit;
          Result<ProcessOutput> output = run_process(request);
          if (output.ok()) tlc.tlc = std::move(*output);
        },
        at_once);
  }

  std::vector<std::string> unbuilt_;  // models that did not build, with their errors
};

TEST_F(TlaDifferential, VerifyAgreesWithStates) {
  std::vector<ModelRun> runs;
  std::set<std::string> seen;
  for (const fs::path& file : model_files()) {
    Result<std::string> text = read_file(file);
    ASSERT_TRUE(text.ok()) << file;
    if (std::optional<ModelRun> run = prepare(file.filename().string(), *text, seen)) {
      run->file = file;
      runs.push_back(std::move(*run));
    }
  }
  ASSERT_FALSE(runs.empty());
  run_tlc(runs, tool_runs_at_once());

  std::set<std::pair<std::string, std::string>> diverged;
  for (ModelRun& run : runs) {
    if (run.fatal.empty() && !read_tlc_verdicts(run)) continue;
    for (const RuleCheck& rule : run.rules) {
      expect_no_false_ok(run.file.lexically_relative(kSourceDir).string(), rule, "");
      expect_no_unexplained_break(run.file.lexically_relative(kSourceDir).string(), rule, "");
      if (!rule.by_states || rule.states == rule.verify) continue;
      const auto known = std::find_if(std::begin(kDivergences), std::end(kDivergences), [&](const Divergence& d) {
        return run.name == d.model && rule.definition == d.definition;
      });
      if (known != std::end(kDivergences)) {
        diverged.insert({run.name, rule.definition});
        continue;
      }
      ADD_FAILURE() << run.file.lexically_relative(kSourceDir).string() << ": " << rule.definition
                    << ": states says it " << verdict_text(rule.states) << ", verify says it "
                    << verdict_text(rule.verify)
                    << (run.fatal.empty() ? "" : "\n  " + fmt::format("{}", fmt::join(run.fatal, "\n  ")));
    }
  }
  size_t rules = 0;
  for (const ModelRun& run : runs) rules += run.rules.size();
  std::cout << "tla differential: " << rules << " rules of " << runs.size() << " models compared, "
            << diverged.size() << " named divergences\n";
  for (const Divergence& d : kDivergences)
    EXPECT_TRUE(diverged.count({d.model, d.definition}))
        << d.model << ": " << d.definition << " is listed as diverging (" << d.reason << ") but agrees now";
}

// The shapes of random models compared: TROVLET_TLA_SHAPES names some of
// "sharp" (sharp and loose), "wide", "broad" and "compound"; without it, all.
bool shape_asked(std::string_view word) {
  const char* text = std::getenv("TROVLET_TLA_SHAPES");
  return !text || std::string_view(text).find(word) != std::string_view::npos;
}

// The seeds of the random models: TROVLET_TLA_RANDOM="N" takes 1..N, "A-B"
// takes A..B, and a list of those joined by commas ("3,10-12") each;
// without it, a few fixed ones.
template <size_t N>
std::vector<uint64_t> random_seeds(const std::array<uint64_t, N>& ci) {
  const char* text = std::getenv("TROVLET_TLA_RANDOM");
  if (!text) return {ci.begin(), ci.end()};
  const std::string list = text;
  std::vector<uint64_t> seeds;
  for (size_t at = 0; at <= list.size();) {
    const size_t end = std::min(list.find(',', at), list.size());
    const std::string spec = list.substr(at, end - at);
    at = end + 1;
    const size_t dash = spec.find('-');
    uint64_t first = 1, last = 0;
    if (dash == std::string::npos && list.find(',') == std::string::npos) {
      last = std::stoull(spec);
    } else if (dash == std::string::npos) {
      first = last = std::stoull(spec);
    } else {
      first = std::stoull(spec.substr(0, dash));
      last = std::stoull(spec.substr(dash + 1));
    }
    for (uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
  }
  return seeds;
}

// A break verify finds and the explorer does not is let off only by a
// warning of where the module allows more, on what the rule reaches: the
// entities and use cases it names, the use cases that change those, and
// what such a use case also works on; never by a warning of something else.
TEST(TlaDifferentialExplanations, NameWhatTheRuleReaches) {
  ModelRun run;
  run.entities = {"Job", "Card", "Tag", "Crew"};
  run.touches = {{"Start", {"Job", "Card"}}, {"Label", {"Tag"}}, {"Hire", {"Crew"}}};
  const std::string job_starts = "Job: status may start as any of \"a\", \"b\": the lifecycle's initial states";
  const std::string card_starts = "Card: status may start as any of \"a\", \"b\": the lifecycle's initial states";
  const std::string tag_sets = "Tag: usecase Label sets kind beside its transitions; the module lets it do so from any";
  const std::string hire_open =
      "usecase Hire moves Crew in one run; where no row of Crew can take its transitions, the model leaves open "
      "whether it runs";
  const std::string job_ties = "usecase Start makes a row of Job and moves a row of Card in one run; the model does "
                               "not tie the two rows";
  const std::string job_wins = "Job: usecase Start sets n to 9 and drives `n <= 3` true on it; the model does not "
                               "say which wins, so it lets n end as either, 9 or a value for which it comes out as "
                               "driven, and a counterexample through it may be one the model does not allow";
  struct Case {
    const char* rule;
    std::vector<std::string> warnings;
    std::string explained_by;
  };
  const Case cases[] = {
      {"forbidden(Job, status == a)", {tag_sets, job_starts}, job_starts},
      // Start moves cards beside jobs: where a card may start is the rule's.
      {"forbidden(Job, status == a)", {card_starts}, card_starts},
      {"forbidden(Job, status == a)", {tag_sets, hire_open}, ""},
      // A warning that names no approximation explains nothing.
      {"forbidden(Job, status == a)", {job_ties}, ""},
      {"when(Crew, status == a).has(Crew)", {hire_open, job_starts}, hire_open},
      {"after(Label).assert(Tag.kind == x)", {tag_sets}, tag_sets},
      // A value set beside a comparison driven against it: either may win.
      {"forbidden(Job, n < 2)", {job_wins}, job_wins},
      {"forbidden(Card, status == a)", {job_wins}, job_wins},
      {"forbidden(Tag, kind == x)", {job_wins}, ""},
      // A name is a word of its own: Jobs is not Job.
      {"forbidden(Job, status == a)", {"Jobs: status may start as any of \"a\""}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(explanation(c.rule, c.warnings, run), c.explained_by) << c.rule;
}

// Each shape keeps to its bounds (tla_random_model.h), whatever the seed:
// what keeps every model within the explorer's reach and TLC's time limit.
// Only the generator runs here, not TLC.
TEST(TlaRandomModels, KeepToTheirBounds) {
  using Shape = testing::RandomShape;
  for (const auto& [shape, word] : {std::pair{Shape::Sharp, "sharp"}, std::pair{Shape::Loose, "loose"},
                                    std::pair{Shape::Wide, "wide"}, std::pair{Shape::Broad, "broad"},
                                    std::pair{Shape::Compound, "compound"}, std::pair{Shape::Related, "related"}}) {
    const testing::RandomBounds bounds = testing::random_bounds(shape);
    for (uint64_t seed = 1; seed <= 100; ++seed) {
      const std::string text = testing::random_model(seed, shape);
      testing::BuiltModel built = testing::build_text(text);
      const Model& model = built.build.model;
      const std::string name = fmt::format("seed {} ({})", seed, word);
      EXPECT_EQ(built.diagnostics.find("error:"), std::string::npos) << name << ": the model does not build\n" << text;
      EXPECT_LE(model.entities.size(), bounds.entities) << name << "\n" << text;
      for (auto [key, entity] : model.entities) {
        const size_t columns = static_cast<size_t>(std::count_if(
            entity.columns.begin(), entity.columns.end(), [](const ColumnDef& c) { return !c.is_pk && !c.is_fk; }));
        EXPECT_LE(columns, bounds.columns) << name << ": " << entity.id << "\n" << text;
        for (const ColumnDef& column : entity.columns)
          EXPECT_LE(column.column_type.variants.size(), bounds.variants) << name << ": " << column.name << "\n" << text;
      }
      EXPECT_LE(model.usecases.size(), bounds.usecases) << name << "\n" << text;
      const size_t rules = model.forbidden_rules.size() + model.required_rules.size() + model.invariant_rules.size() +
                           model.exclusive_rules.size() + model.multi_entity_forbidden.size() +
                           model.multi_entity_invariants.size() + model.quantified_constraints.size() +
                           model.after_assertions.size() + model.temporal_properties.size();
      EXPECT_LE(rules, bounds.rules) << name << "\n" << text;
    }
  }
}

// Random small models: verify never says OK where states or the explorer
// finds a rule broken, never writes a module TLC rejects or whose TypeOK
// breaks, and, on a sharp model (one without what the two read apart by
// design), finds no rule broken that states finds holding, unless a warning
// names where the module allows more than states reads. Where the explorer
// sides with verify against states, states is the one that reads the model
// apart from its plain meaning. A failure prints the model.
TEST_F(TlaDifferential, RandomModels) {
  std::vector<ModelRun> runs;
  std::set<std::string> seen;
  size_t generated = 0;
  for (uint64_t seed : shape_asked("sharp") ? random_seeds(kCiSeeds) : std::vector<uint64_t>{}) {
    const bool sharp = seed % 2 == 0;
    ++generated;
    if (std::optional<ModelRun> run =
            prepare(fmt::format("seed {} ({})", seed, sharp ? "sharp" : "loose"),
                    testing::random_model(seed, sharp ? testing::RandomShape::Sharp : testing::RandomShape::Loose),
                    seen)) {
      run->sharp = sharp;
      runs.push_back(std::move(*run));
    }
  }
  for (const auto& [shape, word, seeds] :
       {std::tuple{testing::RandomShape::Wide, "wide", random_seeds(kCiWideSeeds)},
        std::tuple{testing::RandomShape::Broad, "broad", random_seeds(kCiBroadSeeds)},
        std::tuple{testing::RandomShape::Compound, "compound", random_seeds(kCiCompoundSeeds)},
        std::tuple{testing::RandomShape::Related, "related", random_seeds(kCiRelatedSeeds)}}) {
    if (!shape_asked(word)) continue;
    for (uint64_t seed : seeds) {
      ++generated;
      if (std::optional<ModelRun> run =
              prepare(fmt::format("seed {} ({})", seed, word), testing::random_model(seed, shape), seen)) {
        run->wide = true;
        runs.push_back(std::move(*run));
      }
    }
  }
  // The generator writes only models check accepts.
  for (const std::string& model : unbuilt_) ADD_FAILURE() << "a generated model does not build: " << model;
  run_tlc(runs, tool_runs_at_once());

  size_t rules = 0, refused = 0, pessimistic = 0, exact = 0;
  // Broken only by verify where the explorer finds the rule holding: with
  // a warning naming where the module allows more, and without one.
  size_t spurious_named = 0, spurious_unnamed = 0;
  size_t states_apart = 0;  // states alone departs from the plain meaning
  std::map<Verdict, size_t> plain;  // the explorer's verdicts
  std::map<std::string, size_t> refusals;  // by warning code
  std::vector<std::string> allowed;        // the disagreements that do not fail, for a look
  for (ModelRun& run : runs) {
    rules += run.rules.size();
    if (!run.fatal.empty()) {
      ++refused;
      for (const std::string& warning : run.fatal) ++refusals[warning];
    } else if (!read_tlc_verdicts(run)) {
      continue;
    }
    for (const RuleCheck& rule : run.rules) {
      ++plain[rule.plain];
      if (is_unexplained_break(rule)) ++spurious_unnamed;
      if (rule.plain == Verdict::Holds && rule.verify == Verdict::Breaks && !rule.explained_by.empty()) {
        ++spurious_named;
        allowed.push_back(fmt::format("{}: {} broken only by verify; the explorer finds it holding, and a warning "
                                      "names why: {}",
                                      run.name, rule.definition, rule.explained_by));
      }
      // No exemption: an OK the explorer finds broken always fails, and so
      // does a break it finds no run of, unless a warning names why.
      expect_no_false_ok(run.name, rule, run.text);
      expect_no_unexplained_break(run.name, rule, run.text);
      if (!rule.by_states || run.wide) continue;
      bool false_ok = rule.states == Verdict::Breaks && rule.verify == Verdict::Holds;
      const bool spurious = rule.states == Verdict::Holds && rule.verify == Verdict::Breaks;
      const bool read_apart = !run.sharp || run.approximated || run.over_compared_integers.count(rule.definition);
      if (spurious && read_apart) {
        ++pessimistic;
        allowed.push_back(fmt::format("{}: {} broken only by verify", run.name, rule.definition));
      }
      if (false_ok && run.over_set_integers.count(rule.definition)) {
        ++exact;
        allowed.push_back(fmt::format("{}: {} broken only by states", run.name, rule.definition));
        false_ok = false;
      }
      // Where the explorer sides with verify, states is the one that reads
      // the model apart from its plain meaning.
      const bool plain_sides_with_verify =
          (false_ok && rule.plain == Verdict::Holds) || (spurious && rule.plain == Verdict::Breaks);
      if (plain_sides_with_verify && (false_ok || !read_apart)) {
        ++states_apart;
        allowed.push_back(fmt::format("{}: {}: states says it {}, verify and the explorer that it {}", run.name,
                                      rule.definition, verdict_text(rule.states), verdict_text(rule.verify)));
        continue;
      }
      if (false_ok || (spurious && !read_apart))
        ADD_FAILURE() << run.name << ": " << rule.definition << ": states says it " << verdict_text(rule.states)
                      << ", verify says it " << verdict_text(rule.verify) << "\n"
                      << run.text;
    }
  }
  std::cout << "tla random models: " << generated << " generated, " << unbuilt_.size() << " did not build, " << runs.size()
            << " compared (" << refused << " refused by the export), " << rules << " rules, " << pessimistic
            << " found broken only by verify on loose models, where a warning names why, or over integers "
               "comparison effects move, "
            << exact << " found broken only by states over integers only effects set; the explorer finds "
            << plain[Verdict::Breaks] << " broken, " << plain[Verdict::Holds] << " holding, "
            << plain[Verdict::NotEvaluated] << " beyond its reach; " << spurious_named + spurious_unnamed
            << " it finds holding are broken to verify, " << spurious_named
            << " of them where a warning of their run names why; states alone departs from the explorer on "
            << states_apart
            << "\n";
  for (const auto& [code, count] : refusals) std::cout << "  " << count << " " << code << "\n";
  for (const std::string& line : allowed) std::cout << "  " << line << "\n";
}

}  // namespace
}  // namespace trovlet
