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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"
#include "plain_explorer.h"
#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"
#include "verify/run/check_runs.h"

namespace trovlet {
namespace {

TEST(VerifyReplay, ALooserCounterexampleCountsOnlyWhereItsReplayIsARunOfTheModel) {
  TROVLET_NEEDS_TLC();
  struct Case {
    const char* model;  // under tests/verify_truth
    // The module whose TLC run decided the broken check: a replay, or the
    // run's own module after the replays found nothing; none where every
    // check holds.
    std::optional<TlcModule> by;
  } cases[] = {
      // The order waits for ever: nothing approves the budget that Hire
      // needs. The looser lasso leaves Hire out of fairness; in the model
      // Hire is never possible, so the lasso is a fair run of the model.
      {"loose-order-waits-for-a-courier-no-budget-allows-broken", TlcModule::Replay},
      // Approve makes Hire possible for good in the model, whose fairness
      // then takes it: the looser lasso, which never hires, is no fair run.
      {"loose-order-ships-once-a-courier-is-hired-on-budget-holds", std::nullopt},
      // A payment Ship needs is captured only with the order paid: the
      // looser module ships an unpaid order through a step that lost that
      // guard, and no run of the model follows it.
      {"loose-ship-waits-for-a-payment-pay-captures-holds", std::nullopt},
      // Capture captures the payment without marking the order paid, and
      // Ship then ships it unpaid: the looser trace breaks the rule through
      // a step that lost its guard on the payment, and the model follows.
      {"loose-ship-waits-for-a-payment-capture-alone-broken", TlcModule::Replay},
      // The desk waits for ever for an order no customer can place.
      {"loose-desk-served-once-an-order-is-placed-no-customer-joins-broken", TlcModule::Replay},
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
    size_t replays = 0;
    std::optional<TlcModule> by;
    for (size_t r = 0; r < exported.runs.size(); ++r) {
      const TlaRunExport& run = exported.runs[r];
      const RunRecord& record = records->runs[r];
      for (const TlcCheckRun& tlc : record.tlc_runs) replays += is_replay(tlc.module);
      for (size_t k = 0; k < run.checks.size(); ++k) {
        const std::optional<SourceSpan> span = built.build.model.rule_spans.find(*run.checks[k].rule);
        ASSERT_TRUE(span) << c.model;
        const std::string rule =
            one_line(built.sources.files[span->file].text().substr(span->start, span->end - span->start));
        const auto found = std::find_if(plain.rules.begin(), plain.rules.end(),
                                        [&](const testing::PlainRule& each) { return one_line(each.text) == rule; });
        ASSERT_NE(found, plain.rules.end()) << c.model << ": " << rule;
        const CheckVerdict& verdict = record.checks[k];
        if (verdict.outcome == CheckOutcome::Broken) by = record.tlc_runs[verdict.decided_by].module;
        const std::string where = fmt::format("{}: {}", c.model, rule);
        EXPECT_TRUE(verdict.outcome == CheckOutcome::Broken || verdict.outcome == CheckOutcome::Holds) << where;
        EXPECT_EQ(verdict.outcome == CheckOutcome::Broken, found->verdict == testing::PlainVerdict::Violated)
            << where << " is " << testing::plain_verdict_text(found->verdict) << "\n"
            << (record.replay ? record.replay->module : std::string("no replay"));
      }
    }
    EXPECT_GE(replays, 1u) << c.model << ": no looser counterexample went to its replay";
    EXPECT_EQ(by, c.by) << c.model << " decided by " << (by ? static_cast<int>(*by) : -1);
  }
}

class VerifyNotes : public TempDirTest {};

// The whole command on models whose runs start by a looser module that finds
// a counterexample: a bed that floods only through a valve nothing opens
// (the rule holds: the alarm is overruled, as one run and as one of two),
// the same bed breaking a rule through a step the looser module keeps whole
// (that counterexample is the answer), and an order that waits for ever
// for a courier (the looser lasso, replayed, is a fair run of the model). Its answer and exit status, and
// what the notes of each kept output say happened.
TEST_F(VerifyNotes, EachKeptOutputSaysWhatDecidedTheRun) {
  TROVLET_NEEDS_TLC();
  struct Case {
    const char* fixture;  // under tests/cases/verify, its model and --out
    const char* model;
    const char* run;      // the module of the run with a looser module
    const char* answer;
    // The last line of each kept output: the run's own, its looser
    // module's and its replay's.
    const char* own;
    const char* loose;
    const char* replay;
  } cases[] = {
      {"overruled-alarm-one-run", "greenhouse.trov", "Greenhouse", "ok",
       "trovlet verify: TLC found no counterexample here, so its looser module's was no run of the model; this "
       "module decided the run",
       "trovlet verify: this counterexample may be no run of the model; replayed on the run's own module "
       "(Greenhouse_replay.tla), it broke nothing there; the run's own module (Greenhouse.tla) found none, so it is "
       "no run of the model, and that module decided the run",
       "trovlet verify: no run of the model that follows every value shown in the looser module's counterexample "
       "broke the rule here; the run's own module decided"},
      {"overruled-alarm-several-runs", "greenhouse.trov", "Greenhouse_Forbidden_Bed_0", "ok",
       "trovlet verify: TLC found no counterexample here, so its looser module's was no run of the model; this "
       "module decided the run",
       "trovlet verify: this counterexample may be no run of the model; replayed on the run's own module "
       "(Greenhouse_Forbidden_Bed_0_replay.tla), it broke nothing there; the run's own module "
       "(Greenhouse_Forbidden_Bed_0.tla) found none, so it is no run of the model, and that module decided the run",
       "trovlet verify: no run of the model that follows every value shown in the looser module's counterexample "
       "broke the rule here; the run's own module decided"},
      {"plain-break", "greenhouse.trov", "Greenhouse", "violated",
       "trovlet verify did not run TLC on it: its looser module's counterexample is a run of the model",
       "trovlet verify: this counterexample is a run of the model: it starts where the model does, and none of its "
       "steps lost anything",
       ""},
      {"lasso-replayed-on-the-own-module", "shop.trov", "Shop", "violated",
       "trovlet verify did not run TLC on it: its looser module's counterexample, replayed on it (Shop_replay.tla), "
       "is a run of the model",
       "trovlet verify: this counterexample, replayed on the run's own module (Shop_replay.tla), is a run of the "
       "model: the run's counterexample",
       "trovlet verify: a fair run of the model that follows the looser module's counterexample: the run's "
       "counterexample"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path dir = dir_ / c.fixture;
    std::filesystem::create_directories(dir);
    const std::filesystem::path fixture = kSourceDir / "tests" / "cases" / "verify" / c.fixture / c.model;
    if (std::string_view(c.fixture) == "plain-break") {
      // The greenhouse's rule broken by Flip alone, a step its looser
      // module keeps whole: that counterexample is the answer.
      std::string text = read_or_empty(kSourceDir / "tests" / "cases" / "verify" / "overruled-alarm-one-run" / c.model);
      const size_t rule = text.find("forbidden(Bed, status == flooded");
      ASSERT_NE(rule, std::string::npos);
      text.replace(rule, 32, "forbidden(Bed, status == dry");
      ASSERT_TRUE(write_file_atomic(dir / c.model, text).ok());
    } else {
      std::filesystem::copy_file(fixture, dir / c.model);
    }
    ProcessRequest request;
    request.program = TROVLET_BIN;
    const std::string run_name = c.run;
    request.args = {"verify", c.model, "--out", "spec/" + run_name.substr(0, run_name.find('_')) + ".tla"};
    request.cwd = dir;
    request.env = {"TMPDIR=" + dir.string(), "PATH=" + kTlaTools.string() + ":/usr/bin:/bin",
                   tlc_java_options("-Xmx512m -XX:TieredStopAtLevel=1")};
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok()) << c.fixture;
    EXPECT_EQ(verify_answer(*run), c.answer) << c.fixture << "\n" << run->out << run->err;
    const auto last_line = [&](const std::string& module) {
      std::string text = read_or_empty(dir / "spec" / (module + ".tlc.out"));
      while (!text.empty() && text.back() == '\n') text.pop_back();
      return text.substr(text.rfind('\n') + 1);
    };
    EXPECT_EQ(last_line(c.run), c.own) << c.fixture;
    EXPECT_EQ(last_line(std::string(c.run) + "_loose"), c.loose) << c.fixture;
    EXPECT_EQ(last_line(std::string(c.run) + "_replay"), c.replay) << c.fixture;
  }
}

}  // namespace
}  // namespace trovlet
