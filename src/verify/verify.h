#pragma once
// The verify stage: the model's rules checked by TLC, between the command
// line, which reads the options and hands over the streams, and the TLA+
// export, which makes the modules. Its steps, a folder each:
// - plan/: the export's runs (forms, cones, looser modules), their order,
//   how many go to TLC at once and with how many workers;
// - run/: TLC on each run as a process, within the time limit, the first
//   counterexample stopping the rest (the JVM's start in tlc_java);
// - read/: what TLC wrote: its verdict, its trace, the actions that took a
//   step, and the replay of a looser module's trace;
// - report/: the answer: the counterexamples, the verdict per rule, notes
//   and warnings, and the lines of ours in the outputs kept.
// The stage writes its own work files (work_files.h) and says what it
// finds only through the OutputStreams it is handed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "support/error.h"
#include "support/output_streams.h"

namespace trovlet {

struct VerifyRequest {
  // Where the files go: a module file NAME.tla (the module's name), a
  // folder, or a file of another kind (its folder); none: a private folder,
  // removed after an ok result.
  std::optional<std::filesystem::path> out;
  // TLC runs at once, 1 or more; none for one per core the process may use.
  std::optional<uint64_t> jobs;
  // Every rule checked to its end, where the first counterexample would
  // end the other runs.
  bool all_rules = false;
};

// Writes the modules, runs TLC on them and says what it found: on an OK,
// "tlc_result: ok", "TLC: OK" and the verdict per rule on `output`'s out
// stream, and success; else "tlc_result: counterexample" or "tlc_result:
// tool_error" on its error stream, and the failure report as the error.
// Each TLC run is bounded by TROVLET_TLC_TIMEOUT (tool_limits.h).
Status verify_model(const Model& model, const std::vector<SourceFile>& sources, const VerifyRequest& request,
                    OutputStreams& output);

}  // namespace trovlet
