#pragma once
// DiagnosticKind: what a diagnostic says, a tag with its data fields. The
// tags, field lists, message templates and hints are one table
// (diagnostic_kind.def); producers build kinds through the typed factories in
// namespace diag, so a wrong field list does not compile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

enum class Severity : uint8_t { Error, Warning };

// "error" or "warning".
std::string_view severity_text(Severity severity);

enum class DiagnosticTag : uint8_t {
#define DIAGNOSTIC(number, variant, factory, severity, params, names, message, hint) variant = number,
#include "core/diagnostics/diagnostic_kind.def"
};

struct DiagnosticKind {
  DiagnosticTag tag = DiagnosticTag::FreeForm;
  // The data fields in table order, already formatted as text.
  std::vector<std::string> fields;

  friend bool operator==(const DiagnosticKind&, const DiagnosticKind&) = default;
};

// The variant name, as in "UndefinedSymbol".
std::string_view diagnostic_tag_name(DiagnosticTag tag);
// The severity every producer of this kind uses; none where it varies.
std::optional<Severity> diagnostic_fixed_severity(DiagnosticTag tag);
// The number of data fields.
size_t diagnostic_field_count(DiagnosticTag tag);

// The filled-in template: the message and, for most kinds, a second line
// beginning "  hint: ".
std::string diagnostic_message(const DiagnosticKind& kind);

namespace diag {

using Text = std::string_view;
using Count = uint64_t;
using TextList = const std::vector<std::string>&;

#define DIAGNOSTIC(number, variant, factory, severity, params, names, message, hint) DiagnosticKind factory params;
#include "core/diagnostics/diagnostic_kind.def"

}  // namespace diag

}  // namespace trovlet
