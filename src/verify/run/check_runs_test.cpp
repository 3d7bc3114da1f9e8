#include "verify/run/check_runs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_io.h"
#include "support/private_directory.h"
#include "verify/testing/run_exports.h"

namespace trovlet {
namespace {

using testing::run_of;

// A run that has a looser module starts by it: its OK, or its want of a
// verdict, decides the run. Its counterexample decides where it is a run of
// the model: a rule TLC names (not a property), from a start of the model,
// through actions none of which lost a conjunct; else where the trace,
// replayed on the run's own module, breaks the same check there: first
// held to every value the trace shows, then, where that goes to its end
// without a counterexample or fails, held only to what the check reads. A
// replay TLC stopped at the time limit, or failed on, has no
// counterexample, whatever its output holds. Where the looser module
// decides nothing, the run's own module runs and decides (an alarm it
// overrules is no answer). Under --all-rules a check broken in the looser
// module is decided, and the run's own module checks the others. A TLC of
// our own answers each module by the files named after it.
TEST(CheckRuns, LooserModulesDecideOnlyWhatTheirRunsShow) {
  Result<PrivateDirectory> dir = PrivateDirectory::create("trovlet-check-runs-");
  ASSERT_TRUE(dir.ok());
  const std::filesystem::path answers = dir->path();
  const std::filesystem::path tlc = answers / "tlc";
  // A slow module says what it has to say, then takes its time.
  ASSERT_TRUE(write_file_atomic(tlc, "#!/bin/sh\nm=\"${3%.tla}\"\ncat \"" + answers.string() + "/$m.out\"\n[ -f \"" +
                                         answers.string() + "/$m.slow\" ] && sleep 5\nexit $(cat \"" +
                                         answers.string() + "/$m.status\")\n")
                  .ok());
  ASSERT_EQ(chmod(tlc.c_str(), 0700), 0);
  const auto answer = [&](const std::string& module, const std::string& out, int status, bool slow = false) {
    ASSERT_TRUE(write_file_atomic(answers / (module + ".out"), out).ok());
    ASSERT_TRUE(write_file_atomic(answers / (module + ".status"), std::to_string(status) + "\n").ok());
    std::error_code ignored;
    std::filesystem::remove(answers / (module + ".slow"), ignored);
    if (slow) {
      ASSERT_TRUE(write_file_atomic(answers / (module + ".slow"), "").ok());
    }
  };
  const std::string ok = "Model checking completed. No error has been found.\n";
  const auto trace = [](const std::string& broken, const std::vector<std::string>& steps) {
    std::string text = broken.empty() ? "Error: Temporal properties were violated.\n"
                                      : "Error: Invariant " + broken + " is violated.\n";
    text += "Error: The behavior up to this point is:\nState 1: <Initial predicate>\n/\\ Lamp_status = \"dark\"\n"
            "/\\ Lamp_hours = 0\n\n";
    for (size_t i = 0; i < steps.size(); ++i)
      text += "State " + std::to_string(i + 2) + ": <" + steps[i] + " line 1, col 1 to line 2, col 2 of module M>\n" +
              "/\\ Lamp_status = \"lit\"\n/\\ Lamp_hours = " + std::to_string(i + 1) + "\n\n";
    return text;
  };
  const std::string failed = "Error: TLC threw an unexpected exception.\n";
  const std::string no_start = "Finished computing initial states: 0 distinct states generated at 2026-01-01.\n" + ok;
  using M = TlcModule;
  struct Case {
    const char* name;
    std::string loose_out;
    int loose_status;
    std::string replay_out = {};
    int replay_status = 0;
    bool loose_slow = false;
    bool property = false;
    bool loose_start = false;
    bool all_rules = false;
    // What came of the first check, and the modules TLC ran, in order.
    CheckOutcome outcome = CheckOutcome::Holds;
    std::vector<M> modules = {};
    // The module whose trace broke it.
    std::optional<M> broken_by = std::nullopt;
    // The replay held only to what the check reads, where the one held to
    // every value shown finds nothing (an OK where empty); and whether the
    // first is slow.
    std::string wide_out = {};
    int wide_status = 0;
    bool replay_slow = false;
    std::string own_out = {};  // what TLC says of the run's own module: OK where empty
  } cases[] = {
      {"an OK of the looser module holds the run", ok, 0, {}, 0, false, false, false, false, CheckOutcome::Holds,
       {M::Loose}},
      {"no verdict in time there: the run's own module would have none either", ok, 0, {}, 0, true, false, false,
       false, CheckOutcome::TimedOut, {M::Loose}},
      {"a trace through an action that lost a conjunct, which no run of the model follows: the own module decides",
       trace("Rule", {"Light", "Loose"}), 12, ok, 0, false, false, false, false, CheckOutcome::Holds,
       {M::Loose, M::Replay, M::WideReplay, M::Own}},
      {"a trace through an action that lost a conjunct, which a run of the model follows: the replay's "
       "counterexample is the run's",
       trace("Rule", {"Light", "Loose"}), 12, trace("Rule", {"Light"}), 12, false, false, false, false,
       CheckOutcome::Broken, {M::Loose, M::Replay}, M::Replay},
      {"a trace only a run of the model that changes more of what it shows follows: the wider replay's "
       "counterexample is the run's",
       trace("Rule", {"Light", "Loose"}), 12, ok, 0, false, false, false, false, CheckOutcome::Broken,
       {M::Loose, M::Replay, M::WideReplay}, M::WideReplay, trace("Rule", {"Light"}), 12},
      {"a trace through whole actions breaks the rule in the model", trace("Rule", {"Light", "Burn"}), 12, {}, 0,
       false, false, false, false, CheckOutcome::Broken, {M::Loose}, M::Loose},
      {"from a start the model may not have: its replay starts where the model does", trace("Rule", {"Light"}), 12,
       ok, 0, false, false, true, false, CheckOutcome::Holds, {M::Loose, M::Replay, M::WideReplay, M::Own}},
      {"a property over a whole run, which no fair run of the model follows", trace("", {"Light"}), 12, ok, 0,
       false, true, false, false, CheckOutcome::Holds, {M::Loose, M::Replay, M::WideReplay, M::Own}},
      {"a property over a whole run, which a fair run of the model follows", trace("", {"Light"}), 12,
       trace("", {"Light"}), 12, false, true, false, false, CheckOutcome::Broken, {M::Loose, M::Replay}, M::Replay},
      {"a property, were TLC to name one: its replay decides too", trace("Rule", {"Light"}), 12, ok, 0, false, true,
       false, false, CheckOutcome::Holds, {M::Loose, M::Replay, M::WideReplay, M::Own}},
      {"every rule to its end: the broken rule is decided, and the own module checks the other",
       trace("Rule", {"Light"}), 12, {}, 0, false, false, false, true, CheckOutcome::Broken, {M::Loose, M::Own},
       M::Loose},
      {"replays that fail say nothing", trace("Rule", {"Loose"}), 12, failed, 255, false, false, false, false,
       CheckOutcome::Holds, {M::Loose, M::Replay, M::WideReplay, M::Own}, std::nullopt, failed, 255},
      {"a replay stopped at the time limit says nothing, though it began a counterexample, and the wider one, "
       "which holds every run of it, is not tried",
       trace("Rule", {"Loose"}), 12, trace("Rule", {"Light"}), 0, false, false, false, false, CheckOutcome::Holds,
       {M::Loose, M::Replay, M::Own}, std::nullopt, {}, 0, true},
      {"a tool failure there says nothing", failed, 255, {}, 0, false, false, false, false, CheckOutcome::Holds,
       {M::Loose, M::Own}},
      {"a looser module with no state to start in holds nothing: the own module decides", no_start, 0, {}, 0, false,
       false, false, false, CheckOutcome::Holds, {M::Loose, M::Own}},
      {"nor does the run's own module, which decides nothing then", no_start, 0, {}, 0, false, false, false, false,
       CheckOutcome::NoStart, {M::Loose, M::Own}, std::nullopt, {}, 0, false, no_start},
  };
  // The lamp's hours, which no check reads, are held only by the first
  // replay.
  const std::string module =
      "---- MODULE M ----\nVARIABLES Lamp_status, Lamp_hours\n\nvars == <<Lamp_status, Lamp_hours>>\n\n"
      "Init == Lamp_status = \"dark\" /\\ Lamp_hours = 0\n\n"
      "Light == Lamp_status' = \"lit\" /\\ Lamp_hours' = Lamp_hours + 1\n\nNext ==\n  \\/ Light\n\n"
      "Rule == Lamp_status = \"dark\"\n\nOther == Lamp_status # \"burnt\"\n====\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TlaRunExport run = run_of({"Rule", "Other"}, 1e6);
    if (c.property) run.checks.front().rule = RuleRef{RuleTable::Property, 0};
    run.module_name = "Run" + std::to_string(i);
    run.module = module;
    run.cfg = "SPECIFICATION Spec\nINVARIANT Rule\nINVARIANT Other\n";
    run.loose = TlaLooseRun{run.module_name + "_loose", run.module, run.cfg, {}, 10, {"Loose"}, c.loose_start};
    answer(run.loose->module_name, c.loose_out, c.loose_status, c.loose_slow);
    answer(run.module_name + "_replay", c.replay_out, c.replay_status, c.replay_slow);
    answer(run.module_name + "_replay_wide", c.wide_out.empty() ? ok : c.wide_out, c.wide_status);
    answer(run.module_name, c.own_out.empty() ? ok : c.own_out, 0);
    RunPlan plan{tlc.string(), std::chrono::seconds(c.loose_slow || c.replay_slow ? 1 : 60), 1, 1, c.all_rules};
    std::vector<size_t> ended;
    plan.run_ended = [&](size_t r, const RunRecord&) { ended.push_back(r); };
    Result<RunRecords> records = check_runs({run}, plan);
    ASSERT_TRUE(records.ok()) << c.name;
    const RunRecord& record = records->runs.front();
    EXPECT_EQ(record.checks.front().outcome, c.outcome) << c.name;
    std::vector<M> modules;
    for (const TlcCheckRun& tlc_run : record.tlc_runs) modules.push_back(tlc_run.module);
    EXPECT_EQ(modules, c.modules) << c.name;
    for (const auto& [replay, module] : {std::pair{&record.replay, M::Replay}, std::pair{&record.wide_replay, M::WideReplay}})
      EXPECT_EQ(replay->has_value(), std::find(c.modules.begin(), c.modules.end(), module) != c.modules.end())
          << c.name;
    const CheckVerdict& verdict = record.checks.front();
    EXPECT_EQ(verdict.outcome == CheckOutcome::Broken ? std::optional(record.tlc_runs.at(verdict.decided_by).module)
                                                      : std::nullopt,
              c.broken_by)
        << c.name;
    // The other check: stopped at the broken one, or checked by the run's
    // own module, or held where the looser module holds.
    const CheckOutcome other = c.outcome != CheckOutcome::Broken ? c.outcome
                               : c.all_rules                      ? CheckOutcome::Holds
                                                                  : CheckOutcome::StoppedAt;
    EXPECT_EQ(record.checks.back().outcome, other) << c.name;
    EXPECT_EQ(records->first_counterexample.has_value(), c.outcome == CheckOutcome::Broken) << c.name;
    EXPECT_EQ(ended, std::vector<size_t>{0}) << c.name;
  }
}

// A run of after-assertions a step of their use case contradicts breaks
// as foreseen: its counterexample ends no other run, and another run's
// counterexample does not end it, so that every other rule gets its
// verdict beside it. A TLC of our own answers each module by its name.
TEST(CheckRuns, AForeseenBreakEndsNoOtherRunAndNoneEndsIt) {
  Result<PrivateDirectory> dir = PrivateDirectory::create("trovlet-check-runs-");
  ASSERT_TRUE(dir.ok());
  const std::filesystem::path answers = dir->path();
  const std::filesystem::path tlc = answers / "tlc";
  ASSERT_TRUE(write_file_atomic(tlc, "#!/bin/sh\nm=\"${3%.tla}\"\ncat \"" + answers.string() +
                                         "/$m.out\"\nexit $(cat \"" + answers.string() + "/$m.status\")\n")
                  .ok());
  ASSERT_EQ(chmod(tlc.c_str(), 0700), 0);
  const std::string ok = "Model checking completed. No error has been found.\n";
  const auto broken = [](const std::string& check) {
    return "Error: Invariant " + check + " is violated.\nError: The behavior up to this point is:\nState 1: <Initial "
           "predicate>\n/\\ Lamp_status = \"dark\"\n\n";
  };
  const auto run = [&](const std::string& name, const std::string& check, double states, bool foreseen,
                       const std::string& out, int status) {
    TlaRunExport r = run_of({check}, states);
    if (foreseen) r.checks.front().contradicted_by = "U's step leaves Lamp.status == dark";
    r.module_name = name;
    r.cfg = "SPECIFICATION Spec\nINVARIANT " + check + "\n";
    EXPECT_TRUE(write_file_atomic(answers / (name + ".out"), out).ok());
    EXPECT_TRUE(write_file_atomic(answers / (name + ".status"), std::to_string(status) + "\n").ok());
    return r;
  };
  struct Case {
    const char* name;
    std::vector<TlaRunExport> runs;  // they start in the order of their states, one at a time
    std::vector<CheckOutcome> outcomes;
    std::optional<size_t> first;  // the counterexample that ended the others
  };
  const Case cases[] = {
      {"a foreseen break first: the runs after it go on",
       {run("A", "AfterAssert_U_0", 1, true, broken("AfterAssert_U_0"), 12),
        run("B", "Rule", 2, false, ok, 0)},
       {CheckOutcome::Broken, CheckOutcome::Holds}, std::nullopt},
      {"another break first: it ends the runs after it, but for the foreseen one",
       {run("C", "Rule", 1, false, broken("Rule"), 12),
        run("D", "AfterAssert_U_0", 2, true, broken("AfterAssert_U_0"), 12),
        run("E", "Other", 3, false, ok, 0)},
       {CheckOutcome::Broken, CheckOutcome::Broken, CheckOutcome::Ended}, 0},
  };
  for (const Case& c : cases) {
    const RunPlan plan{tlc.string(), std::chrono::seconds(60), 1, 1, false};
    Result<RunRecords> records = check_runs(c.runs, plan);
    ASSERT_TRUE(records.ok()) << c.name;
    std::vector<CheckOutcome> outcomes;
    for (const RunRecord& record : records->runs) outcomes.push_back(record.checks.front().outcome);
    EXPECT_EQ(outcomes, c.outcomes) << c.name;
    EXPECT_EQ(records->first_counterexample, c.first) << c.name;
  }
}

// The job beside the last runs starts once every run has started, beside
// the last of them, or after them where one job is all there is; a
// counterexample anywhere keeps it from starting, whether or not the other
// runs go on: what it finds is read only after an OK. A TLC of our own
// marks each run as it starts and as it ends.
TEST(CheckRuns, TheJobBesideTheLastRunsStartsOnceEveryRunHasStarted) {
  Result<PrivateDirectory> dir = PrivateDirectory::create("trovlet-check-runs-");
  ASSERT_TRUE(dir.ok());
  const std::filesystem::path answers = dir->path();
  const std::filesystem::path tlc = answers / "tlc";
  const std::string at = answers.string() + "/$m";
  ASSERT_TRUE(write_file_atomic(tlc, "#!/bin/sh\nm=\"${3%.tla}\"\n: > \"" + at + ".started\"\ncat \"" + at +
                                         ".out\"\n[ -f \"" + at + ".slow\" ] && sleep 3\n: > \"" + at +
                                         ".ended\"\nexit $(cat \"" + at + ".status\")\n")
                  .ok());
  ASSERT_EQ(chmod(tlc.c_str(), 0700), 0);
  const std::string ok = "Model checking completed. No error has been found.\n";
  const std::string broken =
      "Error: Invariant Rule is violated.\nError: The behavior up to this point is:\nState 1: <Initial "
      "predicate>\n/\\ Lamp_status = \"dark\"\n\n";
  struct Run {
    const char* name;
    bool breaks;
    bool slow;
  };
  struct Case {
    const char* name;
    std::vector<Run> runs;  // they start in this order
    size_t jobs;
    bool all_rules;
    bool called;
    bool beside_a_run;  // some run had not ended when the job started
  } cases[] = {
      {"two jobs: beside the last run", {{"A", false, false}, {"B", false, true}, {"C", false, false}}, 2, false,
       true, true},
      {"one job: after every run", {{"D", false, false}, {"E", false, false}}, 1, false, true, false},
      {"a counterexample that ends the runs", {{"F", true, false}, {"G", false, true}}, 2, false, false, false},
      {"a counterexample beside which every rule goes on", {{"H", true, false}, {"I", false, true}}, 2, true, false,
       false},
  };
  for (const Case& c : cases) {
    std::vector<TlaRunExport> runs;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      const Run& r = c.runs[i];
      runs.push_back(run_of({"Rule"}, static_cast<double>(i + 1)));
      runs.back().module_name = r.name;
      runs.back().cfg = "SPECIFICATION Spec\nINVARIANT Rule\n";
      ASSERT_TRUE(write_file_atomic(answers / (std::string(r.name) + ".out"), r.breaks ? broken : ok).ok());
      ASSERT_TRUE(write_file_atomic(answers / (std::string(r.name) + ".status"), r.breaks ? "12\n" : "0\n").ok());
      if (r.slow) {
        ASSERT_TRUE(write_file_atomic(answers / (std::string(r.name) + ".slow"), "").ok());
      }
    }
    RunPlan plan{tlc.string(), std::chrono::seconds(60), c.jobs, 1, c.all_rules};
    bool called = false, every_run_started = true, beside_a_run = false;
    plan.beside_last_runs = [&](const StopRequest&) {
      called = true;
      for (const Run& r : c.runs) {
        every_run_started = every_run_started && std::filesystem::exists(answers / (std::string(r.name) + ".started"));
        beside_a_run = beside_a_run || !std::filesystem::exists(answers / (std::string(r.name) + ".ended"));
      }
    };
    ASSERT_TRUE(check_runs(runs, plan).ok()) << c.name;
    EXPECT_EQ(called, c.called) << c.name;
    EXPECT_TRUE(every_run_started) << c.name;
    EXPECT_EQ(beside_a_run, c.beside_a_run) << c.name;
  }
}

}  // namespace
}  // namespace trovlet
