/*
 * Turns a diagnostic into the text shown to the user: the span's start becomes a path, line and
 * column, and the severity goes in front.
 */
#include "core/diagnostics/render.h"

#include <fmt/format.h>

#include "core/diagnostics/location.h"
#include "support/path_name.h"

namespace trovlet {

std::optional<std::string> format_location(const std::vector<SourceFile>& files, SourceSpan span) {
  // Must come before the indexing below; with one file, index 1 already has no location.
  if (span.file >= files.size()) return std::nullopt;
  const SourceFile& file = files[span.file];
  LineColumn at = file.lines.locate(file.text(), span.start);
  return fmt::format("{}:{}:{}", display_path(file.path), at.line, at.column);
}

std::string render_diagnostic(const std::vector<SourceFile>* files, Severity severity,
                              const std::optional<SourceSpan>& span, std::string_view message) {
  std::optional<std::string> location;
  // Missing files, a missing span and an unknown file all leave the location empty and share the
  // shorter form below.
  if (files && span) location = format_location(*files, *span);
  if (location) return fmt::format("{}: {}: {}", severity_text(severity), *location, message);
  return fmt::format("{}: {}", severity_text(severity), message);
}

std::string render_diagnostic(const std::vector<SourceFile>& files, const Diagnostic& diagnostic) {
  return render_diagnostic(&files, diagnostic.severity, diagnostic.span, diagnostic_message(diagnostic.kind));
}

}  // namespace trovlet
