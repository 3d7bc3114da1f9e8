/*
 * Appends errors and warnings to a caller's list and asks whether it holds an error, either
 * anywhere or from a given position on. Warnings do not count as errors.
 */
#include "core/diagnostics/diagnostic.h"

#include <algorithm>
#include <utility>

namespace trovlet {

void push_diagnostic(uint32_t file, Diagnostics& list, size_t start, size_t end, DiagnosticKind kind) {
  list.push_back(Diagnostic{SourceSpan{start, end, file}, std::move(kind), Severity::Error});
}

void push_warning(uint32_t file, Diagnostics& list, size_t start, size_t end, DiagnosticKind kind) {
  list.push_back(Diagnostic{SourceSpan{start, end, file}, std::move(kind), Severity::Warning});
}

bool has_errors(const Diagnostics& list) {
  return std::any_of(list.begin(), list.end(), [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

bool has_errors_since(const Diagnostics& list, size_t first) {
  // The start is clamped to the list's size: with 3 entries and `first` 5 the range is empty and
  // the answer is false.
  return std::any_of(list.begin() + static_cast<std::ptrdiff_t>(std::min(first, list.size())), list.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

}  // namespace trovlet
