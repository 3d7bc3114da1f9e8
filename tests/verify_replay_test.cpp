// A looser module's counterexample held to the model by its replay on the
// run's own module, judged against the explorer of the model's plain
// meaning (plain_explorer.h). The truth models that leave something out of
// a looser module are checked as `verify` checks a large run (every run
// here gets its looser module): where the replay finds a counterexample it
// is the run's, and the explorer must find that rule broken; where it finds
// none, the run's own module decides, and its verdict must be the
// explorer's too.
//
// The real TLC comes from ../shared/tools/tla; without it the test is
// skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cli/verify_runs.h"
#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"
#include "plain_explorer.h"
#include "support/file_io.h"
#include "test_text.h"

namespace trovlet {
namespace {

// The rule's text on one line, as the explorer and verify write it.
std::string one_line(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TEST(VerifyReplay, ALooserCounterexampleCountsOnlyWhereItsReplayIsARunOfTheModel) {
  TROVLET_NEEDS_TLC();
  struct Case {
    const char* model;  // under tests/verify_truth
    // The run's verdict came from the replay; else from the run's own
    // module, after a replay that found nothing.
    bool by_replay;
  } cases[] = {
      // The order waits for ever: nothing approves the budget that Hire
      // needs. The looser lasso leaves Hire out of fairness; in the model
      // Hire is never possible, so the lasso is a fair run of the model.
      {"loose-order-waits-for-a-courier-no-budget-allows-broken", true},
      // Approve makes Hire possible for good in the model, whose fairness
      // then takes it: the looser lasso, which never hires, is no fair run.
      {"loose-order-ships-once-a-courier-is-hired-on-budget-holds", false},
      // A payment Ship needs is captured only with the order paid: the
      // looser module ships an unpaid order through a step that lost that
      // guard, and no run of the model follows it.
      {"loose-ship-waits-for-a-payment-pay-captures-holds", false},
      // The desk waits for ever for an order no customer can place.
      {"loose-desk-served-once-an-order-is-placed-no-customer-joins-broken", true},
  };
  for (const Case& c : cases) {
    Result<std::string> text = read_file(kSourceDir / "tests" / "verify_truth" / (std::string(c.model) + ".trov"));
    ASSERT_TRUE(text.ok()) << c.model;
    const testing::BuiltModel built = testing::build_texts({{"m.trov", *text}});
    const TlaExport exported = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true, .split_above = 0},
                                        built.build.model, EmitOptions{}, "Replayed");
    const testing::PlainExploration plain = testing::explore_plain_meaning(*text);
    ASSERT_TRUE(plain.unsupported.empty() && plain.complete) << c.model << ": " << plain.unsupported;
    const RunPlan plan{(kTlaTools / "tlc").string(), std::chrono::seconds(120), 2, 1, true};
    Result<RunRecords> records = check_runs(exported.runs, plan);
    ASSERT_TRUE(records.ok()) << c.model;
    size_t replays = 0, by_replay = 0;
    for (size_t r = 0; r < exported.runs.size(); ++r) {
      const TlaRunExport& run = exported.runs[r];
      const RunRecord& record = records->runs[r];
      for (const TlcCheckRun& tlc : record.tlc_runs) replays += tlc.module == TlcModule::Replay;
      for (size_t k = 0; k < run.checks.size(); ++k) {
        const std::optional<SourceSpan> span = built.build.model.rule_spans.find(*run.checks[k].rule);
        ASSERT_TRUE(span) << c.model;
        const std::string rule =
            one_line(built.sources.files[span->file].text().substr(span->start, span->end - span->start));
        const auto found = std::find_if(plain.rules.begin(), plain.rules.end(),
                                        [&](const testing::PlainRule& each) { return one_line(each.text) == rule; });
        ASSERT_NE(found, plain.rules.end()) << c.model << ": " << rule;
        const CheckVerdict& verdict = record.checks[k];
        const bool replayed =
            verdict.outcome == CheckOutcome::Broken && record.tlc_runs[verdict.decided_by].module == TlcModule::Replay;
        by_replay += replayed;
        const std::string where = fmt::format("{}: {}", c.model, rule);
        EXPECT_TRUE(verdict.outcome == CheckOutcome::Broken || verdict.outcome == CheckOutcome::Holds) << where;
        EXPECT_EQ(verdict.outcome == CheckOutcome::Broken, found->verdict == testing::PlainVerdict::Violated)
            << where << " is " << testing::plain_verdict_text(found->verdict) << "; replayed: " << replayed << "\n"
            << (record.replay ? record.replay->module : std::string("no replay"));
      }
    }
    EXPECT_GE(replays, 1u) << c.model << ": no looser counterexample went to its replay";
    EXPECT_EQ(by_replay > 0, c.by_replay) << c.model;
  }
}

}  // namespace
}  // namespace trovlet
