#pragma once
// Test helper: a run of the export made of its checks' names and its
// estimated states, for the tests of planning and checking runs. For unit
// tests only.

#include <optional>
#include <string>
#include <vector>

#include "emit/tla/tla_export.h"

namespace trovlet::testing {

inline TlaRunExport run_of(const std::vector<std::string>& checks, double states = 0) {
  TlaRunExport run;
  for (const std::string& name : checks) run.checks.push_back({name, {}, std::nullopt});
  run.estimated_states = states;
  return run;
}

}  // namespace trovlet::testing
