#pragma once
// The TLC model checker as a process: finding it on PATH, and running it on
// a module and its configuration, within a time limit and until stopped.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "support/process.h"
#include "verify/read/tlc_verdict.h"

namespace trovlet {

// `which tlc`, then `which tlc2`: the first that exits 0 with a path.
std::optional<std::string> find_tlc();

// Runs `tlc -config {config} {module}` in `directory`, with TLC's action
// coverage on (tlc_coverage.h), with empty input and waits for it, at most
// `time_limit` when one is given; fails only when TLC cannot be started.
Result<TlcRun> run_tlc(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                       const std::string& module,
                       std::optional<std::chrono::seconds> time_limit = std::nullopt);

// The two texts TLC checks, and the module name their files bear.
struct TlcInput {
  std::string_view module_name;
  std::string_view module;
  std::string_view config;
  // TLC's own worker threads (`-workers`): more than one only where this
  // run has the machine to itself.
  unsigned workers = 1;
  // Where made, TLC is stopped as at the time limit.
  const StopRequest* stop = nullptr;
  // More of TLC's options, after the configuration's (`-simulate`).
  std::vector<std::string> options = {};
  // The module holds few states: the JVM starts as for a short run
  // (tlc_java.h).
  bool small = false;
};

// run_tlc in a fresh private directory that holds only "{name}.tla" and
// "{name}.cfg", removed with everything TLC wrote there (its states/ folder,
// its trace files) once TLC has ended, or stopped, or trovlet was killed. A
// module beside the user's copy that bears a standard module's name
// (Integers.tla, TLC.tla) is never read in place of it. The copies count
// the actions that took a step (with_step_count). Fails with "failed to
// create {}", "failed to write {}" or "failed to execute {}" (TLC's path).
Result<TlcRun> run_tlc_privately(const std::string& tlc, const TlcInput& input, std::chrono::seconds time_limit);

}  // namespace trovlet
