#pragma once
// How `verify` says that it found no OK: each counterexample under the rule
// it breaks, each TLC run that gave no verdict, then the verdict of every
// rule.

#include <cstddef>
#include <string>
#include <vector>

#include "verify/report/verify_report.h"

namespace trovlet {

// Each counterexample of run `r`, with the rule it breaks: "TLC
// verification failed (spec: {})", the rules it breaks, and its trace
// (summarize_tlc_output). A looser module's counterexample counts only
// where it is a run of the model, its own or through its replay.
std::vector<std::string> counterexamples(const VerifyReport& report, size_t r, const RunRecord& record);

// Each counterexample with the rule it breaks (but those of the runs
// `printed` already), then each TLC run that gave no verdict, then the
// verdict of every rule and, where some are not decided and not
// `all_rules`, how to decide them: the text of the failure. The report's
// records must be set.
std::string failure_text(const VerifyReport& report, const std::vector<bool>& printed, bool all_rules);

}  // namespace trovlet
