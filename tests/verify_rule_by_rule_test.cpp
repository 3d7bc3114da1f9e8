// `verify` on models large enough to be checked rule by rule, as a user
// sees it: its answer, and the rules its verdict names broken, each as
// written and no other. Each model stands beside a panel of seventeen
// switches read by a rule of its own, which makes the whole module large
// (2^18 states by the values its columns may take, three of them
// reachable), so that every rule runs on a module of its own.
//
// The real TLC comes from ../shared/tools/tla; without it the test is
// skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// The panel, and its rule: no idle panel has every switch on. Flip turns
// every switch on, and only on an armed panel.
std::string panel_of_switches() {
  std::string columns, switches, flips;
  for (int i = 1; i <= 17; ++i) {
    columns += fmt::format("  s{}: Bool @default(false)\n", i);
    switches += fmt::format(", s{} == true", i);
    flips += fmt::format("sets(Flip, Panel, s{} == true)\n", i);
  }
  return "entity Panel \"Panel\" {\n  id: Int @pk\n  status: Enum(idle, armed)\n" + columns +
         "}\nusecase Arm \"Arm\"\nusecase Flip \"Flip\"\nevent Armed \"Armed\"\nevent Flipped \"Flipped\"\n"
         "raises(Arm, Armed)\nraises(Flip, Flipped)\ntransitions(Panel.status, Armed, idle -> armed)\n"
         "transitions(Panel.status, Flipped, armed -> armed)\n" + flips +
         "forbidden(Panel, status == idle" +
         switches + ")\n";
}

struct RuleByRuleCase {
  const char* name;
  std::string model;  // beside the panel
  const char* answer;  // ok | violated
  std::vector<std::string> broken;  // the rules the verdict names, as written
};

// The modules verify wrote: the whole one, and one per run where it checks
// rule by rule.
size_t modules_written(const std::string& out) {
  size_t modules = 0;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string_view line(out.data() + at, end - at);
    modules += line.starts_with("wrote ") && line.ends_with(".tla");
    at = end + 1;
  }
  return modules;
}

class VerifyRuleByRule : public TempDirTest {};

TEST_F(VerifyRuleByRule, AnswersAndNamesEachBrokenRuleAsWritten) {
  TROVLET_NEEDS_TLC();
  const RuleByRuleCase cases[] = {
      {"of two properties under fairness, each checked alone, the one a jammed gate breaks is named, and not the "
       "one that holds beside it: TLC does not say which of several a trace breaks",
       "entity Gate \"Gate\" {\n  id: Int @pk\n  status: Enum(shut, open, jammed)\n}\n"
       "usecase Open \"Open\"\nusecase Jam \"Jam\"\nevent Opened \"Opened\"\nevent Jammed \"Jammed\"\n"
       "raises(Open, Opened)\nraises(Jam, Jammed)\ntransitions(Gate.status, Opened, shut -> open)\n"
       "transitions(Gate.status, Jammed, shut -> jammed)\n"
       "property GateOpens eventually(Gate.status == open)\n"
       "property ArmedIsFlipped leads_to(Panel.status == armed, Panel.s1 == true)\n",
       "violated",
       {"property GateOpens eventually(Gate.status == open)"}},
      {"a property whose parts read the record of a door's wait has it in its run, and holds: a door is taken "
       "away only when shut",
       "entity Door \"Door\" {\n  id: Int @pk\n  status: Enum(closed, open)\n}\n"
       "usecase Install \"Install\"\nusecase Open \"Open\"\nusecase Shut \"Shut\"\nusecase Remove \"Remove\"\n"
       "event Opened \"Opened\"\nevent Closed \"Closed\"\nevent Removed \"Removed\"\ncreates(Install, Door)\n"
       "raises(Open, Opened)\nraises(Shut, Closed)\nraises(Remove, Removed)\n"
       "transitions(Door.status, Opened, closed -> open)\ntransitions(Door.status, Closed, open -> closed)\n"
       "transitions(Door.status, Removed, closed -> closed)\ndeletes(Remove, Door)\n"
       "property ClosesAgain leads_to(Door.status == open, Door.status == closed)\n",
       "ok",
       {}},
      // Its run, the whole module, takes in the panel's rule, which adds no
      // states to it: a property under fairness beside it keeps the model cut.
      {"a rule the module folds to a constant, which reads no variable, runs on a module TLC takes, and breaks: "
       "a sign nothing empties is never null",
       "entity Sign \"Sign\" {\n  id: Int @pk\n  lit: Bool @null @default(true)\n}\n"
       "forbidden(Sign, lit == present)\nproperty SignLit eventually(Sign.lit == true)\n",
       "violated",
       {"forbidden(Sign, lit == present)"}},
      {"a rule over two entities is named as written",
       "entity Customer \"Customer\" {\n  id: Int @pk\n  status: Enum(active, blocked)\n}\n"
       "entity Order \"Order\" {\n  id: Int @pk\n  status: Enum(placed, paid)\n}\n"
       "usecase Block \"Block\"\nusecase Pay \"Pay\"\nevent Blocked \"Blocked\"\nevent Paid \"Paid\"\n"
       "raises(Block, Blocked)\nraises(Pay, Paid)\ntransitions(Customer.status, Blocked, active -> blocked)\n"
       "transitions(Order.status, Paid, placed -> paid)\nrelate(Customer, Order, 1:N)\n"
       "forbidden(Customer, Order, Customer.status == blocked, Order.status == paid).along(Customer, Order)\n",
       "violated",
       {"forbidden(Customer, Order, Customer.status == blocked, Order.status == paid).along(Customer, Order)"}},
  };
  constexpr size_t kCases = std::size(cases);
  std::vector<std::string> models;
  for (const RuleByRuleCase& c : cases) models.push_back(panel_of_switches() + c.model);
  const std::vector<std::optional<ProcessOutput>> runs = verify_each(dir_, models);

  for (size_t i = 0; i < kCases; ++i) {
    const RuleByRuleCase& c = cases[i];
    ASSERT_TRUE(runs[i]) << c.name << ": verify did not start";
    const ProcessOutput& run = *runs[i];
    const std::string output = run.out + run.err;
    EXPECT_EQ(verify_answer(run), c.answer) << c.name << "\n" << output;
    std::vector<std::string> broken = c.broken;
    std::sort(broken.begin(), broken.end());
    EXPECT_EQ(rules_named_broken(run.err), broken) << c.name << "\n" << output;
    EXPECT_GE(modules_written(run.out), 3u) << c.name << ": not checked rule by rule\n" << output;
  }
}

// Two realistic models of bench/verify_models, large enough that each run
// is tried first on its looser module: the library holds every rule and
// property, which its looser modules decide, and no use case is named as
// never run (the steps counted in a looser module say nothing of the model:
// its use cases are looked for in random runs of the whole module); the
// hiring breaks a rule through a step whose guard on another entity its
// looser module leaves out, so that counterexample decides nothing and the
// run's own module finds the one that does.
TEST_F(VerifyRuleByRule, LooserModulesDecideWhatHoldsAndTheRunsOwnModulesWhatBreaks) {
  TROVLET_NEEDS_TLC();
  struct Case {
    const char* model;
    const char* answer;
    std::vector<std::string> broken;
  } cases[] = {
      {"library", "ok", {}},
      {"hiring_broken", "violated", {"forbidden(Offer, status == sent, approved_by_manager == false)"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = dir_ / c.model;
    fs::create_directories(dir / "out");
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"verify", (kSourceDir / "bench" / "verify_models" / (std::string(c.model) + ".trov")).string(),
                    "--jobs", "2", "--out", "out"};
    request.cwd = dir;
    request.env = {"TMPDIR=" + dir.string(), "PATH=" + kTlaTools.string() + ":/usr/bin:/bin",
                   tlc_java_options("-Xmx512m -XX:TieredStopAtLevel=1")};
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok()) << c.model;
    const std::string output = run->out + run->err;
    EXPECT_EQ(verify_answer(*run), c.answer) << c.model << "\n" << output;
    EXPECT_EQ(rules_named_broken(run->err), c.broken) << c.model << "\n" << output;
    EXPECT_EQ(output.find("never ran"), std::string::npos) << c.model << "\n" << output;
    EXPECT_EQ(output.find("may never run"), std::string::npos) << c.model << "\n" << output;
    size_t loose = 0, decided_by_loose = 0;
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("_loose.tla")) ++loose;
      if (name.ends_with(".tlc.out") && !name.ends_with("_loose.tlc.out"))
        decided_by_loose +=
            read_or_empty(entry.path()).find("did not run TLC on it: its looser module holds every rule") !=
            std::string::npos;
    }
    EXPECT_GE(loose, 3u) << c.model << ": no run tried a looser module\n" << output;
    // A counterexample ends the runs not yet decided.
    EXPECT_GE(decided_by_loose, c.broken.empty() ? 3u : 1u) << c.model << ": no looser module decided a run\n"
                                                            << output;
    if (!c.broken.empty()) {
      const size_t at = run->err.find("TLC verification failed (spec: ");
      ASSERT_NE(at, std::string::npos) << output;
      const std::string spec = run->err.substr(at, run->err.find(')', at) - at);
      EXPECT_EQ(spec.find("_loose.tla"), std::string::npos)
          << c.model << ": a looser module's counterexample through a loosened step was taken\n" << output;
    }
  }
}

}  // namespace
}  // namespace trovlet
