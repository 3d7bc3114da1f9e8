#include "verify/report/never_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trovlet {
namespace {

// Which use cases never ran is read only of a TLC run that went through
// every state of the run's own module (or of its symmetric module in its
// place): a run cut short at a counterexample,
// stopped, out of time, on a looser module or a replay, or one that printed
// no coverage, says nothing of it.
TEST(NeverRun, OnlyOfARunTlcWentThroughToItsEnd) {
  const std::string coverage =
      "Finished computing initial states: 1 distinct state generated.\n"
      "\"trovlet: the actions that took a step\"\n{ \"Patient_create_Admit\" }\n"
      "\"trovlet: end of the actions that took a step\"\nModel checking completed. No error has been found.\n";
  TlaRunExport run;
  run.usecase_actions = {{"Admit", {"Patient_create_Admit"}}, {"Discharge", {"Patient_Discharged_ready_to_done"}}};
  const auto tlc = [&](TlcResult result, TlcModule module = TlcModule::Own) {
    TlcCheckRun each{{0}, TlcRun{0, coverage}};
    each.result = result;
    each.module = module;
    return each;
  };
  TlcCheckRun stopped = tlc(TlcResult::Ok);
  stopped.tlc.stopped = true;
  TlcCheckRun timed_out = tlc(TlcResult::Ok);
  timed_out.tlc.timed_out = true;
  TlcCheckRun silent = tlc(TlcResult::Ok);
  silent.tlc.output = "Model checking completed. No error has been found.\n";
  const struct {
    const char* name;
    TlcCheckRun tlc;
    std::optional<std::vector<std::string>> never;
  } cases[] = {
      {"to its end", tlc(TlcResult::Ok), std::vector<std::string>{"Discharge"}},
      {"cut short at a counterexample", tlc(TlcResult::Counterexample), std::nullopt},
      {"stopped", stopped, std::nullopt},
      {"out of time", timed_out, std::nullopt},
      {"no start state", tlc(TlcResult::NoStart), std::nullopt},
      {"a looser module", tlc(TlcResult::Ok, TlcModule::Loose), std::nullopt},
      {"a replay", tlc(TlcResult::Ok, TlcModule::Replay), std::nullopt},
      {"the symmetric module in the own module's place", tlc(TlcResult::Ok, TlcModule::Symmetric),
       std::vector<std::string>{"Discharge"}},
      {"a replay of the symmetric module's counterexample", tlc(TlcResult::Ok, TlcModule::SymmetricReplay),
       std::nullopt},
      {"no coverage printed", silent, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(usecases_never_run_in(run, c.tlc), c.never) << c.name;
}

}  // namespace
}  // namespace trovlet
