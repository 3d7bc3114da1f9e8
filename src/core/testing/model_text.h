#pragma once
// Test helpers: model texts parsed in memory into loaded sources, and
// diagnostics rendered as the lines `check` prints. For unit tests only.

#include <string>
#include <utility>
#include <vector>

#include "core/build/build_model.h"
#include "core/diagnostics/render.h"
#include "core/load/loaded_sources.h"

namespace trovlet::testing {

// Each (path, text) becomes one file, in order; the import graph stays empty.
inline LoadedSources sources_of(const std::vector<std::pair<std::string, std::string>>& files) {
  LoadedSources sources;
  for (const auto& [path, text] : files) {
    ParsedFile parsed = parse(text);
    const auto index = static_cast<uint32_t>(sources.files.size());
    for (const ParseError& error : parsed.errors())
      push_diagnostic(index, sources.diagnostics, error.span.start, error.span.end,
                      diag::syntax_error(path, render_parse_error(error)));
    parsed.clear_errors();
    sources.files.push_back(SourceFile{path, std::move(parsed)});
  }
  return sources;
}

// One rendered line per diagnostic, each followed by a line feed.
inline std::string rendered(const LoadedSources& sources, const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) out += render_diagnostic(sources.files, d) + "\n";
  return out;
}

}  // namespace trovlet::testing
