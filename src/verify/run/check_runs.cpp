#include "verify/run/check_runs.h"

#include <algorithm>
#include <mutex>
#include <numeric>

#include <fmt/format.h>

#include "support/parallel.h"
#include "support/process.h"
#include "verify/plan/run_plan.h"
#include "verify/read/tlc_trace.h"
#include "verify/run/tlc_java.h"
#include "verify/run/tlc_process.h"

namespace trovlet {

namespace {

bool is_property(const TlaCheckName& check) { return check.rule && check.rule->table == RuleTable::Property; }

// A run of contradicted after-assertions only: its counterexample is
// foreseen, so it ends no other run, and no other run's ends it.
bool foreseen(const TlaRunExport& run) {
  return !run.checks.empty() && std::all_of(run.checks.begin(), run.checks.end(), [](const TlaCheckName& check) {
    return !check.contradicted_by.empty();
  });
}

// The check of `pending` that TLC names, by its own name or a part's.
std::optional<size_t> named_check(const TlaRunExport& run, const std::vector<size_t>& pending, std::string_view name) {
  for (size_t i : pending) {
    const TlaCheckName& check = run.checks[i];
    if (check.name == name || std::find(check.parts.begin(), check.parts.end(), name) != check.parts.end()) return i;
  }
  return std::nullopt;
}

// What a TLC run that went to its end, or to the time limit, without a
// counterexample says of the checks it held.
CheckOutcome without_counterexample(const TlcCheckRun& tlc) {
  if (tlc.tlc.timed_out) return CheckOutcome::TimedOut;
  if (tlc.result == TlcResult::NoStart) return CheckOutcome::NoStart;
  return tlc.result == TlcResult::Ok ? CheckOutcome::Holds : CheckOutcome::ToolFailed;
}

void erase(std::vector<size_t>& pending, size_t check) {
  pending.erase(std::remove(pending.begin(), pending.end(), check), pending.end());
}

// A check found broken, and the TLC run whose trace breaks it.
struct Break {
  size_t check;
  size_t tlc_run;
};

// The runs of one `verify`, shared by the threads that check them; each
// thread writes only the record of the run it checks.
class RunChecker {
 public:
  RunChecker(const std::vector<TlaRunExport>& runs, const RunPlan& plan) : runs_(runs), plan_(plan) {
    records_.resize(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) records_[r].checks.resize(runs[r].checks.size());
  }

  // What holds of a run's looser module holds of it: where that is every
  // check, the run is done; where that module has no verdict in time, the
  // run's own, which holds it, would have none either. A counterexample
  // there that is a run of the model breaks its check; the rest of
  // `pending` is then stopped at it, or under --all-rules left to the run's
  // own module. Whether the run's own module is still to check `pending`.
  bool check_loose(size_t r, std::vector<size_t>& pending) {
    const TlaRunExport& run = runs_[r];
    RunRecord& record = records_[r];
    const StopRequest* stop = plan_.all_rules || foreseen(run) ? nullptr : &stop_;
    if (stop && stop->requested()) return false;
    const std::optional<size_t> at = run_tlc(record, run, pending, stop, TlcModule::Loose);
    if (!at) return false;
    const TlcCheckRun& tlc = record.tlc_runs[*at];
    if (tlc.tlc.stopped) return false;
    if (tlc.tlc.timed_out || tlc.result == TlcResult::Ok) {
      for (size_t check : pending) record.checks[check] = {without_counterexample(tlc), *at};
      pending.clear();
      return false;
    }
    std::optional<Break> broken;
    // A state a rule forbids, reached from a start of the model through
    // steps that lost nothing, which read and write only what the looser
    // module keeps: the same steps run in the model, the rest unchanged,
    // and reach it there too.
    if (const std::optional<size_t> plain = plain_break(run, pending, tlc)) broken = Break{*plain, *at};
    if (!broken) broken = replayed_break(record, run, pending, *at, stop);
    if (stop && stop->requested() && !broken) return false;
    if (!broken) return true;
    counterexample_found(r);
    record.checks[broken->check] = {CheckOutcome::Broken, broken->tlc_run};
    record.first_broken = broken->check;
    erase(pending, broken->check);
    if (plan_.all_rules) return !pending.empty();
    for (size_t check : pending) record.checks[check] = {CheckOutcome::StoppedAt, 0, broken->check};
    pending.clear();
    return false;
  }

  // The check of the looser module's counterexample, where it is a run of
  // the model: a rule or an after-assertion TLC names, not a property over
  // whole runs, whose trace takes no action that lost a conjunct, from a
  // start of the model.
  static std::optional<size_t> plain_break(const TlaRunExport& run, const std::vector<size_t>& pending,
                                           const TlcCheckRun& tlc) {
    if (tlc.result != TlcResult::Counterexample || run.loose->loose_start) return std::nullopt;
    const std::optional<std::string> name = tlc_violated_name(tlc.tlc.output);
    if (!name) return std::nullopt;
    const std::optional<size_t> check = named_check(run, pending, *name);
    if (!check || is_property(run.checks[*check])) return std::nullopt;
    const std::vector<std::string> steps = tlc_trace_actions(tlc.tlc.output);
    if (steps.empty()) return std::nullopt;
    const std::vector<std::string>& loosened = run.loose->loosened;
    for (const std::string& step : steps)
      if (std::find(loosened.begin(), loosened.end(), step) != loosened.end()) return std::nullopt;
    return check;
  }

  // The looser module's counterexample (TLC run `at`) replayed on the run's
  // own module, checking only the check it breaks: a counterexample there
  // is a fair run of the model. First held to every value the trace shows,
  // which keeps the replay near the trace and small; where that finds none
  // to its end, or cannot be made, held only to what the check reads,
  // which lets the model make on the way what a guard the looser module
  // lost asks for. None where the check or the trace cannot be told, or
  // no replay finds a counterexample in time.
  std::optional<Break> replayed_break(RunRecord& record, const TlaRunExport& run, const std::vector<size_t>& pending,
                                      size_t at, const StopRequest* stop) {
    const std::string& output = record.tlc_runs[at].tlc.output;
    std::optional<size_t> check;
    if (const std::optional<std::string> name = tlc_violated_name(output)) {
      check = named_check(run, pending, *name);
    } else {
      // TLC names no property broken over a whole run: only one of them
      // can be the one.
      std::vector<size_t> properties;
      for (size_t each : pending)
        if (is_property(run.checks[each])) properties.push_back(each);
      if (properties.size() == 1) check = properties.front();
    }
    if (!check) return std::nullopt;
    const std::optional<TlcTrace> trace = tlc_trace(output);
    if (!trace) return std::nullopt;
    const std::string config = config_checking(run.cfg, run, {*check});
    record.replay = replay_texts(run.module_name + "_replay", run.module, config, *trace, ReplayHold::Shown);
    if (record.replay) {
      const std::optional<size_t> replayed = run_tlc(record, run, {*check}, stop, TlcModule::Replay);
      if (!replayed) return std::nullopt;
      const TlcCheckRun& tlc = record.tlc_runs[*replayed];
      if (const std::optional<Break> broken = replay_break(run, *check, *replayed, tlc)) return broken;
      // The wider replay holds every run of this one: where this one had no
      // time to find one, that one has none either.
      if (tlc.tlc.stopped || tlc.tlc.timed_out) return std::nullopt;
    }
    record.wide_replay = replay_texts(run.module_name + "_replay_wide", run.module, config, *trace, ReplayHold::Read);
    // Where the trace shows only what the check reads, the two are one.
    if (record.wide_replay && record.replay && record.wide_replay->held == record.replay->held)
      record.wide_replay.reset();
    if (!record.wide_replay) return std::nullopt;
    const std::optional<size_t> replayed = run_tlc(record, run, {*check}, stop, TlcModule::WideReplay);
    if (!replayed) return std::nullopt;
    return replay_break(run, *check, *replayed, record.tlc_runs[*replayed]);
  }

  // A replay's counterexample to `check`, the one it checks: a TLC run that
  // went to its end (neither stopped nor out of time, whatever its output
  // holds) and names that check, or no check where it is a property.
  static std::optional<Break> replay_break(const TlaRunExport& run, size_t check, size_t at, const TlcCheckRun& tlc) {
    if (tlc.tlc.stopped || tlc.tlc.timed_out || tlc.result != TlcResult::Counterexample) return std::nullopt;
    const std::optional<std::string> name = tlc_violated_name(tlc.tlc.output);
    if (name ? named_check(run, {check}, *name) != check : !is_property(run.checks[check])) return std::nullopt;
    return Break{check, at};
  }

  // The run's symmetric module on `pending`, every check of the run where
  // nothing came before it: what it decides is decided as the own module
  // would, which holds no run it does not. What is left for the own module,
  // where TLC failed there or a counterexample there is none of the own
  // module: every check still pending; none where nothing is.
  std::optional<std::vector<size_t>> check_symmetric(size_t r, std::vector<size_t> pending) {
    const TlaRunExport& run = runs_[r];
    RunRecord& record = records_[r];
    bool found = record.first_broken.has_value();
    for (bool first = !found; first || !pending.empty(); first = false) {
      const StopRequest* stop = plan_.all_rules || found || foreseen(run) ? nullptr : &stop_;
      if (stop && stop->requested()) return std::nullopt;
      const std::optional<size_t> at = run_tlc(record, run, pending, stop, TlcModule::Symmetric);
      if (!at) return std::nullopt;
      const TlcCheckRun& tlc = record.tlc_runs[*at];
      if (tlc.tlc.stopped) return std::nullopt;
      if (tlc.tlc.timed_out || tlc.result == TlcResult::Ok || tlc.result == TlcResult::NoStart) {
        for (size_t check : pending) record.checks[check] = {without_counterexample(tlc), *at};
        return std::nullopt;
      }
      if (tlc.result != TlcResult::Counterexample) return pending;
      const std::optional<Break> broken = symmetric_break(record, run, pending, *at, stop);
      if (!broken) return pending;
      if (!found) counterexample_found(r);
      found = true;
      record.checks[broken->check] = {CheckOutcome::Broken, broken->tlc_run};
      if (!record.first_broken && !record.unnamed_break) record.first_broken = broken->check;
      erase(pending, broken->check);
      if (!plan_.all_rules) {
        for (size_t check : pending) record.checks[check] = {CheckOutcome::StoppedAt, 0, broken->check};
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // The symmetric module's counterexample (TLC run `at`) replayed on the
  // run's own module, each state held up to which row of an entity whose
  // rows are alike is which, checking only the check it breaks. None where
  // TLC names no check of `pending` (TypeOK) or the trace cannot be read,
  // or the replay finds no counterexample in time.
  std::optional<Break> symmetric_break(RunRecord& record, const TlaRunExport& run, const std::vector<size_t>& pending,
                                       size_t at, const StopRequest* stop) {
    const std::string& output = record.tlc_runs[at].tlc.output;
    const std::optional<std::string> name = tlc_violated_name(output);
    if (!name) return std::nullopt;
    const std::optional<size_t> check = named_check(run, pending, *name);
    const std::optional<TlcTrace> trace = tlc_trace(output);
    if (!check || !trace) return std::nullopt;
    const std::string suffix =
        record.symmetric_replays.empty() ? "" : fmt::format("_{}", record.symmetric_replays.size() + 1);
    std::optional<TlcReplay> replay =
        replay_texts(run.module_name + "_symmetric_replay" + suffix, run.module, config_checking(run.cfg, run, {*check}),
                     *trace, ReplayHold::Shown, run.symmetric->rows);
    if (!replay) return std::nullopt;
    record.symmetric_replays.push_back(std::move(*replay));
    const std::optional<size_t> replayed = run_tlc(record, run, {*check}, stop, TlcModule::SymmetricReplay);
    if (!replayed) return std::nullopt;
    return replay_break(run, *check, *replayed, record.tlc_runs[*replayed]);
  }

  // The run's own module on `pending`, every check of the run where nothing
  // came before it; its symmetric module first, where it has one.
  void check(size_t r, std::vector<size_t> pending) {
    const TlaRunExport& run = runs_[r];
    RunRecord& record = records_[r];
    if (run.symmetric) {
      std::optional<std::vector<size_t>> left = check_symmetric(r, std::move(pending));
      if (!left) return;
      pending = std::move(*left);
    }
    // Once this run has a counterexample, its own TLC runs go on: they
    // only say which check broke, or check the others again.
    bool found = record.first_broken.has_value();
    // A run of no check still goes to TLC once: for its type invariant and
    // the use cases that ran.
    for (bool first = !found; first || !pending.empty(); first = false) {
      const StopRequest* stop = plan_.all_rules || found || foreseen(run) ? nullptr : &stop_;
      if (stop && stop->requested()) return;
      const std::optional<size_t> at = run_tlc(record, run, pending, stop);
      if (!at) return;
      const TlcCheckRun& tlc = record.tlc_runs[*at];
      if (tlc.tlc.stopped) return;
      if (tlc.tlc.timed_out || tlc.result != TlcResult::Counterexample) {
        for (size_t check : pending) record.checks[check] = {without_counterexample(tlc), *at};
        return;
      }
      if (!found) counterexample_found(r);
      found = true;
      const std::optional<Break> broken = broken_check(record, run, pending, *at);
      if (!broken) {
        // TLC named what is no check (TypeOK), or nothing that one check
        // alone showed: the rest of the run is not decided.
        const std::optional<std::string> name = tlc_violated_name(record.tlc_runs[*at].tlc.output);
        if (!record.first_broken && !record.unnamed_break) record.unnamed_break = name.value_or("");
        for (size_t check : pending)
          record.checks[check] = {CheckOutcome::StoppedAt, 0, std::nullopt, name.value_or("")};
        return;
      }
      record.checks[broken->check] = {CheckOutcome::Broken, broken->tlc_run};
      if (!record.first_broken && !record.unnamed_break) record.first_broken = broken->check;
      erase(pending, broken->check);
      if (!plan_.all_rules) {
        for (size_t check : pending) record.checks[check] = {CheckOutcome::StoppedAt, 0, broken->check};
        return;
      }
    }
  }

  // Tells the caller that run `r` has ended.
  void ended(size_t r) {
    if (!plan_.run_ended) return;
    std::lock_guard lock(ended_mutex_);
    plan_.run_ended(r, records_[r]);
  }

  // The job beside the last runs, stopped at the first counterexample.
  void beside_last_runs() {
    if (beside_stop_.requested()) return;
    plan_.beside_last_runs(beside_stop_);
  }

  Result<RunRecords> finish() && {
    if (failure_) return std::move(*failure_);
    return RunRecords{std::move(records_), first_};
  }

 private:
  // TLC on one of the run's modules with only `checks` in its
  // configuration; the index of its record, none where TLC could not be
  // started.
  std::optional<size_t> run_tlc(RunRecord& record, const TlaRunExport& run, const std::vector<size_t>& checks,
                                const StopRequest* stop, TlcModule module = TlcModule::Own) {
    TlcCheckRun entry{checks, {}};
    entry.module = module;
    // A symmetric replay follows the last counterexample of the symmetric module.
    if (module == TlcModule::SymmetricReplay) entry.replay = record.symmetric_replays.size() - 1;
    TlcInput input{run.module_name, run.module, {}, plan_.workers, stop};
    std::string_view cfg = run.cfg;
    double states = run.estimated_states;
    if (module == TlcModule::Loose) {
      input = {run.loose->module_name, run.loose->module, {}, plan_.workers, stop};
      cfg = run.loose->cfg;
      states = run.loose->estimated_states;
    }
    if (module == TlcModule::Symmetric) {
      input = {run.symmetric->module_name, run.symmetric->module, {}, plan_.workers, stop};
      cfg = run.symmetric->cfg;
    }
    if (const TlcReplay* replay = replay_of(record, entry)) {
      input = {replay->name, replay->module, {}, plan_.workers, stop};
      cfg = replay->config;
    }
    // A replay held to a whole trace follows that trace alone; the other
    // modules are small by their bound (the wider replay may not be).
    input.small = module == TlcModule::Replay || module == TlcModule::SymmetricReplay || states <= kSmallTlcRun;
    const std::string config = config_checking(cfg, run, checks);
    input.config = config;
    Result<TlcRun> tlc = run_tlc_privately(plan_.tlc, input, plan_.time_limit);
    if (!tlc) {
      {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(tlc).error();
      }
      stop_.request();
      beside_stop_.request();
      return std::nullopt;
    }
    entry.tlc = std::move(tlc).value();
    entry.result = classify_tlc_run(entry.tlc, tla_module_has_variables(input.module));
    record.tlc_runs.push_back(std::move(entry));
    return record.tlc_runs.size() - 1;
  }

  // The check of `pending` that the counterexample of TLC run `at` breaks.
  // Where TLC names none (a temporal property broken over a whole run) and
  // several properties could be the one, each is checked alone, in order,
  // until one breaks: those that hold, or get no verdict, on the way are
  // decided and leave `pending`.
  std::optional<Break> broken_check(RunRecord& record, const TlaRunExport& run, std::vector<size_t>& pending,
                                    size_t at) {
    if (const std::optional<std::string> name = tlc_violated_name(record.tlc_runs[at].tlc.output)) {
      const std::optional<size_t> check = named_check(run, pending, *name);
      return check ? std::optional(Break{*check, at}) : std::nullopt;
    }
    std::vector<size_t> candidates;
    for (size_t check : pending)
      if (is_property(run.checks[check])) candidates.push_back(check);
    if (candidates.size() == 1) return Break{candidates.front(), at};
    for (size_t check : candidates) {
      const std::optional<size_t> alone = run_tlc(record, run, {check}, nullptr);
      if (!alone) return std::nullopt;
      const TlcCheckRun& tlc = record.tlc_runs[*alone];
      if (!tlc.tlc.timed_out && tlc.result == TlcResult::Counterexample) {
        const std::optional<std::string> name = tlc_violated_name(tlc.tlc.output);
        if (name && named_check(run, {check}, *name) != check) return std::nullopt;
        record.tlc_runs[at].named_by_a_later_run = true;
        return Break{check, *alone};
      }
      record.checks[check] = {without_counterexample(tlc), *alone};
      erase(pending, check);
    }
    return std::nullopt;
  }

  // The first counterexample ends every other run, unless every rule is to
  // be checked to its end, or it was foreseen.
  void counterexample_found(size_t r) {
    if (foreseen(runs_[r])) return;
    {
      std::lock_guard lock(mutex_);
      if (!first_) first_ = r;
    }
    beside_stop_.request();
    if (!plan_.all_rules) stop_.request();
  }

  const std::vector<TlaRunExport>& runs_;
  const RunPlan& plan_;
  std::vector<RunRecord> records_;
  StopRequest stop_;
  StopRequest beside_stop_;
  std::mutex mutex_;
  std::mutex ended_mutex_;
  std::optional<size_t> first_;
  std::optional<Error> failure_;
};

}  // namespace

Result<RunRecords> check_runs(const std::vector<TlaRunExport>& runs, const RunPlan& plan) {
  RunChecker checker(runs, plan);
  // A run whose looser module found a counterexample goes on to its own
  // module at once: a rule is likely broken there, and its answer should
  // not wait for the runs not yet started.
  const std::vector<size_t> order = smallest_first(runs);
  const size_t beside = plan.beside_last_runs ? 1 : 0;
  run_parallel(
      order.size() + beside,
      [&](size_t i) {
        if (i == order.size()) return checker.beside_last_runs();
        const size_t r = order[i];
        std::vector<size_t> pending(runs[r].checks.size());
        std::iota(pending.begin(), pending.end(), size_t{0});
        if (!runs[r].loose || checker.check_loose(r, pending)) checker.check(r, std::move(pending));
        checker.ended(r);
      },
      plan.jobs);
  return std::move(checker).finish();
}

}  // namespace trovlet
