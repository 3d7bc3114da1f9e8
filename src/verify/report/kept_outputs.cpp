/*
 * Composes the text kept beside each module of a run: TLC's raw output, with lines starting
 * "trovlet verify" that tell why TLC was stopped or not run and what settled the run.
 * keep_run_outputs drives the rest: it has each text built, hands it to keep_tlc_output and notes
 * the resulting path in files. The builders change neither the report nor the record, so they can
 * be called in any order once the run's record is filled. They mostly pick their closing line
 * through a chain of early returns that asks for a time-out or stop before the result, so a run
 * cut short is not described by its result.
 */
#include "verify/report/kept_outputs.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/path_name.h"

namespace trovlet {

namespace {

// Why TLC never ran on the run's own module, its looser module having come
// first.
std::string why_own_module_never_ran(const VerifyReport& report, size_t r, const RunRecord& record,
                                     const TlcCheckRun& loose) {
  // Later assignments overwrite earlier ones, so their order is the priority: a time-out wins over
  // a stop, and this first text survives where the looser module ended Ok.
  std::string why = "its looser module holds every rule";
  if (loose.tlc.stopped) why = first_counterexample(report) + " came first";
  if (loose.tlc.timed_out) why = "its looser module had no verdict in time";
  // The looser module ended by itself, but not with Ok. The text first takes it that nothing was
  // decided, and is replaced where its counterexample decided a rule, directly or else through a
  // replay.
  if (!loose.tlc.stopped && !loose.tlc.timed_out && loose.result != TlcResult::Ok) {
    why = "its looser module decided nothing, and " + first_counterexample(report) + " came before it ran";
    if (decided_by(record, TlcModule::Loose))
      why = "its looser module's counterexample is a run of the model";
    else if (const std::optional<TlcModule> replay = deciding_replay(record))
      why = fmt::format("its looser module's counterexample, replayed on it ({}), is a run of the model",
                        file_name(report.files[r].of(*replay)));
  }
  return why;
}

// Why TLC never ran on the run's own module, its symmetric module having
// decided.
std::string why_symmetric_decided(const VerifyReport& report, size_t r, const RunRecord& record,
                                  const TlcCheckRun& symmetric) {
  // The caller has already found a TLC run on the symmetric module, so the run is taken to have
  // files for it.
  const std::string file = file_name(*report.files[r].symmetric);
  if (symmetric.tlc.stopped) return first_counterexample(report) + " came first";
  if (symmetric.tlc.timed_out) return fmt::format("its symmetric module ({}) had no verdict in time", file);
  if (decided_by(record, TlcModule::SymmetricReplay))
    return fmt::format("its symmetric module's counterexample, replayed on it, is a run of the model");
  if (symmetric.result == TlcResult::NoStart)
    return fmt::format("its symmetric module ({}), which starts where it does, has no state to start in", file);
  // What is left is a symmetric run that was not cut short, had a state to start in and has no
  // replay that decided a rule.
  return fmt::format("its symmetric module ({}), which holds every run of it, decided the run", file);
}

// TLC's output of each TLC run on `module`, each after the first under a
// line of ours that says what it checked, and lines of ours where TLC was
// stopped; the last such run, where there is one.
const TlcCheckRun* module_runs_output(const VerifyReport& report, size_t r, const RunRecord& record, TlcModule module,
                                      std::string& text) {
  // TLC's output may end in the middle of a line, so a line end is put in first: "abc" followed by
  // our line x becomes "abc\nx\n". An empty text gets no blank line at its start.
  const auto ours = [&](const std::string& line) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += line + "\n";
  };
  bool again = false;
  const TlcCheckRun* last = nullptr;
  for (const TlcCheckRun& tlc : record.tlc_runs) {
    if (tlc.module != module) continue;
    // exchange returns the old value, false for the first run on the module and true from the
    // second on. So the first output has no heading, while a second run with checks 0 and 2 is
    // headed by the names at places 0 and 2 of the exported run's checks.
    if (std::exchange(again, true)) {
      std::vector<std::string_view> names;
      for (size_t check : tlc.checks) names.push_back(report.exported.runs[r].checks[check].name);
      ours(fmt::format("trovlet verify ran TLC on it again, checking only {}:", fmt::join(names, ", ")));
    }
    text += tlc.tlc.raw_output;
    if (tlc.tlc.timed_out)
      ours(fmt::format("trovlet verify stopped TLC here: it took longer than {} s", report.time_limit.count()));
    if (tlc.tlc.stopped) ours("trovlet verify stopped TLC here: " + first_counterexample(report) + " came first");
    // This points into record.tlc_runs, not at a copy. symmetric_module_output relies on that to
    // work out the run's index, and the pointer is good only while that list stays unchanged.
    last = &tlc;
  }
  return last;
}

}  // namespace

std::string own_module_output(const VerifyReport& report, size_t r, const RunRecord& record) {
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
  const TlcCheckRun* symmetric = nullptr;  // the last TLC run on its symmetric module
  // TLC can run on the symmetric module more than once, so the loop goes on to the latest run,
  // whose stop, time-out or result the lines below explain.
  for (const TlcCheckRun& tlc : record.tlc_runs)
    if (tlc.module == TlcModule::Symmetric) symmetric = &tlc;
  if (record.tlc_runs.empty())
    ours("trovlet verify did not run TLC on it: " + first_counterexample(report) + " came first");
  // The symmetric module is asked before the looser one, so where a run has both, the symmetric
  // one gives the reason. The same order holds for the lines on why TLC did run.
  if (count(TlcModule::Own) == 0 && symmetric)
    ours("trovlet verify did not run TLC on it: " + why_symmetric_decided(report, r, record, *symmetric));
  else if (count(TlcModule::Own) == 0 && loose)
    ours("trovlet verify did not run TLC on it: " + why_own_module_never_ran(report, r, record, *loose));
  // Either the looser module's counterexample counted as it stands or a replay of it did. A rule
  // is then already broken, so the own module ran for the other rules, and the closing line must
  // not say that it overturned the looser module.
  const bool loose_decided = decided_by(record, TlcModule::Loose) || deciding_replay(record);
  if (count(TlcModule::Own) > 0 && symmetric)
    ours(symmetric->result == TlcResult::Counterexample
             ? "trovlet verify ran TLC on it: its symmetric module's counterexample, replayed on it, broke nothing"
             : "trovlet verify ran TLC on it: TLC failed on its symmetric module");
  else if (count(TlcModule::Own) > 0 && loose)
    ours(loose_decided ? "trovlet verify ran TLC on it for the run's other rules: its looser module's "
                         "counterexample, a run of the model, broke one"
         : !replays_that_held(report, r, record).empty()
             ? "trovlet verify ran TLC on it: its looser module's counterexample, replayed on it, broke nothing"
             : "trovlet verify ran TLC on it: its looser module's counterexample may be no run of the model");
  // The reasons above are already in the text, so the file explains why TLC ran before its output
  // starts. The closing line has to wait for this call, since it depends on how the last own run
  // ended.
  const TlcCheckRun* last = module_runs_output(report, r, record, TlcModule::Own, text);
  // The closing line settles the doubt a looser module left, so it needs an own run that reached
  // its end and no symmetric module in play. A tool error or a missing start state adds nothing
  // here.
  if (last && loose && !symmetric && !loose_decided && !last->tlc.stopped && !last->tlc.timed_out) {
    if (last->result == TlcResult::Ok)
      ours(
          "trovlet verify: TLC found no counterexample here, so its looser module's was no run of the model; "
          "this module decided the run");
    else if (last->result == TlcResult::Counterexample)
      ours("trovlet verify: this module decided the run with a counterexample of its own");
  }
  return text;
}

std::string loose_module_output(const VerifyReport& report, size_t r, const RunRecord& record) {
  const TlcCheckRun* loose = first_of(record, TlcModule::Loose);
  if (!loose) return "";
  std::string text = loose->tlc.raw_output;
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (loose->tlc.timed_out)
    return text + fmt::format("trovlet verify stopped TLC here: it took longer than {} s\n", report.time_limit.count());
  if (loose->tlc.stopped)
    return text + "trovlet verify stopped TLC here: " + first_counterexample(report) + " came first\n";
  // An Ok here needs no line: where the own module then did not run, own_module_output says that
  // the looser module holds every rule.
  if (loose->result == TlcResult::Ok) return text;
  if (decided_by(record, TlcModule::Loose))
    return text +
           "trovlet verify: this counterexample is a run of the model: it starts where the model does, and none "
           "of its steps lost anything\n";
  if (const std::optional<TlcModule> replay = deciding_replay(record))
    return text + fmt::format(
                      "trovlet verify: this counterexample, replayed on the run's own module ({}), is a "
                      "run of the model: the run's counterexample\n",
                      file_name(report.files[r].of(*replay)));
  // Nothing found in the looser module counted, so the last line is built in pieces: what TLC met
  // here, which replays broke nothing, and how the own module ended. A counterexample that replays
  // A and B did not confirm, with an own module M that ended Ok, reads "may be no run of the
  // model; replayed on the run's own module (A, then B), it broke nothing there; the run's own
  // module (M) found none".
  const TlcCheckRun* own = first_of(record, TlcModule::Own);
  std::string what = "trovlet verify: TLC failed here";
  if (loose->result == TlcResult::Counterexample)
    what = "trovlet verify: this counterexample may be no run of the model";
  if (loose->result == TlcResult::NoStart) what = "trovlet verify: TLC found no state to start in here";
  if (const std::vector<std::string> held = replays_that_held(report, r, record); !held.empty())
    what += fmt::format("; replayed on the run's own module ({}), it broke nothing there", fmt::join(held, ", then "));
  const std::string own_file = file_name(report.files[r].own);
  // This test has to come before own is read below, as it is null where TLC did not reach the own
  // module.
  if (!own) return text + what + ", and " + first_counterexample(report) + " came before the run's own module ran\n";
  if (own->tlc.stopped)
    return text + what + "; the run's own module (" + own_file + ") was stopped: " + first_counterexample(report) +
           " came first\n";
  if (own->tlc.timed_out) return text + what + "; the run's own module (" + own_file + ") had no verdict in time\n";
  // An Ok of the own module turns "may be no run of the model" into "is no run of the model".
  // Every other result that was not cut short falls to the last line, which claims just that the
  // own module decided.
  if (own->result == TlcResult::Ok)
    return text + what + "; the run's own module (" + own_file +
           ") found none, so it is no run of the model, and that module decided the run\n";
  return text + what + "; the run's own module (" + own_file + ") decided the run\n";
}

std::string symmetric_module_output(const VerifyReport& report, size_t r, const RunRecord& record) {
  std::string text;
  const TlcCheckRun* last = module_runs_output(report, r, record, TlcModule::Symmetric, text);
  // These ends need no closing line: module_runs_output has already told a stop or time-out, and
  // own_module_output gives the reason where Ok or a missing start state spared the own module. A
  // counterexample or a tool error goes on.
  if (!last || last->tlc.stopped || last->tlc.timed_out || last->result == TlcResult::Ok ||
      last->result == TlcResult::NoStart)
    return text;
  if (!text.empty() && text.back() != '\n') text += '\n';
  const std::string own = file_name(report.files[r].own);
  if (last->result != TlcResult::Counterexample)
    return text + fmt::format("trovlet verify: TLC failed here; the run's own module ({}) decided the run\n", own);
  // The replay that follows the last counterexample, where it broke the rule.
  const size_t at = static_cast<size_t>(last - record.tlc_runs.data());
  // A replay comes after the counterexample it follows, so its index must be greater. With runs 0
  // symmetric, 1 replay, 2 symmetric, 3 replay, at is 2: a rule broken by run 3 matches, while one
  // broken by run 1 belongs to the earlier counterexample.
  for (const CheckVerdict& verdict : record.checks)
    if (verdict.outcome == CheckOutcome::Broken && verdict.decided_by > at &&
        record.tlc_runs[verdict.decided_by].module == TlcModule::SymmetricReplay)
      return text + fmt::format(
                        "trovlet verify: this counterexample, replayed on the run's own module ({}), is a run of the "
                        "model: the run's counterexample\n",
                        file_name(report.files[r].of(TlcModule::SymmetricReplay,
                                                     record.tlc_runs[verdict.decided_by].replay)));
  return text + fmt::format(
                    "trovlet verify: this counterexample may be no run of the model, whose rows are made in turn; "
                    "the run's own module ({}) decided the run\n",
                    own);
}

std::string symmetric_replay_output(const VerifyReport& report, const RunRecord& record, size_t replay) {
  // Replays of the symmetric module share one module kind, so the replay number is needed as well
  // to tell them apart.
  const auto tlc = std::find_if(record.tlc_runs.begin(), record.tlc_runs.end(), [&](const TlcCheckRun& each) {
    return each.module == TlcModule::SymmetricReplay && each.replay == replay;
  });
  if (tlc == record.tlc_runs.end()) return "";
  std::string text = tlc->tlc.raw_output;
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (tlc->tlc.timed_out)
    return text + fmt::format(
                      "trovlet verify stopped TLC here: it took longer than {} s; the run's own module decided\n",
                      report.time_limit.count());
  if (tlc->tlc.stopped) return text + "trovlet verify stopped TLC here: " + first_counterexample(report) + " came first\n";
  // The checks refer to a TLC run by its place in the list, so the iterator is turned into that
  // index before they are searched.
  const size_t at = static_cast<size_t>(tlc - record.tlc_runs.begin());
  const bool decided = std::any_of(record.checks.begin(), record.checks.end(), [&](const CheckVerdict& verdict) {
    return verdict.outcome == CheckOutcome::Broken && verdict.decided_by == at;
  });
  if (decided)
    return text +
           "trovlet verify: a run of the model that follows the symmetric module's counterexample, rows alike: the "
           "run's counterexample\n";
  // A replay that broke a rule has returned above, so what remains either ended with nothing found
  // or counts as a failure of TLC.
  if (!replay_found_none(&*tlc)) return text + "trovlet verify: TLC failed here; the run's own module decided\n";
  return text +
         "trovlet verify: no run of the model that follows the symmetric module's counterexample, rows alike, broke "
         "the rule here; the run's own module decided\n";
}

std::string replay_module_output(const VerifyReport& report, size_t r, const RunRecord& record, TlcModule module) {
  const TlcCheckRun* replay = first_of(record, module);
  if (!replay) return "";
  std::string text = replay->tlc.raw_output;
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (replay->tlc.timed_out)
    return text + fmt::format(
                      "trovlet verify stopped TLC here: it took longer than {} s; the run's own module "
                      "decided\n",
                      report.time_limit.count());
  if (replay->tlc.stopped)
    return text + "trovlet verify stopped TLC here: " + first_counterexample(report) + " came first\n";
  // deciding_replay gives an optional, and an empty one equals no module, so an undecided run
  // passes on. Where the wider replay decided, the narrower one passes on too, and its line names
  // the wider one as what went on.
  if (deciding_replay(record) == module)
    return text +
           "trovlet verify: a fair run of the model that follows the looser module's counterexample: the "
           "run's counterexample\n";
  // Where the replay that follows every value the trace shows finds
  // nothing, the wider one, which follows only what the rule reads, goes
  // on.
  const std::string next = module == TlcModule::Replay && first_of(record, TlcModule::WideReplay)
                               ? fmt::format("a wider replay, which follows only what the rule reads ({}), went on",
                                             file_name(*report.files[r].wide_replay))
                               : "the run's own module decided";
  // next is worked out before this test, so a replay that failed and one that found nothing both
  // say what went on after it.
  if (!replay_found_none(replay)) return text + "trovlet verify: TLC failed here; " + next + "\n";
  return text + fmt::format(
                    "trovlet verify: no run of the model that follows {} the looser module's counterexample "
                    "broke the rule here; {}\n",
                    module == TlcModule::Replay ? "every value shown in" : "what the rule reads of", next);
}

void keep_run_outputs(const VerifyReport& report, size_t r, const RunRecord& record, bool failed, RunFiles& files,
                      std::optional<Error>& not_kept, OutputStreams& output) {
  // Shared by every module of the run. The path is noted only once the output is kept, so kept_as
  // stays as it was after a failure and does not point at a file that was not written.
  const auto keep = [&](const TlaFilePair& pair, const std::string& text, std::string& kept_as) {
    Status kept = keep_tlc_output(pair, text, output);
    // A failed verdict stays the error; the output lost beside it is told.
    if (!kept && failed)
      output.warnings({"TLC's output not kept: " + fmt::to_string(fmt::join(kept.error().chain(), ": "))});
    if (kept) kept_as = display_path(tlc_output_file(pair));
    // The error is moved out here, so this must stay after the warning that reads its chain. A
    // later failure leaves not_kept alone, which makes it hold the first one.
    if (!kept && !not_kept) not_kept = std::move(kept).error();
  };
  // The own module's output is kept even where TLC did not run on it, since its text then says
  // why. The other modules need both their files and a text that is not empty.
  keep(files.own, own_module_output(report, r, record), files.own_output);
  // The text is built before files.loose is tested. That works because the builder looks for a TLC
  // run first and returns an empty text where there is none.
  if (const std::string loose = loose_module_output(report, r, record); files.loose && !loose.empty())
    keep(*files.loose, loose, files.loose_output);
  if (const std::string replay = replay_module_output(report, r, record, TlcModule::Replay);
      files.replay && !replay.empty())
    keep(*files.replay, replay, files.replay_output);
  if (const std::string wide = replay_module_output(report, r, record, TlcModule::WideReplay);
      files.wide_replay && !wide.empty())
    keep(*files.wide_replay, wide, files.wide_replay_output);
  if (const std::string symmetric = symmetric_module_output(report, r, record); files.symmetric && !symmetric.empty())
    keep(*files.symmetric, symmetric, files.symmetric_output);
  // i serves as the replay number recorded in the TLC run and as the place in both lists, so
  // symmetric_replay_outputs must already have an entry for each of symmetric_replays. A replay
  // TLC did not run on gives an empty text and leaves its entry untouched.
  for (size_t i = 0; i < files.symmetric_replays.size(); ++i)
    if (const std::string replay = symmetric_replay_output(report, record, i); !replay.empty())
      keep(files.symmetric_replays[i], replay, files.symmetric_replay_outputs[i]);
}

}  // namespace trovlet
