#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/workspace.h"
#include "core/diagnostics/render.h"
#include "support/file_io.h"
#include "support/parallel.h"
#include "support/private_directory.h"
#include "support/terminal_text.h"
#include "support/tool_limits.h"
#include "support/utf8.h"
#include "verify/read/tlc_coverage.h"
#include "verify/report/trace_summary.h"
#include "verify/run/check_runs.h"
#include "verify/run/tlc_process.h"
#include "verify/tla_files.h"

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
  input.small = true;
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
    // After an OK, a run's own module went to its end in one TLC run, or
    // its looser module decided it alone: the steps counted in a looser
    // module or a replay say nothing of the model.
    const auto own = std::find_if(records[i].tlc_runs.begin(), records[i].tlc_runs.end(),
                                  [](const TlcCheckRun& tlc) { return tlc.module == TlcModule::Own; });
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

// The rule as written, whole, on one line, and where: "{text} ({file}:{line}:{column})".
std::string rule_text(const LoadedWorkspace& workspace, const TlaCheckName& check) {
  const std::optional<SourceSpan> span = check.rule ? workspace.model.rule_spans.find(*check.rule) : std::nullopt;
  if (!span || span->file >= workspace.sources.files.size()) return check.name;
  const std::string_view source = workspace.sources.files[span->file].text();
  if (span->start > span->end || span->end > source.size()) return check.name;
  std::string text;
  for (char c : source.substr(span->start, span->end - span->start)) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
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
    case CheckOutcome::ToolFailed:
    case CheckOutcome::NoStart: return 2;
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
  // An after-assertion that asks nothing, which no run checks.
  const TlaAssertAskingNothing* asking_nothing = nullptr;
};

bool has_counterexample(const RunRecord& record) {
  return record.unnamed_break || std::any_of(record.checks.begin(), record.checks.end(), [](const CheckVerdict& v) {
           return v.outcome == CheckOutcome::Broken;
         });
}

// Where a run's files are: its own module's, its looser module's and its
// two replays', each with the kept output of TLC on it, once written.
struct RunFiles {
  TlaFilePair own;
  std::optional<TlaFilePair> loose = {};
  std::optional<TlaFilePair> replay = {};
  std::optional<TlaFilePair> wide_replay = {};
  std::string own_output = {};
  std::string loose_output = {};
  std::string replay_output = {};
  std::string wide_replay_output = {};

  // The files of a module TLC checked, and where its kept output is.
  const TlaFilePair& of(TlcModule module) const {
    switch (module) {
      case TlcModule::Own: return own;
      case TlcModule::Loose: return *loose;
      case TlcModule::Replay: return *replay;
      case TlcModule::WideReplay: return *wide_replay;
    }
    return own;
  }
  const std::string& output_of(TlcModule module) const {
    switch (module) {
      case TlcModule::Own: return own_output;
      case TlcModule::Loose: return loose_output;
      case TlcModule::Replay: return replay_output;
      case TlcModule::WideReplay: return wide_replay_output;
    }
    return own_output;
  }
};

// What `verify` found, run by run, and how to say it.
class VerifyReport {
 public:
  VerifyReport(const LoadedWorkspace& workspace, const TlaExport& exported, std::vector<RunFiles>& files,
               std::chrono::seconds time_limit)
      : workspace_(workspace), exported_(exported), files_(files), time_limit_(time_limit) {}

  void set_records(const RunRecords* records) { records_ = records; }

  // A counterexample where any run has one; ok where every run's checks
  // hold, each decided by a module that went to its end in TLC; else a tool
  // error. A looser module's counterexample, or its replay's want of one,
  // that the run's own module overruled counts for nothing.
  TlcResult result() const {
    bool every_run_ok = true;
    for (const RunRecord& record : records_->runs) {
      if (has_counterexample(record)) return TlcResult::Counterexample;
      for (const CheckVerdict& verdict : record.checks)
        every_run_ok = every_run_ok && verdict.outcome == CheckOutcome::Holds;
      every_run_ok = every_run_ok && !record.tlc_runs.empty();
      for (const TlcCheckRun& tlc : record.tlc_runs)
        if (tlc.module == TlcModule::Own)
          every_run_ok = every_run_ok && !tlc.tlc.stopped && !tlc.tlc.timed_out && tlc.result == TlcResult::Ok;
    }
    return every_run_ok ? TlcResult::Ok : TlcResult::ToolError;
  }

  // What the kept file of run `r`'s own module holds below its first line:
  // TLC's output of each of its TLC runs on it, each after the first under a
  // line of ours that says what it checked, and lines of ours where TLC was
  // stopped or never ran, and what decided the run where its looser module
  // came first.
  std::string kept_output(size_t r, const RunRecord& record) const {
    std::string text;
    const auto ours = [&](const std::string& line) {
      if (!text.empty() && text.back() != '\n') text += '\n';
      text += line + "\n";
    };
    const auto count = [&](TlcModule module) {
      return static_cast<size_t>(std::count_if(record.tlc_runs.begin(), record.tlc_runs.end(),
                                               [&](const TlcCheckRun& tlc) { return tlc.module == module; }));
    };
    const TlcCheckRun* loose = first_of(record, TlcModule::Loose);
    if (record.tlc_runs.empty()) ours("trovlet verify did not run TLC on it: " + first() + " came first");
    if (count(TlcModule::Own) == 0 && loose) {
      std::string why = "its looser module holds every rule";
      if (loose->tlc.stopped) why = first() + " came first";
      if (loose->tlc.timed_out) why = "its looser module had no verdict in time";
      if (!loose->tlc.stopped && !loose->tlc.timed_out && loose->result != TlcResult::Ok) {
        why = "its looser module decided nothing, and " + first() + " came before it ran";
        if (decided_by(record, TlcModule::Loose))
          why = "its looser module's counterexample is a run of the model";
        else if (const std::optional<TlcModule> replay = deciding_replay(record))
          why = fmt::format("its looser module's counterexample, replayed on it ({}), is a run of the model",
                            file_name(files_[r].of(*replay)));
      }
      ours("trovlet verify did not run TLC on it: " + why);
    }
    const bool loose_decided = decided_by(record, TlcModule::Loose) || deciding_replay(record);
    if (count(TlcModule::Own) > 0 && loose)
      ours(loose_decided ? "trovlet verify ran TLC on it for the run's other rules: its looser module's "
                           "counterexample, a run of the model, broke one"
           : !replays_that_held(r, record).empty()
               ? "trovlet verify ran TLC on it: its looser module's counterexample, replayed on it, broke nothing"
               : "trovlet verify ran TLC on it: its looser module's counterexample may be no run of the model");
    bool again = false;
    const TlcCheckRun* last = nullptr;
    for (const TlcCheckRun& tlc : record.tlc_runs) {
      if (tlc.module != TlcModule::Own) continue;
      if (std::exchange(again, true)) {
        std::vector<std::string_view> names;
        for (size_t check : tlc.checks) names.push_back(exported_.runs[r].checks[check].name);
        ours(fmt::format("trovlet verify ran TLC on it again, checking only {}:", fmt::join(names, ", ")));
      }
      text += tlc.tlc.raw_output;
      if (tlc.tlc.timed_out)
        ours(fmt::format("trovlet verify stopped TLC here: it took longer than {} s", time_limit_.count()));
      if (tlc.tlc.stopped) ours("trovlet verify stopped TLC here: " + first() + " came first");
      last = &tlc;
    }
    if (last && loose && !loose_decided && !last->tlc.stopped && !last->tlc.timed_out) {
      if (last->result == TlcResult::Ok)
        ours("trovlet verify: TLC found no counterexample here, so its looser module's was no run of the model; "
             "this module decided the run");
      else if (last->result == TlcResult::Counterexample)
        ours("trovlet verify: this module decided the run with a counterexample of its own");
    }
    return text;
  }

  // What the kept file of run `r`'s looser module holds below its first
  // line: TLC's output on it, and what became of it.
  std::string loose_output(size_t r, const RunRecord& record) const {
    const TlcCheckRun* loose = first_of(record, TlcModule::Loose);
    if (!loose) return "";
    std::string text = loose->tlc.raw_output;
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (loose->tlc.timed_out)
      return text + fmt::format("trovlet verify stopped TLC here: it took longer than {} s\n", time_limit_.count());
    if (loose->tlc.stopped) return text + "trovlet verify stopped TLC here: " + first() + " came first\n";
    if (loose->result == TlcResult::Ok) return text;
    if (decided_by(record, TlcModule::Loose))
      return text +
             "trovlet verify: this counterexample is a run of the model: it starts where the model does, and none "
             "of its steps lost anything\n";
    if (const std::optional<TlcModule> replay = deciding_replay(record))
      return text + fmt::format("trovlet verify: this counterexample, replayed on the run's own module ({}), is a "
                                "run of the model: the run's counterexample\n",
                                file_name(files_[r].of(*replay)));
    const TlcCheckRun* own = first_of(record, TlcModule::Own);
    std::string what = "trovlet verify: TLC failed here";
    if (loose->result == TlcResult::Counterexample) what = "trovlet verify: this counterexample may be no run of the model";
    if (loose->result == TlcResult::NoStart) what = "trovlet verify: TLC found no state to start in here";
    if (const std::vector<std::string> held = replays_that_held(r, record); !held.empty())
      what += fmt::format("; replayed on the run's own module ({}), it broke nothing there", fmt::join(held, ", then "));
    const std::string own_file = file_name(files_[r].own);
    if (!own) return text + what + ", and " + first() + " came before the run's own module ran\n";
    if (own->tlc.stopped) return text + what + "; the run's own module (" + own_file + ") was stopped: " + first() +
                                 " came first\n";
    if (own->tlc.timed_out)
      return text + what + "; the run's own module (" + own_file + ") had no verdict in time\n";
    if (own->result == TlcResult::Ok)
      return text + what + "; the run's own module (" + own_file +
             ") found none, so it is no run of the model, and that module decided the run\n";
    return text + what + "; the run's own module (" + own_file + ") decided the run\n";
  }

  // What the kept file of run `r`'s replay on `module` holds below its
  // first line.
  std::string replay_output(size_t r, const RunRecord& record, TlcModule module) const {
    const TlcCheckRun* replay = first_of(record, module);
    if (!replay) return "";
    std::string text = replay->tlc.raw_output;
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (replay->tlc.timed_out)
      return text + fmt::format("trovlet verify stopped TLC here: it took longer than {} s; the run's own module "
                                "decided\n",
                                time_limit_.count());
    if (replay->tlc.stopped) return text + "trovlet verify stopped TLC here: " + first() + " came first\n";
    if (deciding_replay(record) == module)
      return text + "trovlet verify: a fair run of the model that follows the looser module's counterexample: the "
                    "run's counterexample\n";
    // Where the replay that follows every value the trace shows finds
    // nothing, the wider one, which follows only what the rule reads, goes
    // on.
    const std::string next = module == TlcModule::Replay && first_of(record, TlcModule::WideReplay)
                                 ? fmt::format("a wider replay, which follows only what the rule reads ({}), went on",
                                               file_name(*files_[r].wide_replay))
                                 : "the run's own module decided";
    if (!replay_found_none(replay)) return text + "trovlet verify: TLC failed here; " + next + "\n";
    return text + fmt::format("trovlet verify: no run of the model that follows {} the looser module's counterexample "
                              "broke the rule here; {}\n",
                              module == TlcModule::Replay ? "every value shown in" : "what the rule reads of", next);
  }

  // Each counterexample of run `r`, with the rule it breaks.
  std::vector<std::string> counterexamples(size_t r, const RunRecord& record) const {
    std::vector<std::string> blocks;
    for (size_t i = 0; i < record.tlc_runs.size(); ++i) {
      const TlcCheckRun& tlc = record.tlc_runs[i];
      if (tlc.tlc.stopped || tlc.tlc.timed_out || tlc.result != TlcResult::Counterexample ||
          tlc.named_by_a_later_run)
        continue;
      std::string named;
      for (size_t check = 0; check < record.checks.size(); ++check)
        if (record.checks[check].outcome == CheckOutcome::Broken && record.checks[check].decided_by == i)
          named += fmt::format("rule broken: {}\n", rule_text(workspace_, exported_.runs[r].checks[check]));
      // A looser module's counterexample counts only where it is a run of
      // the model, its own or through its replay.
      if (tlc.module != TlcModule::Own && named.empty()) continue;
      if (is_replay(tlc.module))
        named += fmt::format("the counterexample of the run's looser module ({}), replayed on the run's own module: "
                             "a run of the model\n",
                             shown(files_[r].loose->module));
      const RunFiles& files = files_[r];
      const TlcReplay* replay = replay_of(record, tlc.module);
      blocks.push_back(fmt::format("TLC verification failed (spec: {})\n{}{}", shown(files.of(tlc.module).module),
                                   named,
                                   summarize_tlc_output(tlc.tlc.output, files.output_of(tlc.module),
                                                        exported_.runs[r].rows,
                                                        replay ? replay->own_variables : std::vector<std::string>{})));
    }
    return blocks;
  }

  // Each counterexample with the rule it breaks (but those of the runs
  // already printed), then each TLC run that gave no verdict, then the
  // verdict of every rule and, where some are not decided, how to decide
  // them: the text of the failure.
  std::string failure(const std::vector<bool>& printed, bool all_rules) const {
    std::vector<std::string> blocks;
    for (size_t r = 0; r < records_->runs.size(); ++r)
      if (!printed[r])
        for (std::string& block : counterexamples(r, records_->runs[r])) blocks.push_back(std::move(block));
    for (size_t r = 0; r < records_->runs.size(); ++r)
      for (const TlcCheckRun& tlc : records_->runs[r].tlc_runs) {
        // A replay, or a looser module that failed, leaves the verdict to
        // the run's own module.
        if (is_replay(tlc.module) || (tlc.module == TlcModule::Loose && !tlc.tlc.timed_out)) continue;
        const std::string spec = shown((tlc.module == TlcModule::Loose ? *files_[r].loose : files_[r].own).module);
        if (tlc.tlc.timed_out)
          blocks.push_back(fmt::format("TLC took longer than {} s (spec: {}); set TROVLET_TLC_TIMEOUT to allow it more",
                                       time_limit_.count(), spec));
        else if (!tlc.tlc.stopped && tlc.result == TlcResult::NoStart)
          blocks.push_back(fmt::format(
              "TLC found no state to start in (spec: {}): no state meets the module's Init, so it checked no run, "
              "and an empty run breaks no rule\n"
              "  hint: the rows there from the start, their relations and their columns' first values must fit "
              "together: find the conjunct of Init no state meets, and change the model there (make a relation "
              "optional, give a column a default, or let a use case create the rows)",
              spec));
        else if (!tlc.tlc.stopped && tlc.result == TlcResult::ToolError)
          blocks.push_back(fmt::format("{} (spec: {})\n{}",
                                       tlc.tlc.status != 0 ? "TLC tool failed without a model violation"
                                                           : "TLC exited 0 but success fingerprint missing",
                                       spec, summarize_tlc_output(tlc.tlc.output, files_[r].own_output)));
      }
    if (std::find(printed.begin(), printed.end(), true) != printed.end())
      blocks.insert(blocks.begin(), "TLC verification failed: each counterexample is above, with the rule it breaks");
    std::string text = fmt::to_string(fmt::join(blocks, "\n"));
    if (const std::string verdicts = verdict_lines(); !verdicts.empty()) text += "\n" + verdicts;
    if (!all_rules)
      if (const std::optional<std::string> hint = undecided_hint()) text += *hint + "\n";
    if (text.ends_with('\n')) text.pop_back();
    return text;
  }

  // "verdict per rule:" and one line for each rule, after-assertion and
  // property, in the order they were written; nothing where there is none.
  std::string verdict_lines() const {
    const std::vector<RuleVerdict> rules = rule_verdicts();
    if (rules.empty()) return "";
    std::string text = "verdict per rule:\n";
    for (const RuleVerdict& rule : rules) text += "  " + verdict_line(rule) + "\n";
    return text;
  }

 private:
  // The rules, after-assertions and properties, each with the verdict of
  // its weightiest check, in the order they were written.
  std::vector<RuleVerdict> rule_verdicts() const {
    std::vector<RuleVerdict> rules;
    // A rule of several checks (none has more today) gets one line.
    std::map<std::pair<uint8_t, uint32_t>, size_t> by_rule;
    for (size_t r = 0; r < records_->runs.size(); ++r)
      for (size_t c = 0; c < records_->runs[r].checks.size(); ++c) {
        const TlaCheckName& check = exported_.runs[r].checks[c];
        if (check.rule) {
          const auto [found, added] =
              by_rule.emplace(std::pair(static_cast<uint8_t>(check.rule->table), check.rule->index), rules.size());
          if (!added) {
            RuleVerdict& rule = rules[found->second];
            if (weight(records_->runs[r].checks[c].outcome) <
                weight(records_->runs[rule.run].checks[rule.check].outcome))
              rule = {rule.span, r, c};
            continue;
          }
        }
        rules.push_back({rule_span(workspace_, check), r, c});
      }
    for (const TlaAssertAskingNothing& assertion : exported_.asserts_asking_nothing)
      rules.push_back({workspace_.model.rule_spans.find(assertion.rule), 0, 0, &assertion});
    std::stable_sort(rules.begin(), rules.end(), [](const RuleVerdict& a, const RuleVerdict& b) {
      if (!a.span || !b.span) return a.span.has_value() && !b.span.has_value();
      return std::pair(a.span->file, a.span->start) < std::pair(b.span->file, b.span->start);
    });
    return rules;
  }

  // Where rules were left not decided that --all-rules decides (a run
  // stopped at a rule found broken, or ended by a counterexample
  // elsewhere): how, and what it costs: each such run goes to TLC once more
  // at least. A run stopped at what is no rule stops there again.
  std::optional<std::string> undecided_hint() const {
    size_t undecided = 0;
    std::set<size_t> runs;
    for (const RuleVerdict& rule : rule_verdicts()) {
      if (rule.asking_nothing) continue;
      const CheckVerdict& verdict = records_->runs[rule.run].checks[rule.check];
      if (verdict.outcome != CheckOutcome::Ended &&
          (verdict.outcome != CheckOutcome::StoppedAt || !verdict.stopped_at_check))
        continue;
      ++undecided;
      runs.insert(rule.run);
    }
    if (undecided == 0) return std::nullopt;
    return fmt::format("  hint: verify --all-rules decides the {} not decided: at least {} more run{} of TLC, each "
                       "within {} s",
                       undecided == 1 ? "rule" : fmt::format("{} rules", undecided), runs.size(),
                       runs.size() == 1 ? "" : "s", time_limit_.count());
  }

  // The verdict, and of an after-assertion what it asks nothing of and why:
  // no failure, but no check of it either.
  std::string verdict_line(const RuleVerdict& rule) const {
    if (rule.asking_nothing)
      return fmt::format("asks nothing: {}: {}",
                         rule_text(workspace_, TlaCheckName{rule.asking_nothing->text, {}, rule.asking_nothing->rule}),
                         terminal_text(rule.asking_nothing->why));
    const TlaCheckName& check = exported_.runs[rule.run].checks[rule.check];
    const std::string line = outcome_line(rule);
    return check.asks_nothing_of.empty() ? line : line + "; " + terminal_text(check.asks_nothing_of);
  }

  std::string outcome_line(const RuleVerdict& rule) const {
    const CheckVerdict& verdict = records_->runs[rule.run].checks[rule.check];
    const TlaCheckName& check = exported_.runs[rule.run].checks[rule.check];
    const std::string text = rule_text(workspace_, check);
    switch (verdict.outcome) {
      case CheckOutcome::Holds: return "holds: " + text;
      case CheckOutcome::Broken:
        // An after-assertion a step of its use case contradicts: what that
        // step leaves is why.
        if (!check.contradicted_by.empty())
          return fmt::format("broken: {}: {}", text, terminal_text(check.contradicted_by));
        return "broken: " + text;
      case CheckOutcome::TimedOut: return fmt::format("no verdict in {} s: {}", time_limit_.count(), text);
      case CheckOutcome::ToolFailed: return fmt::format("not decided: {}: TLC failed on its run", text);
      case CheckOutcome::NoStart:
        return fmt::format("not decided: {}: its run has no start state, so TLC checked no run of it", text);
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

  // The replay went to its end and found no run of the model that follows
  // the trace: none breaks the rule, or none starts where the trace does.
  static bool replay_found_none(const TlcCheckRun* replay) {
    return replay && !replay->tlc.stopped && !replay->tlc.timed_out &&
           (replay->result == TlcResult::Ok || replay->result == TlcResult::NoStart);
  }

  static const TlcCheckRun* first_of(const RunRecord& record, TlcModule module) {
    for (const TlcCheckRun& tlc : record.tlc_runs)
      if (tlc.module == module) return &tlc;
    return nullptr;
  }

  // Whether a check of the run is broken by a TLC run on that module.
  static bool decided_by(const RunRecord& record, TlcModule module) {
    return std::any_of(record.checks.begin(), record.checks.end(), [&](const CheckVerdict& verdict) {
      return verdict.outcome == CheckOutcome::Broken && verdict.decided_by < record.tlc_runs.size() &&
             record.tlc_runs[verdict.decided_by].module == module;
    });
  }

  // The replay whose counterexample broke a check of the run, if one did.
  static std::optional<TlcModule> deciding_replay(const RunRecord& record) {
    for (TlcModule module : {TlcModule::Replay, TlcModule::WideReplay})
      if (decided_by(record, module)) return module;
    return std::nullopt;
  }

  // The files of the replays of run `r` that TLC went through to the end
  // without a counterexample, in the order they ran.
  std::vector<std::string> replays_that_held(size_t r, const RunRecord& record) const {
    std::vector<std::string> held;
    for (const TlcCheckRun& tlc : record.tlc_runs)
      if (is_replay(tlc.module) && replay_found_none(&tlc))
        held.push_back(file_name(files_[r].of(tlc.module)));
    return held;
  }

  // A file by its name alone: the kept files hold no path of the user's.
  static std::string file_name(const TlaFilePair& files) { return shown(files.module.filename()); }

  // The counterexample that ended the runs, by its module's file name.
  std::string first() const {
    return records_ && records_->first_counterexample
               ? "a counterexample in " + file_name(files_[*records_->first_counterexample].own)
               : "a counterexample elsewhere";
  }

  // The counterexample that ended the other runs.
  std::string ended_by() const {
    if (!records_->first_counterexample) return "a counterexample elsewhere";
    const size_t r = *records_->first_counterexample;
    const RunRecord& record = records_->runs[r];
    if (record.first_broken)
      return "the counterexample to " + rule_text(workspace_, exported_.runs[r].checks[*record.first_broken]);
    return "the counterexample in " + shown(files_[r].own.module);
  }

  const LoadedWorkspace& workspace_;
  const TlaExport& exported_;
  std::vector<RunFiles>& files_;
  std::chrono::seconds time_limit_;
  const RunRecords* records_ = nullptr;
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
  ConsoleStreams console;
  if (Status clean = report_export_warnings(exported, console); !clean) return std::move(clean).error();
  Result<std::chrono::seconds> time_limit = tlc_time_limit_from_environment();
  if (!time_limit) return std::move(time_limit).error();
  Result<WorkPlace> place = choose_work_place(out, exported.module_name);
  if (!place) return std::move(place).error();
  if (Status written = write_tla_files(place->files, exported, console); !written) return std::move(written).error();
  // Beside the module of every rule, what each run checks, for TLC by hand.
  const fs::path beside = place->files.module.parent_path();
  std::vector<RunFiles> files;
  for (const TlaRunExport& run : exported.runs) {
    files.push_back({exported.runs.size() == 1 ? place->files : tla_files_in(beside, run.module_name)});
    if (exported.runs.size() > 1)
      if (Status written = write_tla_texts(files.back().own, run.module, run.cfg, console); !written)
        return std::move(written).error();
    if (!run.loose) continue;
    files.back().loose = tla_files_in(beside, run.loose->module_name);
    if (Status written = write_tla_texts(*files.back().loose, run.loose->module, run.loose->cfg, console); !written)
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
  VerifyReport report(workspace, exported, files, *time_limit);
  std::vector<bool> printed(exported.runs.size(), false);
  // The files of a run that TLC wrote or decided: its replay, and TLC's
  // output on each module, kept beside them. A failed write is told beside
  // a failed verdict, and fails an ok one.
  std::optional<Error> not_kept;
  const auto keep_run = [&](size_t r, const RunRecord& record, bool failed) -> Status {
    RunFiles& run = files[r];
    for (const auto& [made, files] : {std::pair{&record.replay, &run.replay},
                                      std::pair{&record.wide_replay, &run.wide_replay}}) {
      if (!*made) continue;
      *files = tla_files_in(beside, (*made)->name);
      if (Status written = write_tla_texts(**files, (*made)->module, (*made)->config, console); !written)
        return std::move(written).error();
    }
    const auto keep = [&](const TlaFilePair& pair, const std::string& text, std::string& kept_as) {
      Status kept = keep_tlc_output(pair, text);
      // A failed verdict stays the error; the output lost beside it is told.
      if (!kept && failed)
        print_warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept.error().chain(), ": "))});
      if (kept) kept_as = shown(tlc_output_file(pair));
      if (!kept && !not_kept) not_kept = std::move(kept).error();
    };
    keep(run.own, report.kept_output(r, record), run.own_output);
    if (const std::string loose = report.loose_output(r, record); run.loose && !loose.empty())
      keep(*run.loose, loose, run.loose_output);
    if (const std::string replay = report.replay_output(r, record, TlcModule::Replay); run.replay && !replay.empty())
      keep(*run.replay, replay, run.replay_output);
    if (const std::string wide = report.replay_output(r, record, TlcModule::WideReplay);
        run.wide_replay && !wide.empty())
      keep(*run.wide_replay, wide, run.wide_replay_output);
    return {};
  };
  // Under --all-rules each counterexample is printed as its run ends: the
  // runs left may take long.
  std::optional<Error> stream_failure;
  RunPlan plan{*tlc, *time_limit, jobs, 1, all_rules};
  if (all_rules)
    plan.run_ended = [&](size_t r, const RunRecord& record) {
      if (!has_counterexample(record) || stream_failure) return;
      if (Status kept = keep_run(r, record, true); !kept) {
        stream_failure = std::move(kept).error();
        return;
      }
      const std::vector<std::string> blocks = report.counterexamples(r, record);
      if (blocks.empty()) return;
      printed[r] = true;
      print_stderr(fmt::format("{}\n", fmt::join(blocks, "\n")));
    };
  // TLC reads and writes in a directory of its own, not beside the files.
  // A large module checked in one run has the jobs as TLC's workers; a
  // small one is done before more threads would pay.
  plan.workers = exported.runs.size() == 1 && exported.large ? static_cast<unsigned>(jobs) : 1;
  Result<RunRecords> records = check_runs(exported.runs, plan);
  if (!records) return std::move(records).error();
  if (stream_failure) return std::move(*stream_failure);
  report.set_records(&*records);
  const TlcResult result = report.result();

  // After an ok result the directory made for the files goes, output and all.
  const bool keep = result != TlcResult::Ok || !place->temporary;
  for (size_t r = 0; r < exported.runs.size() && keep; ++r)
    if (!printed[r])
      if (Status kept = keep_run(r, records->runs[r], result != TlcResult::Ok); !kept) return std::move(kept).error();

  switch (result) {
    case TlcResult::Counterexample:
      print_stderr("tlc_result: counterexample\n");
      return Error(report.failure(printed, all_rules));
    case TlcResult::ToolError:
    case TlcResult::NoStart:
      print_stderr("tlc_result: tool_error\n");
      return Error(report.failure(printed, all_rules));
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
