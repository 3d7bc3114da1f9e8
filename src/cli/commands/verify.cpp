#include <algorithm>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/tla_files.h"
#include "cli/tlc_coverage.h"
#include "cli/tlc_runner.h"
#include "cli/tool_limits.h"
#include "cli/workspace.h"
#include "core/diagnostics/render.h"
#include "support/file_io.h"
#include "support/parallel.h"
#include "support/private_directory.h"
#include "support/terminal_text.h"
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

std::vector<std::string> check_names(const TlaRunExport& run) {
  std::vector<std::string> names;
  for (const TlaCheckName& check : run.checks) names.push_back(check.name);
  return names;
}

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

// After an OK, each use case that some run holds steps of and no such run
// took a step of: the OK holds of the runs TLC saw, and no rule was checked
// against that one's. A run that dropped a use case's actions says nothing
// of it.
void report_usecases_never_run(const TlaExport& exported, const std::vector<TlcRun>& runs) {
  std::vector<std::string> held;
  std::set<std::string, std::less<>> seen;
  const auto hold = [&](const std::vector<TlaUseCaseActions>& usecases) {
    for (const TlaUseCaseActions& usecase : usecases)
      if (seen.insert(usecase.usecase).second) held.push_back(usecase.usecase);
  };
  hold(exported.usecase_actions);
  for (const TlaRunExport& run : exported.runs) hold(run.usecase_actions);
  if (held.empty()) return;
  std::set<std::string, std::less<>> ran;
  for (size_t i = 0; i < runs.size(); ++i) {
    const TlaRunExport& run = exported.runs[i];
    if (run.usecase_actions.empty()) continue;
    const std::optional<TlcCoverage> coverage = last_tlc_coverage(runs[i].output);
    if (!coverage) {
      print_warnings({"TLC printed no coverage statistics, so whether each use case ran is not known\n"
                      "  hint: verify turns TLC's action coverage on through JAVA_TOOL_OPTIONS and has the module "
                      "print it once TLC ends (POSTCONDITION, TLCGet(\"spec\"): the TLA+ tools 2.20 do); make "
                      "`tlc` run such a release in a JVM that reads JAVA_TOOL_OPTIONS"});
      return;
    }
    const std::vector<std::string> idle = usecases_never_run(run.usecase_actions, *coverage);
    for (const TlaUseCaseActions& usecase : run.usecase_actions)
      if (std::find(idle.begin(), idle.end(), usecase.usecase) == idle.end()) ran.insert(usecase.usecase);
  }
  std::vector<std::string> warnings;
  for (const std::string& usecase : held)
    if (!ran.count(usecase))
      warnings.push_back(fmt::format(
          "usecase {} never ran: TLC took no step of it, so no rule was checked against its runs\n"
          "  hint: a guard no run meets usually causes it: a state its transitions start from that no run reaches, "
          "a row it works on that no run makes, or a partner that a row it makes must have and no run makes",
          usecase));
  print_warnings(warnings);
}

// The rule as written, on one line, and where: "{text} ({file}:{line}:{column})".
std::string rule_text(const LoadedWorkspace& workspace, const TlaCheckName& check) {
  const std::optional<SourceSpan> span = check.rule ? workspace.model.rule_spans.find(*check.rule) : std::nullopt;
  if (!span || span->file >= workspace.sources.files.size()) return check.name;
  const std::string_view source = workspace.sources.files[span->file].text();
  if (span->start > span->end || span->end > source.size()) return check.name;
  constexpr size_t kMostBytes = 160;
  std::string text;
  for (char c : source.substr(span->start, span->end - span->start)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() > kMostBytes) {
    size_t cut = kMostBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + " \u2026";
  }
  const std::optional<std::string> place = format_location(workspace.sources.files, *span);
  return place ? fmt::format("{} ({})", terminal_text(text), terminal_text(*place)) : terminal_text(text);
}

// The lines that name what a run found broken: the check TLC names, or,
// where it names none of them (a temporal property broken over a whole
// run), each property the run checks.
std::string broken_rules(const LoadedWorkspace& workspace, const TlaRunExport& run, const TlcRun& tlc) {
  const std::optional<std::string> name = tlc_violated_name(tlc.output);
  std::vector<const TlaCheckName*> broken;
  for (const TlaCheckName& check : run.checks)
    if (name && (check.name == *name || std::find(check.parts.begin(), check.parts.end(), *name) != check.parts.end()))
      broken.push_back(&check);
  if (broken.empty() && !name)
    for (const TlaCheckName& check : run.checks)
      if (check.rule && check.rule->table == RuleTable::Property) broken.push_back(&check);
  std::string lines;
  for (const TlaCheckName* check : broken)
    lines += fmt::format("{}: {}\n", broken.size() == 1 ? "rule broken" : "rule broken (one of)",
                         rule_text(workspace, *check));
  return lines;
}

size_t jobs_to_use(std::optional<uint64_t> asked) {
  // More runs at once than there are rules gains nothing; a count beyond
  // any machine is read as all of them.
  constexpr uint64_t kMostJobs = 256;
  if (asked) return static_cast<size_t>(std::min(*asked, kMostJobs));
  return std::max<size_t>(1, std::thread::hardware_concurrency());
}

CommandResult run_verify(const LoadedWorkspace& workspace, const std::optional<fs::path>& out,
                         std::optional<uint64_t> jobs_asked) {
  if (jobs_asked && *jobs_asked == 0) return Error("--jobs must be 1 or more");
  const size_t jobs = jobs_to_use(jobs_asked);
  // TLC gets only what the rules and properties read: the same verdict on a
  // smaller module, and on a large one each rule on the module of its own
  // cone, those of several at once.
  const TlaExport exported = emit_tla(TlaEmitter{.include_data_axes = true, .only_cone = true}, workspace.model,
                                      EmitOptions{}, requested_tla_module(out));
  if (Status clean = report_export_warnings(exported.warnings); !clean) return std::move(clean).error();
  Result<std::chrono::seconds> time_limit = tlc_time_limit_from_environment();
  if (!time_limit) return std::move(time_limit).error();
  Result<WorkPlace> place = choose_work_place(out, exported.module_name);
  if (!place) return std::move(place).error();
  if (Status written = write_tla_files(place->files, exported); !written) return std::move(written).error();
  // Beside the module of every rule, what each run checks, for TLC by hand.
  std::vector<TlaFilePair> run_files;
  if (exported.runs.size() == 1) run_files.push_back(place->files);
  if (exported.runs.size() > 1)
    for (const TlaRunExport& run : exported.runs) {
      run_files.push_back(tla_files_in(place->files.module.parent_path(), run.module_name));
      if (Status written = write_tla_texts(run_files.back(), run.module, run.cfg); !written)
        return std::move(written).error();
    }

  std::optional<std::string> tlc = find_tlc();
  if (!tlc)
    return Error(
        "TLC not found on PATH (tried `tlc`, `tlc2`)\nInstall the TLA+ tools and ensure `tlc` is available, or use "
        "`trovlet export --kind tla` to generate the spec without running TLC.");
  if (exported.assumes_fairness)
    print_stderr(
        "note: eventually and leads_to hold only under weak fairness of each use case: one whose step stays "
        "possible is taken in the end, and time goes on while it can\n");
  // TLC reads and writes in a directory of its own, not beside the files.
  // A large module checked in one run has the machine's jobs as TLC's
  // workers; a small one is done before more threads would pay.
  const unsigned workers = exported.runs.size() == 1 && exported.large ? static_cast<unsigned>(jobs) : 1;
  std::vector<std::optional<Result<TlcRun>>> results(exported.runs.size());
  run_parallel(
      exported.runs.size(),
      [&](size_t i) {
        const TlaRunExport& run = exported.runs[i];
        results[i] = run_tlc_privately(*tlc, {run.module_name, run.module, run.cfg, workers}, *time_limit);
      },
      jobs);
  std::vector<TlcRun> runs;
  for (std::optional<Result<TlcRun>>& result : results) {
    if (!*result) return std::move(*result).error();
    runs.push_back(std::move(**result));
  }

  // After an ok result the directory made for the files goes, output and all.
  std::vector<TlcResult> verdicts;
  bool all_ok = true;
  for (const TlcRun& run : runs) {
    verdicts.push_back(classify_tlc_run(run));
    all_ok = all_ok && !run.timed_out && verdicts.back() == TlcResult::Ok;
  }
  std::vector<std::string> whole_outputs;
  std::optional<Error> not_kept;
  for (size_t i = 0; i < runs.size(); ++i) {
    Status kept = all_ok && place->temporary ? Status{} : keep_tlc_output(run_files[i], runs[i].raw_output);
    // A failed verdict stays the error; the output lost beside it is told.
    if (!kept && !all_ok)
      print_warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept.error().chain(), ": "))});
    whole_outputs.push_back(kept && !(all_ok && place->temporary) ? shown(tlc_output_file(run_files[i]))
                                                                   : std::string());
    if (!kept && !not_kept) not_kept = std::move(kept).error();
  }

  // A counterexample anywhere is the verdict, each broken rule named.
  std::vector<std::string> broken;
  for (size_t i = 0; i < runs.size(); ++i)
    if (!runs[i].timed_out && verdicts[i] == TlcResult::Counterexample)
      broken.push_back(fmt::format("TLC verification failed (spec: {})\n{}{}", shown(run_files[i].module),
                                   broken_rules(workspace, exported.runs[i], runs[i]),
                                   summarize_tlc_output(runs[i].output, whole_outputs[i])));
  if (!broken.empty()) {
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].timed_out || verdicts[i] == TlcResult::ToolError)
        broken.push_back(fmt::format("TLC gave no verdict on {} (spec: {})",
                                     fmt::join(check_names(exported.runs[i]), ", "), shown(run_files[i].module)));
    print_stderr("tlc_result: counterexample\n");
    return Error(fmt::to_string(fmt::join(broken, "\n")));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string spec = shown(run_files[i].module);
    if (runs[i].timed_out) {
      print_stderr("tlc_result: tool_error\n");
      return Error(fmt::format("TLC took longer than {} s (spec: {}); set TROVLET_TLC_TIMEOUT to allow it more",
                               time_limit->count(), spec));
    }
    if (verdicts[i] != TlcResult::ToolError) continue;
    print_stderr("tlc_result: tool_error\n");
    if (runs[i].status != 0)
      return Error(fmt::format("TLC tool failed without a model violation (spec: {})\n{}", spec,
                               summarize_tlc_output(runs[i].output, whole_outputs[i])));
    return Error(fmt::format("TLC exited 0 but success fingerprint missing (spec: {})\n{}", spec,
                             summarize_tlc_output(runs[i].output, whole_outputs[i])));
  }
  if (place->temporary) {
    std::error_code ignored;
    fs::remove_all(place->directory, ignored);
  }
  print_stdout("tlc_result: ok\nTLC: OK\n");
  report_usecases_never_run(exported, runs);
  // The verdict holds, but a file asked for is missing: no success.
  if (not_kept) return std::move(*not_kept).context("TLC's output not kept");
  return ExitStatus::Success;
}

}  // namespace

CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out,
                                 std::optional<uint64_t> jobs) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  if (Status clean = report_diagnostics(*workspace, workspace->diagnostics); !clean) {
    keep_until_exit(std::move(workspace).value());
    return std::move(clean).error();
  }
  CommandResult result = run_verify(*workspace, out, jobs);
  keep_until_exit(std::move(workspace).value());
  return result;
}

}  // namespace trovlet
