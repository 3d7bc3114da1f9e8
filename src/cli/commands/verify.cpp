#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/tla_files.h"
#include "cli/tlc_coverage.h"
#include "cli/tlc_runner.h"
#include "cli/tool_limits.h"
#include "cli/verify_runs.h"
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

// Random runs of the whole module, for the use cases no run that decided
// a rule could say ran: a step TLC takes in one is a step of the model. The
// seed is fixed, so that the same model gets the same answer.
constexpr std::string_view kRandomRuns = "1000";
constexpr std::string_view kRandomRunSteps = "100";

std::optional<TlcCoverage> random_run_coverage(const TlaExport& exported, const std::string& tlc,
                                               std::chrono::seconds time_limit) {
  TlcInput input{exported.module_name, exported.module, "SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\n"};
  input.options = {"-simulate", fmt::format("num={}", kRandomRuns), "-depth", std::string(kRandomRunSteps), "-seed",
                   "1"};
  Result<TlcRun> run = run_tlc_privately(tlc, input, time_limit);
  if (!run || run->timed_out) return std::nullopt;
  return last_tlc_coverage(run->output);
}

// After an OK, each use case that some run holds steps of and no such run
// took a step of: the OK holds of the runs TLC saw, and no rule was checked
// against that one's. A run that dropped a use case's actions says nothing
// of it, and neither does one decided by its looser module, which may take
// steps the model never does: a use case held only by those is looked for
// in random runs of the whole module, and where none takes a step of it,
// whether it runs is not known.
void report_usecases_never_run(const TlaExport& exported, const std::vector<RunRecord>& records,
                               const std::string& tlc, std::chrono::seconds time_limit) {
  std::vector<std::string> held;
  std::set<std::string, std::less<>> seen, checked;
  const auto hold = [&](const std::vector<TlaUseCaseActions>& usecases) {
    for (const TlaUseCaseActions& usecase : usecases)
      if (seen.insert(usecase.usecase).second) held.push_back(usecase.usecase);
  };
  hold(exported.usecase_actions);
  for (const TlaRunExport& run : exported.runs) hold(run.usecase_actions);
  if (held.empty()) return;
  std::set<std::string, std::less<>> ran;
  const auto no_coverage = [] {
    print_warnings({"TLC printed no coverage statistics, so whether each use case ran is not known\n"
                    "  hint: verify turns TLC's action coverage on through JAVA_TOOL_OPTIONS and has the module "
                    "print it once TLC ends (POSTCONDITION, TLCGet(\"spec\"): the TLA+ tools 2.20 do); make "
                    "`tlc` run such a release in a JVM that reads JAVA_TOOL_OPTIONS"});
  };
  for (size_t i = 0; i < records.size(); ++i) {
    const TlaRunExport& run = exported.runs[i];
    if (run.usecase_actions.empty()) continue;
    // After an OK, each run is one TLC run of its own module that went to
    // its end, or one of its looser module.
    const auto own = std::find_if(records[i].tlc_runs.begin(), records[i].tlc_runs.end(),
                                  [](const TlcCheckRun& tlc) { return !tlc.loose; });
    if (own == records[i].tlc_runs.end()) continue;
    const std::optional<TlcCoverage> coverage = last_tlc_coverage(own->tlc.output);
    if (!coverage) return no_coverage();
    const std::vector<std::string> idle = usecases_never_run(run.usecase_actions, *coverage);
    for (const TlaUseCaseActions& usecase : run.usecase_actions) {
      checked.insert(usecase.usecase);
      if (std::find(idle.begin(), idle.end(), usecase.usecase) == idle.end()) ran.insert(usecase.usecase);
    }
  }
  const bool unsure = std::any_of(held.begin(), held.end(), [&](const std::string& usecase) {
    return !ran.count(usecase) && !checked.count(usecase);
  });
  if (unsure) {
    if (const std::optional<TlcCoverage> coverage = random_run_coverage(exported, tlc, time_limit)) {
      const std::vector<std::string> idle = usecases_never_run(exported.usecase_actions, *coverage);
      for (const TlaUseCaseActions& usecase : exported.usecase_actions)
        if (std::find(idle.begin(), idle.end(), usecase.usecase) == idle.end()) ran.insert(usecase.usecase);
    }
  }
  std::vector<std::string> warnings;
  for (const std::string& usecase : held) {
    if (ran.count(usecase)) continue;
    if (checked.count(usecase))
      warnings.push_back(fmt::format(
          "usecase {} never ran: TLC took no step of it, so no rule was checked against its runs\n"
          "  hint: a guard no run meets usually causes it: a state its transitions start from that no run reaches, "
          "a row it works on that no run makes, or a partner that a row it makes must have and no run makes",
          usecase));
    else
      warnings.push_back(fmt::format(
          "usecase {} may never run: no random run of the model took a step of it, and the modules that decided "
          "the rules read its guards loosely, so whether any rule was checked against its runs is not known\n"
          "  hint: a guard no run meets usually causes it: a state its transitions start from that no run reaches, "
          "a row it works on that no run makes, or a partner that a row it makes must have and no run makes",
          usecase));
  }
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

// Where the rule of a check was written, for the order of the verdicts.
std::optional<SourceSpan> rule_span(const LoadedWorkspace& workspace, const TlaCheckName& check) {
  return check.rule ? workspace.model.rule_spans.find(*check.rule) : std::nullopt;
}

// How much a verdict weighs where one rule has several checks: the first
// of these a check of it has is the rule's.
int weight(CheckOutcome outcome) {
  switch (outcome) {
    case CheckOutcome::Broken: return 0;
    case CheckOutcome::TimedOut: return 1;
    case CheckOutcome::ToolFailed: return 2;
    case CheckOutcome::StoppedAt: return 3;
    case CheckOutcome::Ended: return 4;
    case CheckOutcome::Holds: return 5;
  }
  return 5;
}

// The verdict of one rule, after-assertion or property, as written.
struct RuleVerdict {
  std::optional<SourceSpan> span;
  size_t run = 0;
  size_t check = 0;  // the check whose verdict is the rule's
};

// What `verify` found, run by run, and how to say it.
class VerifyReport {
 public:
  VerifyReport(const LoadedWorkspace& workspace, const TlaExport& exported, const RunRecords& records,
               const std::vector<TlaFilePair>& run_files, const std::vector<std::optional<TlaFilePair>>& loose_files,
               std::chrono::seconds time_limit)
      : workspace_(workspace),
        exported_(exported),
        records_(records),
        run_files_(run_files),
        loose_files_(loose_files),
        time_limit_(time_limit) {}

  // A counterexample where any run has one; ok where every run went to its
  // end in TLC and every rule holds; else a tool error.
  TlcResult result() const {
    bool every_run_ok = true;
    for (const RunRecord& record : records_.runs) {
      if (record.unnamed_break) return TlcResult::Counterexample;
      for (const CheckVerdict& verdict : record.checks) {
        if (verdict.outcome == CheckOutcome::Broken) return TlcResult::Counterexample;
        every_run_ok = every_run_ok && verdict.outcome == CheckOutcome::Holds;
      }
      every_run_ok = every_run_ok && !record.tlc_runs.empty();
      for (const TlcCheckRun& tlc : record.tlc_runs)
        every_run_ok = every_run_ok && !tlc.tlc.stopped && !tlc.tlc.timed_out && tlc.result == TlcResult::Ok;
    }
    return every_run_ok ? TlcResult::Ok : TlcResult::ToolError;
  }

  // What the kept file of run `r` holds below its first line: TLC's output
  // of each of its TLC runs, each run after the first under a line of ours
  // that says what it checked, and a line of ours where TLC was stopped or
  // never ran.
  std::string kept_output(size_t r) const {
    const RunRecord& record = records_.runs[r];
    std::string text;
    const auto ours = [&](const std::string& line) {
      if (!text.empty() && text.back() != '\n') text += '\n';
      text += line + "\n";
    };
    // The module that ended the runs, by its file's name: the kept file
    // holds no path of the user's.
    const std::string first =
        records_.first_counterexample
            ? "a counterexample in " + shown(run_files_[*records_.first_counterexample].module.filename())
            : "a counterexample elsewhere";
    const auto own = [](const TlcCheckRun& tlc) { return !tlc.loose; };
    const size_t own_runs = static_cast<size_t>(std::count_if(record.tlc_runs.begin(), record.tlc_runs.end(), own));
    if (record.tlc_runs.empty()) ours("trovlet verify did not run TLC on it: " + first + " came first");
    if (own_runs == 0 && !record.tlc_runs.empty()) {
      const TlcCheckRun& tried = record.tlc_runs.front();
      std::string why = "its looser module holds every rule";
      if (tried.tlc.stopped) why = first + " came first";
      if (tried.tlc.timed_out) why = "its looser module had no verdict in time";
      const bool plain = std::any_of(record.checks.begin(), record.checks.end(), [](const CheckVerdict& verdict) {
        return verdict.outcome == CheckOutcome::Broken && verdict.decided_by == 0;
      });
      if (!tried.tlc.stopped && !tried.tlc.timed_out && tried.result != TlcResult::Ok)
        why = plain ? "its looser module's counterexample is a run of the model"
                    : "its looser module decided nothing, and " + first + " came before it ran";
      ours("trovlet verify did not run TLC on it: " + why);
    }
    bool again = false;
    for (size_t i = 0; i < record.tlc_runs.size(); ++i) {
      const TlcCheckRun& tlc = record.tlc_runs[i];
      if (tlc.loose) continue;
      if (std::exchange(again, true)) {
        std::vector<std::string_view> names;
        for (size_t check : tlc.checks) names.push_back(exported_.runs[r].checks[check].name);
        ours(fmt::format("trovlet verify ran TLC on it again, checking only {}:", fmt::join(names, ", ")));
      }
      text += tlc.tlc.raw_output;
      if (tlc.tlc.timed_out)
        ours(fmt::format("trovlet verify stopped TLC here: it took longer than {} s", time_limit_.count()));
      if (tlc.tlc.stopped) ours("trovlet verify stopped TLC here: " + first + " came first");
    }
    return text;
  }

  // What the kept file of run `r`'s looser module holds below its first
  // line: TLC's output on it, and what became of it.
  std::string loose_output(size_t r) const {
    std::string text;
    for (const TlcCheckRun& tlc : records_.runs[r].tlc_runs) {
      if (!tlc.loose) continue;
      text += tlc.tlc.raw_output;
      if (!text.empty() && text.back() != '\n') text += '\n';
      if (tlc.tlc.timed_out)
        text += fmt::format("trovlet verify stopped TLC here: it took longer than {} s\n", time_limit_.count());
      else if (tlc.tlc.stopped)
        text += "trovlet verify stopped TLC here: a counterexample elsewhere came first\n";
      else if (tlc.result != TlcResult::Ok)
        text += "trovlet verify ran TLC on the run's own module: a looser module decides only where it holds\n";
    }
    return text;
  }

  // Each counterexample with the rule it breaks, then each TLC run that
  // gave no verdict, then the verdict of every rule: the text of the
  // failure. `whole_outputs` names the kept file of each run, or nothing.
  std::string failure(const std::vector<std::string>& whole_outputs,
                      const std::vector<std::string>& loose_outputs) const {
    std::vector<std::string> blocks;
    for (size_t r = 0; r < records_.runs.size(); ++r) {
      const RunRecord& record = records_.runs[r];
      for (size_t i = 0; i < record.tlc_runs.size(); ++i) {
        const TlcCheckRun& tlc = record.tlc_runs[i];
        if (tlc.tlc.stopped || tlc.tlc.timed_out || tlc.result != TlcResult::Counterexample ||
            tlc.named_by_a_later_run)
          continue;
        std::string named;
        for (size_t check = 0; check < record.checks.size(); ++check)
          if (record.checks[check].outcome == CheckOutcome::Broken && record.checks[check].decided_by == i)
            named += fmt::format("rule broken: {}\n", rule_text(workspace_, exported_.runs[r].checks[check]));
        // A looser module's counterexample counts only where it is a run
        // of the model.
        if (tlc.loose && named.empty()) continue;
        const TlaFilePair& files = tlc.loose ? *loose_files_[r] : run_files_[r];
        blocks.push_back(fmt::format("TLC verification failed (spec: {})\n{}{}", shown(files.module), named,
                                     summarize_tlc_output(tlc.tlc.output, (tlc.loose ? loose_outputs : whole_outputs)[r])));
      }
    }
    for (size_t r = 0; r < records_.runs.size(); ++r)
      for (const TlcCheckRun& tlc : records_.runs[r].tlc_runs) {
        const std::string spec = shown((tlc.loose ? *loose_files_[r] : run_files_[r]).module);
        // A looser module that failed leaves the verdict to the run's own.
        if (tlc.loose && !tlc.tlc.timed_out) continue;
        if (tlc.tlc.timed_out)
          blocks.push_back(fmt::format("TLC took longer than {} s (spec: {}); set TROVLET_TLC_TIMEOUT to allow it more",
                                       time_limit_.count(), spec));
        else if (!tlc.tlc.stopped && tlc.result == TlcResult::ToolError)
          blocks.push_back(fmt::format("{} (spec: {})\n{}",
                                       tlc.tlc.status != 0 ? "TLC tool failed without a model violation"
                                                           : "TLC exited 0 but success fingerprint missing",
                                       spec, summarize_tlc_output(tlc.tlc.output, whole_outputs[r])));
      }
    std::string text = fmt::to_string(fmt::join(blocks, "\n"));
    if (const std::string verdicts = verdict_lines(); !verdicts.empty()) text += "\n" + verdicts;
    if (text.ends_with('\n')) text.pop_back();
    return text;
  }

  // "verdict per rule:" and one line for each rule, after-assertion and
  // property, in the order they were written; nothing where there is none.
  std::string verdict_lines() const {
    std::vector<RuleVerdict> rules;
    // A rule of several checks (none has more today) gets one line.
    std::map<std::pair<uint8_t, uint32_t>, size_t> by_rule;
    for (size_t r = 0; r < records_.runs.size(); ++r)
      for (size_t c = 0; c < records_.runs[r].checks.size(); ++c) {
        const TlaCheckName& check = exported_.runs[r].checks[c];
        if (check.rule) {
          const auto [found, added] =
              by_rule.emplace(std::pair(static_cast<uint8_t>(check.rule->table), check.rule->index), rules.size());
          if (!added) {
            RuleVerdict& rule = rules[found->second];
            if (weight(records_.runs[r].checks[c].outcome) < weight(records_.runs[rule.run].checks[rule.check].outcome))
              rule = {rule.span, r, c};
            continue;
          }
        }
        rules.push_back({rule_span(workspace_, check), r, c});
      }
    if (rules.empty()) return "";
    std::stable_sort(rules.begin(), rules.end(), [](const RuleVerdict& a, const RuleVerdict& b) {
      if (!a.span || !b.span) return a.span.has_value() && !b.span.has_value();
      return std::pair(a.span->file, a.span->start) < std::pair(b.span->file, b.span->start);
    });
    std::string text = "verdict per rule:\n";
    for (const RuleVerdict& rule : rules) text += "  " + verdict_line(rule) + "\n";
    return text;
  }

 private:
  std::string verdict_line(const RuleVerdict& rule) const {
    const CheckVerdict& verdict = records_.runs[rule.run].checks[rule.check];
    const std::string text = rule_text(workspace_, exported_.runs[rule.run].checks[rule.check]);
    switch (verdict.outcome) {
      case CheckOutcome::Holds: return "holds: " + text;
      case CheckOutcome::Broken: return "broken: " + text;
      case CheckOutcome::TimedOut: return fmt::format("no verdict in {} s: {}", time_limit_.count(), text);
      case CheckOutcome::ToolFailed: return fmt::format("not decided: {}: TLC failed on its run", text);
      case CheckOutcome::StoppedAt:
        if (verdict.stopped_at_check)
          return fmt::format("not decided: {}: its run stopped at {}, broken first", text,
                             rule_text(workspace_, exported_.runs[rule.run].checks[*verdict.stopped_at_check]));
        if (!verdict.stopped_at.empty())
          return fmt::format("not decided: {}: its run stopped at {}, broken first", text,
                             terminal_text(verdict.stopped_at));
        return fmt::format("not decided: {}: its run stopped at a broken property TLC does not name", text);
      case CheckOutcome::Ended: return fmt::format("not decided: {}: {} ended its run", text, ended_by());
    }
    return text;
  }

  // The counterexample that ended the other runs.
  std::string ended_by() const {
    if (!records_.first_counterexample) return "a counterexample elsewhere";
    const size_t r = *records_.first_counterexample;
    const RunRecord& record = records_.runs[r];
    if (record.first_broken)
      return "the counterexample to " + rule_text(workspace_, exported_.runs[r].checks[*record.first_broken]);
    return "the counterexample in " + shown(run_files_[r].module);
  }

  const LoadedWorkspace& workspace_;
  const TlaExport& exported_;
  const RunRecords& records_;
  const std::vector<TlaFilePair>& run_files_;
  const std::vector<std::optional<TlaFilePair>>& loose_files_;
  std::chrono::seconds time_limit_;
};

size_t jobs_to_use(std::optional<uint64_t> asked) {
  // More runs at once than there are rules gains nothing; a count beyond
  // any machine is read as all of them.
  constexpr uint64_t kMostJobs = 256;
  if (asked) return static_cast<size_t>(std::min(*asked, kMostJobs));
  return usable_cores();
}

CommandResult run_verify(const LoadedWorkspace& workspace, const std::optional<fs::path>& out,
                         std::optional<uint64_t> jobs_asked, bool all_rules) {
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
  std::vector<std::optional<TlaFilePair>> loose_files;
  for (const TlaRunExport& run : exported.runs) {
    loose_files.emplace_back();
    if (!run.loose) continue;
    loose_files.back() = tla_files_in(place->files.module.parent_path(), run.loose->module_name);
    if (Status written = write_tla_texts(*loose_files.back(), run.loose->module, run.loose->cfg); !written)
      return std::move(written).error();
  }

  std::optional<std::string> tlc = find_tlc();
  if (!tlc)
    return Error(
        "TLC not found on PATH (tried `tlc`, `tlc2`)\nInstall the TLA+ tools and ensure `tlc` is available, or use "
        "`trovlet export --kind tla` to generate the spec without running TLC.");
  if (exported.assumes_fairness)
    print_stderr(
        "note: eventually and leads_to hold only under weak fairness of each use case on each row: one whose "
        "step stays possible on a row is taken on it in the end, and time goes on while it can\n");
  // TLC reads and writes in a directory of its own, not beside the files.
  // A large module checked in one run has the jobs as TLC's workers; a
  // small one is done before more threads would pay.
  const unsigned workers = exported.runs.size() == 1 && exported.large ? static_cast<unsigned>(jobs) : 1;
  Result<RunRecords> records = check_runs(exported.runs, {*tlc, *time_limit, jobs, workers, all_rules});
  if (!records) return std::move(records).error();
  const VerifyReport report(workspace, exported, *records, run_files, loose_files, *time_limit);
  const TlcResult result = report.result();

  // After an ok result the directory made for the files goes, output and all.
  const bool keep = result != TlcResult::Ok || !place->temporary;
  std::vector<std::string> whole_outputs(exported.runs.size());
  std::vector<std::string> loose_outputs(exported.runs.size());
  std::optional<Error> not_kept;
  for (size_t i = 0; i < exported.runs.size() && keep; ++i) {
    Status kept = keep_tlc_output(run_files[i], report.kept_output(i));
    // A failed verdict stays the error; the output lost beside it is told.
    if (!kept && result != TlcResult::Ok)
      print_warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept.error().chain(), ": "))});
    if (kept) whole_outputs[i] = shown(tlc_output_file(run_files[i]));
    if (!kept && !not_kept) not_kept = std::move(kept).error();
    if (!loose_files[i]) continue;
    const std::string loose = report.loose_output(i);
    if (loose.empty()) continue;
    Status kept_loose = keep_tlc_output(*loose_files[i], loose);
    if (!kept_loose && result != TlcResult::Ok)
      print_warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept_loose.error().chain(), ": "))});
    if (kept_loose) loose_outputs[i] = shown(tlc_output_file(*loose_files[i]));
    if (!kept_loose && !not_kept) not_kept = std::move(kept_loose).error();
  }

  switch (result) {
    case TlcResult::Counterexample:
      print_stderr("tlc_result: counterexample\n");
      return Error(report.failure(whole_outputs, loose_outputs));
    case TlcResult::ToolError:
      print_stderr("tlc_result: tool_error\n");
      return Error(report.failure(whole_outputs, loose_outputs));
    case TlcResult::Ok: break;
  }
  if (place->temporary) {
    std::error_code ignored;
    fs::remove_all(place->directory, ignored);
  }
  print_stdout("tlc_result: ok\nTLC: OK\n" + report.verdict_lines());
  report_usecases_never_run(exported, records->runs, *tlc, *time_limit);
  // The verdict holds, but a file asked for is missing: no success.
  if (not_kept) return std::move(*not_kept).context("TLC's output not kept");
  return ExitStatus::Success;
}

}  // namespace

CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out,
                                 std::optional<uint64_t> jobs, bool all_rules) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  if (Status clean = report_diagnostics(*workspace, workspace->diagnostics); !clean) {
    keep_until_exit(std::move(workspace).value());
    return std::move(clean).error();
  }
  CommandResult result = run_verify(*workspace, out, jobs, all_rules);
  keep_until_exit(std::move(workspace).value());
  return result;
}

}  // namespace trovlet
