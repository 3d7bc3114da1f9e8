/*
 * Runs the state-pattern analysis on a model text and writes its results as lines. Control goes
 * from analysis_text to analyze_text, which builds the model and calls the analysis, and then to
 * result_text for each result kept. A result is a header line with the entity, its axes and flags,
 * followed by the pattern and finding sections that Show selects. The remaining helpers each
 * render one piece of those lines.
 */
#pragma once
// Test helpers: the state-pattern analysis of a model text, written as
// lines, so that analysis tests can be tables of {model text, result
// lines}. For unit tests only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/state/analyze.h"
#include "core/testing/statement_tables.h"

namespace trovlet::testing {

// An entry with a BUC reads "buc/usecase", one without reads just "usecase". A pattern with no
// entries gives "-", so the word "via" on its line is always followed by something.
inline std::string via_text(const StatePatternResult& result, size_t pattern) {
  std::vector<std::string> entries;
  for (const ViaEntry* entry : pattern_via(result, pattern))
    entries.push_back(entry->buc ? *entry->buc + "/" + entry->usecase : entry->usecase);
  return entries.empty() ? "-" : fmt::format("{}", fmt::join(entries, ","));
}

// "Kind(text | text) cap=.. bound=.. hint=..".
inline std::string finding_text(const StateFinding& f) {
  std::string out = fmt::format("{}({})", state_finding_kind_name(f.kind), fmt::join(f.texts, " | "));
  // The cap and bound are printed for this kind only; in other findings their values stay out of
  // the compared text.
  if (f.kind == StateFindingKind::PatternCapReached) out += fmt::format(" cap={} bound={}", f.cap, f.bound);
  if (f.hint) out += " hint=" + *f.hint;
  return out;
}

inline std::string findings_text(const StatePatternResult& result) {
  std::string out;
  for (const StateFinding& f : result.diagnostics) out += fmt::format("  ! {}\n", finding_text(f));
  return out;
}

// The patterns, one line each: position, values, flags and via set.
inline std::string patterns_text(const StatePatternResult& result) {
  std::string out;
  // The printed number is the index in result.patterns, so expected lines fix the order of the
  // patterns as well as their content.
  for (size_t p = 0; p < result.patterns.size(); ++p)
    out += fmt::format("  {} {}{}{} via {}\n", p, pattern_text(result, p), result.patterns[p].is_initial ? " I" : "",
                       result.patterns[p].is_terminal ? " T" : "", via_text(result, p));
  return out;
}

inline std::string axes_text(const StatePatternResult& result) {
  std::vector<std::string> axes;
  for (const StateAxis& axis : result.axes) axes.push_back(axis.column);
  return fmt::format("[{}]", fmt::join(axes, " "));
}

// Selects the sections below the header line; the header itself is written for every choice.
enum class Show : uint8_t { Findings, Patterns, All };

inline std::string result_text(const StatePatternResult& result, Show show) {
  std::string out = fmt::format("{} {}{}{}\n", result.entity_id, axes_text(result), result.truncated ? " truncated" : "",
                                result.no_creation_path ? " no-creation" : "");
  // Each test excludes just the opposite section, so All passes both and patterns come before
  // findings.
  if (show != Show::Findings) out += patterns_text(result);
  if (show != Show::Patterns) out += findings_text(result);
  return out;
}

// Owns the built model next to the results computed from it, so a test can inspect both after
// analyze_text returns.
struct StateRun {
  BuiltModel built;
  std::vector<StatePatternResult> results;
};

inline StateRun analyze_text(const std::string& text, uint64_t cap = 256, const std::vector<std::string>& bucs = {}) {
  StateRun run{build_text(text), {}};
  // A build error marks the test as failed but does not stop it, so the analysis still runs on
  // whatever was built. Only "error:" is searched for, so other diagnostics pass unnoticed.
  EXPECT_EQ(run.built.diagnostics.find("error:"), std::string::npos) << run.built.diagnostics;
  run.results = analyze_state_patterns(run.built.build.model, bucs, cap);
  return run;
}

// Every result of the model text, or only that of `entity` when given.
inline std::string analysis_text(const std::string& text, Show show, uint64_t cap = 256,
                                 const std::vector<std::string>& bucs = {}, const std::string& entity = "") {
  // Stays empty when `entity` matches no result, so a misspelt id shows up as a mismatch with the
  // expected text.
  std::string out;
  // The loop binds to a data member of the returned temporary, which keeps the whole StateRun
  // alive until the loop ends. Going through a function that returns a reference would not extend
  // its life in the same way.
  for (const StatePatternResult& result : analyze_text(text, cap, bucs).results)
    if (entity.empty() || result.entity_id == entity) out += result_text(result, show);
  return out;
}

struct StateCase {
  const char* name;
  std::string model;
  std::string expected;
};

}  // namespace trovlet::testing
