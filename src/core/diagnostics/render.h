#pragma once
// Rendering a diagnostic as the line the user reads:
// "error: /srv/model/sales.trov:12:5: undefined symbol: Ordr".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/load/loaded_sources.h"

namespace trovlet {

// "{path}:{line}:{column}" of the span's start; none when the span's file is
// not among `files`.
std::optional<std::string> format_location(const std::vector<SourceFile>& files, SourceSpan span);

// "{severity}: {location}: {message}", or "{severity}: {message}" without
// files, span or a location. No final line break; a message with a hint
// gives two lines.
std::string render_diagnostic(const std::vector<SourceFile>* files, Severity severity,
                              const std::optional<SourceSpan>& span, std::string_view message);

// The whole line of one diagnostic located through `files`.
std::string render_diagnostic(const std::vector<SourceFile>& files, const Diagnostic& diagnostic);

}  // namespace trovlet
