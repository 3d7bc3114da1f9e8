#pragma once
// Random runs of the whole module, for the use cases no run that decided a
// rule could say ran: a step TLC takes in one is a step of the model.

#include <chrono>
#include <optional>
#include <string>

#include "emit/tla/tla_export.h"
#include "support/process.h"
#include "verify/read/tlc_coverage.h"

namespace trovlet {

// The actions that took a step in TLC's random runs of the whole module
// (1,000 runs of at most 100 steps, from a fixed seed, so that the same
// model gets the same answer); none where TLC failed, took too long, was
// stopped, or counted no steps.
std::optional<TlcCoverage> random_run_coverage(const TlaExport& exported, const std::string& tlc,
                                               std::chrono::seconds time_limit, const StopRequest* stop = nullptr);

}  // namespace trovlet
