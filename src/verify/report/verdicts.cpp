/*
 * Reduces the records of finished TLC runs to one result, a list of verdict lines and a hint on
 * what was left undecided. The lines and the hint both start from rule_verdicts, which merges the
 * checks of a rule into one entry; outcome_line then words that entry and NeverRanBeside may add a
 * clause to it. Entries hold indexes, not copies, so the runs and checks of the records must stand
 * at the same positions as those of the export. verify_result works from the records alone and
 * does not look at rules.
 */
#include "verify/report/verdicts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/path_name.h"
#include "support/terminal_text.h"
#include "verify/report/never_run.h"
#include "verify/report/rule_text.h"

namespace trovlet {

namespace {

// How much a verdict weighs where one rule has several checks: the first
// of these a check of it has is the rule's.
int weight(CheckOutcome outcome) {
  // Lower weighs more. ToolFailed and NoStart tie at 2, so between them the check met first stays
  // the rule's.
  switch (outcome) {
    case CheckOutcome::Broken: return 0;
    case CheckOutcome::TimedOut: return 1;
    case CheckOutcome::ToolFailed:
    case CheckOutcome::NoStart: return 2;
    case CheckOutcome::StoppedAt: return 3;
    case CheckOutcome::Ended: return 4;
    case CheckOutcome::Holds: return 5;
  }
  return 5;
}

// The verdict of one rule, after-assertion or property, as written.
struct RuleVerdict {
  std::optional<SourceSpan> span;
  size_t run = 0;
  size_t check = 0;  // the check whose verdict is the rule's
  // An after-assertion that asks nothing, which no run checks.
  const TlaAssertAskingNothing* asking_nothing = nullptr;
};

// The rules, after-assertions and properties, each with the verdict of
// its weightiest check, in the order they were written.
std::vector<RuleVerdict> rule_verdicts(const VerifyReport& report) {
  // Dereferenced without a test, so the records must be set before any of this is called.
  const std::vector<RunRecord>& runs = report.records->runs;
  std::vector<RuleVerdict> rules;
  // A rule of several checks (none has more today) gets one line.
  std::map<std::pair<uint8_t, uint32_t>, size_t> by_rule;
  for (size_t r = 0; r < runs.size(); ++r)
    for (size_t c = 0; c < runs[r].checks.size(); ++c) {
      const TlaCheckName& check = report.exported.runs[r].checks[c];
      if (check.rule) {
        // The index stored is the one the entry gets from the push_back below, so nothing may be
        // added to the list between the two.
        const auto [found, added] =
            by_rule.emplace(std::pair(static_cast<uint8_t>(check.rule->table), check.rule->index), rules.size());
        if (!added) {
          RuleVerdict& rule = rules[found->second];
          // Strictly less, so equal weights keep the earlier check: a TimedOut (1) replaces a
          // Holds (5), a second TimedOut changes nothing. The span of the first check is kept, and
          // with it the rule's place in the order.
          if (weight(runs[r].checks[c].outcome) < weight(runs[rule.run].checks[rule.check].outcome))
            rule = {rule.span, r, c};
          continue;
        }
      }
      // A check tied to no rule is never merged and gets an entry of its own.
      rules.push_back({rule_span(report.model, check), r, c});
    }
  // The zeros for run and check are fillers that may point at nothing, so asking_nothing has to be
  // tested before either is used as an index.
  for (const TlaAssertAskingNothing& assertion : report.exported.asserts_asking_nothing)
    rules.push_back({report.model.rule_spans.find(assertion.rule), 0, 0, &assertion});
  std::stable_sort(rules.begin(), rules.end(), [](const RuleVerdict& a, const RuleVerdict& b) {
    // Entries without a span go last. Two of them compare as equal, which keeps this a valid
    // ordering and, the sort being stable, leaves them as they were collected.
    if (!a.span || !b.span) return a.span.has_value() && !b.span.has_value();
    return std::pair(a.span->file, a.span->start) < std::pair(b.span->file, b.span->start);
  });
  return rules;
}

// The counterexample that ended the other runs.
std::string ended_by(const VerifyReport& report) {
  // A foreseen counterexample is not recorded as the first, and without a first there is no run to
  // name.
  if (!report.records->first_counterexample) return "a counterexample elsewhere";
  const size_t r = *report.records->first_counterexample;
  const RunRecord& record = report.records->runs[r];
  // Without a first broken check the run broke at something that is no check, so only its module
  // can be named.
  if (record.first_broken)
    return "the counterexample to " +
           rule_text(report.model, report.sources, report.exported.runs[r].checks[*record.first_broken]);
  return "the counterexample in " + display_path(report.files[r].own.module);
}

// Indexes the run and check of the entry, so it must not be given an after-assertion that asks
// nothing.
std::string outcome_line(const VerifyReport& report, const RuleVerdict& rule) {
  const CheckVerdict& verdict = report.records->runs[rule.run].checks[rule.check];
  const TlaCheckName& check = report.exported.runs[rule.run].checks[rule.check];
  const std::string text = rule_text(report.model, report.sources, check);
  switch (verdict.outcome) {
    case CheckOutcome::Holds: return "holds: " + text;
    case CheckOutcome::Broken:
      // An after-assertion a step of its use case contradicts: what that
      // step leaves is why.
      if (!check.contradicted_by.empty())
        return fmt::format("broken: {}: {}", text, terminal_text(check.contradicted_by));
      return "broken: " + text;
    case CheckOutcome::TimedOut: return fmt::format("no verdict in {} s: {}", report.time_limit.count(), text);
    case CheckOutcome::ToolFailed: return fmt::format("not decided: {}: TLC failed on its run", text);
    case CheckOutcome::NoStart:
      return fmt::format("not decided: {}: its run has no start state, so TLC checked no run of it", text);
    case CheckOutcome::StoppedAt:
      // Three cases, the most exact first: the check of the same run that broke, by its index;
      // else the name TLC gave for what is no check; else an empty name, where TLC gave none.
      if (verdict.stopped_at_check)
        return fmt::format(
            "not decided: {}: its run stopped at {}, broken first", text,
            rule_text(report.model, report.sources, report.exported.runs[rule.run].checks[*verdict.stopped_at_check]));
      if (!verdict.stopped_at.empty())
        return fmt::format("not decided: {}: its run stopped at {}, broken first", text,
                           terminal_text(verdict.stopped_at));
      return fmt::format("not decided: {}: its run stopped at a broken property TLC does not name", text);
    case CheckOutcome::Ended: return fmt::format("not decided: {}: {} ended its run", text, ended_by(report));
  }
  return text;
}

// The use cases that never ran in the TLC run that decided each rule that
// holds, read once per TLC run: none where what ran there is not known.
class NeverRanBeside {
 public:
  explicit NeverRanBeside(const VerifyReport& report) : report_(report) {}

  // "; usecase Discharge never ran in its run, ...", or nothing.
  std::string clause(const RuleVerdict& rule) {
    const RunRecord& record = report_.records->runs[rule.run];
    const CheckVerdict& verdict = record.checks[rule.check];
    // decided_by counts as an index only for a verdict a TLC run gave; the range test keeps the
    // lookup below within the record.
    if (verdict.outcome != CheckOutcome::Holds || verdict.decided_by >= record.tlc_runs.size()) return "";
    // Rules that one TLC run decided share this key, so its output is read once for all of them.
    const auto key = std::pair(rule.run, verdict.decided_by);
    auto found = read_.find(key);
    if (found == read_.end())
      found = read_.emplace(key, usecases_never_run_in(report_.exported.runs[rule.run],
                                                       record.tlc_runs[verdict.decided_by]))
                  .first;
    // An unknown answer is kept in the map as well, so it is not looked for again.
    if (!found->second || found->second->empty()) return "";
    const std::vector<std::string>& names = *found->second;
    // Joins the names with commas and the last with the given word: A, B, C become "A, B and C" in
    // the first half of the clause and "A, B or C" in the second. The list is not empty here,
    // which end() - 1 relies on.
    const auto listed = [&](std::string_view last_joint) {
      if (names.size() == 1) return terminal_text(names.front());
      return terminal_text(fmt::format("{}{}{}", fmt::join(names.begin(), names.end() - 1, ", "), last_joint,
                                       names.back()));
    };
    return fmt::format("; usecase{} {} never ran in its run: it was checked against no run of {}",
                       names.size() == 1 ? "" : "s", listed(" and "), listed(" or "));
  }

 private:
  const VerifyReport& report_;
  std::map<std::pair<size_t, size_t>, std::optional<std::vector<std::string>>> read_;
};

// The verdict, and of an after-assertion what it asks nothing of and why:
// no failure, but no check of it either.
std::string verdict_line(const VerifyReport& report, const RuleVerdict& rule, NeverRanBeside& never_ran) {
  // Tested first, since such an entry has no check to look up.
  if (rule.asking_nothing)
    return fmt::format(
        "asks nothing: {}: {}",
        rule_text(report.model, report.sources, TlaCheckName{rule.asking_nothing->text, {}, rule.asking_nothing->rule}),
        terminal_text(rule.asking_nothing->why));
  const TlaCheckName& check = report.exported.runs[rule.run].checks[rule.check];
  std::string line = outcome_line(report, rule);
  if (!check.asks_nothing_of.empty()) line += "; " + terminal_text(check.asks_nothing_of);
  return line + never_ran.clause(rule);
}

}  // namespace

TlcResult verify_result(const RunRecords& records) {
  bool every_run_ok = true;
  for (const RunRecord& record : records.runs) {
    // Only a counterexample returns early. Other shortfalls are just noted, because a later run
    // may still hold a counterexample, which outranks them.
    if (has_counterexample(record)) return TlcResult::Counterexample;
    for (const CheckVerdict& verdict : record.checks)
      every_run_ok = every_run_ok && verdict.outcome == CheckOutcome::Holds;
    // A run of no checks passes the loop above untouched, so it must show at least one TLC run to
    // count as ok.
    every_run_ok = every_run_ok && !record.tlc_runs.empty();
    // Only runs on the own module are held to a clean end. Where another module decided every
    // check there may be none, and the verdicts above suffice.
    for (const TlcCheckRun& tlc : record.tlc_runs)
      if (tlc.module == TlcModule::Own)
        every_run_ok = every_run_ok && !tlc.tlc.stopped && !tlc.tlc.timed_out && tlc.result == TlcResult::Ok;
  }
  return every_run_ok ? TlcResult::Ok : TlcResult::ToolError;
}

std::string verdict_lines(const VerifyReport& report) {
  const std::vector<RuleVerdict> rules = rule_verdicts(report);
  if (rules.empty()) return "";
  std::string text = "verdict per rule:\n";
  // One object for the whole list, so that what it has read serves the later rules too.
  NeverRanBeside never_ran(report);
  for (const RuleVerdict& rule : rules) text += "  " + verdict_line(report, rule, never_ran) + "\n";
  return text;
}

std::optional<std::string> undecided_hint(const VerifyReport& report) {
  size_t undecided = 0;
  // A set, as several rules may wait on the same run: two undecided in run 4 and one in run 7 give
  // "3 rules" but "at least 2 more runs".
  std::set<size_t> runs;
  for (const RuleVerdict& rule : rule_verdicts(report)) {
    if (rule.asking_nothing) continue;
    const CheckVerdict& verdict = report.records->runs[rule.run].checks[rule.check];
    // Timeouts, tool failures and runs without a start state are passed over, as is a run stopped
    // at what is no check.
    if (verdict.outcome != CheckOutcome::Ended &&
        (verdict.outcome != CheckOutcome::StoppedAt || !verdict.stopped_at_check))
      continue;
    ++undecided;
    runs.insert(rule.run);
  }
  if (undecided == 0) return std::nullopt;
  return fmt::format(
      "  hint: verify --all-rules decides the {} not decided: at least {} more run{} of TLC, each "
      "within {} s",
      undecided == 1 ? "rule" : fmt::format("{} rules", undecided), runs.size(), runs.size() == 1 ? "" : "s",
      report.time_limit.count());
}

}  // namespace trovlet
