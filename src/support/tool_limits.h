#pragma once
// Bounds on the external tools: how long PlantUML (with Graphviz under it)
// and TLC may run, and how much Java heap PlantUML may take. A hostile or
// merely huge model could otherwise keep them busy, or take the machine's
// memory, without end. The defaults leave every diagram and model of the
// examples and tests far inside; each is settable through the environment.

#include <chrono>
#include <string_view>

#include "support/error.h"

namespace trovlet {

inline constexpr std::chrono::seconds kDefaultPlantUmlTimeout{120};
inline constexpr std::chrono::seconds kDefaultTlcTimeout{300};
inline constexpr int kDefaultPlantUmlHeapMib = 1024;

// Whole seconds from 1 to a week: the default when unset or empty, else
// "{variable} must be a whole number of seconds from 1 to 604800, not `{}`".
Result<std::chrono::seconds> parse_time_limit(std::string_view variable, const char* setting,
                                              std::chrono::seconds fallback);

// Mebibytes from 16 (below, Java cannot run PlantUML) to 1048576: a whole
// number, with the suffix "m" for mebibytes (the same) or "g" for gibibytes,
// as Java's -Xmx reads them. The default when unset or empty, else
// "TROVLET_PLANTUML_HEAP must be a heap size from 16m to 1024g, such as 512m
// or 2g (a bare number is mebibytes), not `{}`".
Result<int> parse_heap_limit(const char* setting);

struct PlantUmlLimits {
  std::chrono::seconds time = kDefaultPlantUmlTimeout;
  int heap_mib = kDefaultPlantUmlHeapMib;
};

// TROVLET_PLANTUML_TIMEOUT and TROVLET_PLANTUML_HEAP.
Result<PlantUmlLimits> plantuml_limits_from_environment();

// TROVLET_TLC_TIMEOUT.
Result<std::chrono::seconds> tlc_time_limit_from_environment();

}  // namespace trovlet
