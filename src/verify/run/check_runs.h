#pragma once
// How `verify` has TLC check the export's runs, and what became of each
// check. The runs start smallest first (by their estimated states), a few at
// once; the first counterexample ends the others, unless every rule is to
// be checked to its end. TLC stops a run at the first check it finds broken:
// the run's other checks are then checked again without it, or left not
// decided. Where TLC names no check (a temporal property broken over a
// whole run) and several could be the one, each is checked alone until one
// breaks. A run with a looser module (TlaLooseRun) starts by it, at that
// module's estimated states: its OK decides the run. A counterexample there
// decides where it is a run of the model: a state a rule forbids reached
// through steps that lost nothing, or a trace that, replayed on the run's
// own module (tlc_replay.h), breaks the same check there: first held to
// every value the trace shows, and where that finds nothing, only to what
// the check reads. Else the run's own module runs at once and decides.
// A run with a symmetric module (TlaSymmetricRun) checks there what its
// own module would: its OK, its want of a verdict in time and of a start
// are the run's. Its counterexample is the run's where, replayed on the
// own module with rows alike (tlc_replay.h), it breaks the same check
// there; else, and where TLC fails on it, the own module decides.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"
#include "support/error.h"
#include "support/process.h"
#include "verify/read/tlc_replay.h"
#include "verify/read/tlc_verdict.h"

namespace trovlet {

// What became of one check of a run.
enum class CheckOutcome : uint8_t {
  Holds,       // TLC went through every state of its run, and none broke it
  Broken,      // the trace of the TLC run that decided it breaks it
  TimedOut,    // TLC took longer than the time limit on its run
  ToolFailed,  // TLC failed on its run without a verdict
  NoStart,     // TLC found no state its run's module starts in: no run was checked
  StoppedAt,   // its run stopped at another of its checks, found broken
  Ended,       // a counterexample in another run ended its run, or came before it started
};

struct CheckVerdict {
  CheckOutcome outcome = CheckOutcome::Ended;
  // Broken, TimedOut, ToolFailed, NoStart: the TLC run of the module that
  // decided it.
  size_t decided_by = 0;
  // StoppedAt: the check of the same run found broken; none where TLC named
  // a definition that is no check (TypeOK), or none (`stopped_at` then).
  std::optional<size_t> stopped_at_check = {};
  std::string stopped_at = {};
};

// Which module of a run TLC checked.
enum class TlcModule : uint8_t {
  Own,     // the run's own module
  Loose,   // its looser module (TlaLooseRun), tried first
  Replay,  // its own module following every value the looser module's counterexample shows
  WideReplay,  // its own module following only what the broken check reads of that counterexample
  Symmetric,   // its symmetric module (TlaSymmetricRun), tried before its own
  SymmetricReplay,  // its own module following the symmetric module's counterexample, rows alike
};

// Whether the module follows another module's counterexample.
inline bool is_replay(TlcModule module) {
  return module == TlcModule::Replay || module == TlcModule::WideReplay || module == TlcModule::SymmetricReplay;
}

// One run of TLC on a run's module: the checks its configuration held and
// what TLC said.
struct TlcCheckRun {
  std::vector<size_t> checks;  // indexes into TlaRunExport::checks
  TlcRun tlc;
  TlcResult result = TlcResult::ToolError;
  // A counterexample TLC named no check of, which a run of one of them
  // alone then showed: its trace is that run's.
  bool named_by_a_later_run = false;
  TlcModule module = TlcModule::Own;
  // Of a SymmetricReplay: which of the run's symmetric replays.
  size_t replay = 0;
};

// What became of one run of the export.
struct RunRecord {
  std::vector<TlcCheckRun> tlc_runs;  // in the order run; none when it never started
  std::vector<CheckVerdict> checks;   // as TlaRunExport::checks
  // The check this run first found broken, or where it found a
  // counterexample it could not tie to a check, TLC's name for what broke.
  std::optional<size_t> first_broken = {};
  std::optional<std::string> unnamed_break = {};
  // The replays of its looser module's counterexample, where made: held to
  // what the trace shows, and held only to what the broken check reads.
  std::optional<TlcReplay> replay = {};
  std::optional<TlcReplay> wide_replay = {};
  // The replays of its symmetric module's counterexamples on its own
  // module, one per counterexample, in the order made.
  std::vector<TlcReplay> symmetric_replays = {};
};

// The replay the TLC run checked, where it checked one the run made.
inline const TlcReplay* replay_of(const RunRecord& record, const TlcCheckRun& tlc) {
  if (tlc.module == TlcModule::Replay && record.replay) return &*record.replay;
  if (tlc.module == TlcModule::WideReplay && record.wide_replay) return &*record.wide_replay;
  if (tlc.module == TlcModule::SymmetricReplay && tlc.replay < record.symmetric_replays.size())
    return &record.symmetric_replays[tlc.replay];
  return nullptr;
}

struct RunPlan {
  std::string tlc;
  std::chrono::seconds time_limit{};
  size_t jobs = 1;
  unsigned workers = 1;  // TLC's own worker threads in each run
  // Every rule to its end: no counterexample ends another run, and a run
  // stopped at a broken check is checked again without it.
  bool all_rules = false;
  // Called as each run ends, one call at a time, with the run's index and
  // its record, which no one changes after.
  std::function<void(size_t, const RunRecord&)> run_ended = {};
  // A job of its own, started once every run has started, beside the last
  // of them (after them where one job is all there is); its request is made
  // with the first counterexample, whatever `all_rules` says, since what
  // the job finds is read only after an OK.
  std::function<void(const StopRequest&)> beside_last_runs = {};
};

struct RunRecords {
  std::vector<RunRecord> runs;  // as the export's runs
  // The run whose counterexample came first, which ended the others.
  std::optional<size_t> first_counterexample = {};
};

// Checks every run as the plan says. Fails only when TLC cannot be started
// (run_tlc_privately), after the runs under way have ended.
Result<RunRecords> check_runs(const std::vector<TlaRunExport>& runs, const RunPlan& plan);

}  // namespace trovlet
