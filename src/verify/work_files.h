#pragma once
// Where `verify` writes: the whole module and its configuration, where
// --out says (or a private folder made for them), and beside them each run's
// module, its looser module and replays, and TLC's whole output on each,
// kept under a first line of ours.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"
#include "support/error.h"
#include "support/output_streams.h"
#include "verify/run/check_runs.h"
#include "verify/tla_files.h"

namespace trovlet {

// Where the two files go, and the directory made for them when --out
// named none.
struct WorkPlace {
  std::filesystem::path directory;
  TlaFilePair files;
  // Made by this command: removed again after an ok result only, since a
  // failure report points at the files inside.
  bool temporary = false;
};

// --out as a module file (its folder made where missing), an existing
// folder, a file of another kind (its folder), or a folder to make; none:
// a private folder of its own. Fails with "failed to create {}".
Result<WorkPlace> choose_work_place(const std::optional<std::filesystem::path>& out, const std::string& module_name);

// Where a run's files are: its own module's, its looser module's and its
// two replays', each with the kept output of TLC on it, once written.
struct RunFiles {
  TlaFilePair own;
  std::optional<TlaFilePair> loose = {};
  std::optional<TlaFilePair> replay = {};
  std::optional<TlaFilePair> wide_replay = {};
  std::optional<TlaFilePair> symmetric = {};
  std::vector<TlaFilePair> symmetric_replays = {};  // as RunRecord::symmetric_replays
  std::string own_output = {};
  std::string loose_output = {};
  std::string replay_output = {};
  std::string wide_replay_output = {};
  std::string symmetric_output = {};
  std::vector<std::string> symmetric_replay_outputs = {};

  // The files of a module TLC checked, and where its kept output is; of a
  // symmetric replay, the `replay`th.
  const TlaFilePair& of(TlcModule module, size_t replay = 0) const;
  const std::string& output_of(TlcModule module, size_t replay = 0) const;
};

// Writes the whole module into the work place and, beside it, the module of
// each run where there are several, and each looser and symmetric module;
// says "wrote {}" of each. One RunFiles per run, in the export's order.
Result<std::vector<RunFiles>> write_run_modules(const WorkPlace& place, const TlaExport& exported,
                                                OutputStreams& output);

// Writes, in `directory`, the replays the run made of its looser or its
// symmetric module's counterexamples, and notes where they are.
Status write_replay_modules(const std::filesystem::path& directory, const RunRecord& record, RunFiles& files,
                            OutputStreams& output);

// Keeps TLC's whole output beside the module under a first line of ours,
// and names the file on the error stream. Only a plain file that begins with
// that line is replaced: anything else of that name, a link above all, is
// not ours and is left alone. The error says why the output is not kept.
Status keep_tlc_output(const TlaFilePair& files, std::string_view output, OutputStreams& streams);

}  // namespace trovlet
