#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/tla_files.h"
#include "cli/tlc_coverage.h"
#include "cli/tlc_runner.h"
#include "cli/tool_limits.h"
#include "cli/workspace.h"
#include "support/file_io.h"
#include "support/private_directory.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// Where the two files go, and the directory made for them when --out
// named none.
struct WorkPlace {
  fs::path directory;
  TlaFilePair files;
  // Made by this command: removed again after an ok result only, since a
  // failure report points at the files inside.
  bool temporary = false;
};

std::string shown(const fs::path& path) { return utf8_lossy(path.native()); }

Result<WorkPlace> choose_work_place(const std::optional<fs::path>& out, const std::string& module_name) {
  WorkPlace place;
  if (!out) {
    Result<fs::path> directory = make_private_directory("trovlet-tlc-");
    if (!directory) return std::move(directory).error();
    place.directory = std::move(directory).value();
    place.temporary = true;
  } else if (out_has_extension(*out, "tla")) {
    const fs::path parent = parent_of_out(*out);
    place.directory = parent.empty() ? fs::path(".") : parent;
    if (!parent.empty())
      if (Status created = create_output_directory(parent); !created) return std::move(created).error();
    // The files go beside the named one, under the module's name.
    place.files = tla_files_in(parent, module_name);
    return place;
  } else {
    std::error_code ec;
    if (fs::is_directory(*out, ec)) {
      place.directory = *out;
    } else if (out_has_any_extension(*out)) {
      const fs::path parent = parent_of_out(*out);
      place.directory = parent.empty() ? fs::path(".") : parent;
    } else {
      place.directory = *out;
    }
    if (Status created = create_output_directory(place.directory); !created) return std::move(created).error();
  }
  place.files = tla_files_in(place.directory, module_name);
  return place;
}

// Keeps TLC's whole output beside the module under a first line of ours,
// and names the file on standard error. Only a plain file that begins with
// that line is replaced: anything else of that name, a link above all, is
// not ours and is left alone. The error says why the output is not kept.
Status keep_tlc_output(const TlaFilePair& files, std::string_view output) {
  const fs::path path = tlc_output_file(files);
  const std::string header =
      fmt::format("TLC's output on {}, kept by trovlet verify\n", shown(files.module.filename()));
  std::error_code ec;
  const fs::file_status found = fs::symlink_status(path, ec);
  if (ec && found.type() != fs::file_type::not_found)
    return Error::os(ec.value()).context(fmt::format("failed to read {}", shown(path)));
  // Only the header's bytes decide: a foreign file of gigabytes is refused
  // at once.
  const auto ours = [&] {
    Result<std::string> start = read_file_start(path, header.size());
    return start && *start == header;
  };
  if (found.type() != fs::file_type::not_found && (found.type() != fs::file_type::regular || !ours()))
    return Error(fmt::format("{} exists and was not written by trovlet verify", shown(path)));
  std::string text = header;
  text += output;
  if (Status written = write_file_atomic(path, text); !written)
    return std::move(written).error().context(fmt::format("failed to write {}", shown(path)));
  print_stderr(fmt::format("note: TLC's whole output is in {}\n", shown(path)));
  return {};
}

// After an OK, each use case of the module TLC took no step of: the OK
// holds of the runs TLC saw, and no rule was checked against that one's.
void report_usecases_never_run(const std::vector<TlaUseCaseActions>& usecases, std::string_view output) {
  if (usecases.empty()) return;
  const std::optional<TlcCoverage> coverage = last_tlc_coverage(output);
  if (!coverage) {
    print_warnings({"TLC printed no coverage statistics, so whether each use case ran is not known\n"
                    "  hint: verify reads the statistics TLC prints with `-coverage` (the TLA+ tools 2.20 print "
                    "them); make `tlc` run a release that does"});
    return;
  }
  std::vector<std::string> warnings;
  for (const std::string& usecase : usecases_never_run(usecases, *coverage))
    warnings.push_back(fmt::format(
        "usecase {} never ran: TLC took no step of it, so no rule was checked against its runs\n"
        "  hint: a guard no run meets usually causes it: a state its transitions start from that no run reaches, "
        "a row it works on that no run makes, or a partner that a row it makes must have and no run makes",
        usecase));
  print_warnings(warnings);
}

CommandResult run_verify(const Model& model, const std::optional<fs::path>& out) {
  // TLC gets only what the rules and properties read: the same verdict on a
  // smaller module.
  const TlaExport exported = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true}, model, EmitOptions{},
                                      requested_tla_module(out));
  if (Status clean = report_export_warnings(exported.warnings); !clean) return std::move(clean).error();
  Result<std::chrono::seconds> time_limit = tlc_time_limit_from_environment();
  if (!time_limit) return std::move(time_limit).error();
  Result<WorkPlace> place = choose_work_place(out, exported.module_name);
  if (!place) return std::move(place).error();
  if (Status written = write_tla_files(place->files, exported); !written) return std::move(written).error();

  std::optional<std::string> tlc = find_tlc();
  if (!tlc)
    return Error(
        "TLC not found on PATH (tried `tlc`, `tlc2`)\nInstall the TLA+ tools and ensure `tlc` is available, or use "
        "`trovlet export --kind tla` to generate the spec without running TLC.");
  if (exported.assumes_fairness)
    print_stderr(
        "note: eventually and leads_to hold only under weak fairness: while some step that changes the state is "
        "possible, one is taken\n");
  // TLC reads and writes in a directory of its own, not beside the files.
  Result<TlcRun> run = run_tlc_privately(*tlc, {exported.module_name, exported.module, exported.cfg}, *time_limit);
  if (!run) return std::move(run).error();
  // After an ok result the directory made for the files goes, output and all.
  const TlcResult verdict = classify_tlc_run(*run);
  const bool ok = !run->timed_out && verdict == TlcResult::Ok;
  Status kept = ok && place->temporary ? Status{} : keep_tlc_output(place->files, run->raw_output);
  // A failed verdict stays the error; the output lost beside it is told.
  if (!kept && !ok) print_warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept.error().chain(), ": "))});

  const std::string spec = shown(place->files.module);
  // Where a summary that leaves part of the trace out sends the reader.
  const std::string whole_output = kept ? shown(tlc_output_file(place->files)) : std::string();
  if (run->timed_out) {
    print_stderr("tlc_result: tool_error\n");
    return Error(fmt::format("TLC took longer than {} s (spec: {}); set TROVLET_TLC_TIMEOUT to allow it more",
                             time_limit->count(), spec));
  }
  switch (verdict) {
    case TlcResult::Ok:
      if (place->temporary) {
        std::error_code ignored;
        fs::remove_all(place->directory, ignored);
      }
      print_stdout("tlc_result: ok\nTLC: OK\n");
      report_usecases_never_run(exported.usecase_actions, run->output);
      // The verdict holds, but a file asked for is missing: no success.
      if (!kept) return std::move(kept).error().context("TLC's output not kept");
      return ExitStatus::Success;
    case TlcResult::Counterexample:
      print_stderr("tlc_result: counterexample\n");
      return Error(fmt::format("TLC verification failed (spec: {})\n{}", spec,
                               summarize_tlc_output(run->output, whole_output)));
    case TlcResult::ToolError: break;
  }
  print_stderr("tlc_result: tool_error\n");
  if (run->status != 0)
    return Error(fmt::format("TLC tool failed without a model violation (spec: {})\n{}", spec,
                             summarize_tlc_output(run->output, whole_output)));
  return Error(fmt::format("TLC exited 0 but success fingerprint missing (spec: {})\n{}", spec,
                           summarize_tlc_output(run->output, whole_output)));
}

}  // namespace

CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  if (Status clean = report_diagnostics(*workspace, workspace->diagnostics); !clean) {
    keep_until_exit(std::move(workspace).value());
    return std::move(clean).error();
  }
  CommandResult result = run_verify(workspace->model, out);
  keep_until_exit(std::move(workspace).value());
  return result;
}

}  // namespace trovlet
