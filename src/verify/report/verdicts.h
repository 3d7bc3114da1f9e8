#pragma once
// `verify`'s answer: its result over every run, and one verdict per rule,
// after-assertion and property, in the order they were written.

#include <optional>
#include <string>

#include "verify/report/verify_report.h"

namespace trovlet {

// A counterexample where any run has one; ok where every run's checks
// hold, each decided by a module that went to its end in TLC; else a tool
// error. A looser module's counterexample, or its replay's want of one,
// that the run's own module overruled counts for nothing.
TlcResult verify_result(const RunRecords& records);

// "verdict per rule:" and one line for each rule, after-assertion and
// property, in the order they were written; nothing where there is none.
// The report's records must be set.
std::string verdict_lines(const VerifyReport& report);

// Where rules were left not decided that --all-rules decides (a run
// stopped at a rule found broken, or ended by a counterexample
// elsewhere): how, and what it costs: each such run goes to TLC once more
// at least. A run stopped at what is no rule stops there again.
std::optional<std::string> undecided_hint(const VerifyReport& report);

}  // namespace trovlet
