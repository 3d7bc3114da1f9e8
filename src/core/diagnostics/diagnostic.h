#pragma once
// Diagnostic: one finding about the user's model, with an optional location.
// Producers never print and never stop; they append to a list that keeps the
// order of emission.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/diagnostics/diagnostic_kind.h"

namespace trovlet {

// A byte range of one loaded source file, named by its index in the
// loader's file list.
struct SourceSpan {
  size_t start = 0;
  size_t end = 0;
  uint32_t file = 0;

  friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

struct Diagnostic {
  std::optional<SourceSpan> span;
  DiagnosticKind kind;
  Severity severity = Severity::Error;

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

using Diagnostics = std::vector<Diagnostic>;

// Appends an error located at start..end of file `file`.
void push_diagnostic(uint32_t file, Diagnostics& list, size_t start, size_t end, DiagnosticKind kind);
// Appends a warning located at start..end of file `file`.
void push_warning(uint32_t file, Diagnostics& list, size_t start, size_t end, DiagnosticKind kind);

bool has_errors(const Diagnostics& list);
// Whether an error follows the first `first` entries: what a handler reported
// about the statement it is reading.
bool has_errors_since(const Diagnostics& list, size_t first);

}  // namespace trovlet
