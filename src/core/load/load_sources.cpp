#include "core/load/load_sources.h"

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "support/file_io.h"
#include "support/out_of_memory.h"
#include "support/path_name.h"

namespace fs = std::filesystem;

namespace trovlet {

namespace {

std::optional<fs::path> canonical_path(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return canonical;
}

// The canonical path, or the path itself when it cannot be canonicalised.
fs::path path_key(const fs::path& path) { return canonical_path(path).value_or(path); }

// Module paths are identifiers, so this never rejects what the parser makes;
// it keeps any other text from stepping outside the include roots.
bool is_plain_component(const std::string& segment) {
  return !segment.empty() && segment != "." && segment != ".." && segment.find('/') == std::string::npos &&
         segment.find('\0') == std::string::npos;
}

std::string joined(const std::vector<std::string>& segments, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += separator;
    out += segments[i];
  }
  return out;
}

// One import declaration of a loaded file and the module file found for it.
struct ImportSite {
  Span span;
  std::optional<fs::path> found;
};

}  // namespace

std::optional<fs::path> find_module_file(const std::vector<std::string>& segments,
                                         const std::vector<fs::path>& include_roots) {
  if (segments.empty()) return std::nullopt;
  fs::path relative;
  for (const std::string& segment : segments) {
    if (!is_plain_component(segment)) return std::nullopt;
    relative /= segment;
  }
  relative += ".trov";
  for (const fs::path& root : include_roots) {
    fs::path candidate = root / relative;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

LoadedSources load_sources(const std::vector<fs::path>& inputs, const std::vector<fs::path>& include_roots,
                           const LoaderDiagnosticSink& sink) {
  LoadedSources out;
  auto report = [&](Diagnostic diagnostic) {
    if (sink) sink(out, std::move(diagnostic));
    else out.diagnostics.push_back(std::move(diagnostic));
  };
  std::deque<fs::path> queue(inputs.begin(), inputs.end());
  std::set<fs::path> queued;
  for (const fs::path& input : inputs)
    if (auto canonical = canonical_path(input)) queued.insert(*canonical);
  std::map<fs::path, uint32_t> loaded;
  std::vector<std::vector<ImportSite>> imports;  // per file index

  while (!queue.empty()) {
    fs::path path = std::move(queue.front());
    queue.pop_front();
    fs::path key = path_key(path);
    if (loaded.count(key)) continue;
    const std::string shown = display_path(key);
    MemoryStep step("loading " + shown);

    Result<std::string> text = read_text_file(key);
    if (!text.ok()) {
      report(Diagnostic{std::nullopt, diag::io_error(shown, text.error().message()), Severity::Error});
      continue;
    }

    const auto index = static_cast<uint32_t>(out.files.size());
    out.file_nodes.push_back(out.import_graph.add_node());
    loaded.emplace(key, index);
    out.files.push_back(SourceFile{key, parse(*text)});
    text = std::string();
    // Worded one at a time: a flood of errors costs only its compact form.
    ParsedFile& parsed = out.files.back().parsed;
    for (size_t i = 0; i < parsed.error_count(); ++i) {
      ParseError error = parsed.error(i);
      report(Diagnostic{SourceSpan{error.span.start, error.span.end, index},
                        diag::syntax_error(shown, render_parse_error(error)), Severity::Error});
    }
    parsed.clear_errors();

    std::vector<ImportSite>& sites = imports.emplace_back();
    for (const Declaration& declaration : parsed.declarations) {
      const auto* import = std::get_if<ImportDecl>(&declaration.value);
      if (!import) continue;
      std::optional<fs::path> found = find_module_file(import->path, include_roots);
      sites.push_back(ImportSite{import->span, found});
      if (!found) {
        report(Diagnostic{SourceSpan{import->span.start, import->span.end, index},
                          diag::io_error(joined(import->path, "/") + ".trov", "module file not found in include paths"),
                          Severity::Error});
        continue;
      }
      if (queued.insert(path_key(*found)).second) queue.push_back(*found);
    }
  }

  // Edges go only to module files that were loaded.
  for (uint32_t file = 0; file < imports.size(); ++file) {
    for (const ImportSite& site : imports[file]) {
      if (!site.found) continue;
      auto canonical = canonical_path(*site.found);
      if (!canonical) continue;
      auto target = loaded.find(*canonical);
      if (target != loaded.end()) out.import_graph.add_edge(out.file_nodes[file], out.file_nodes[target->second]);
    }
  }

  for (const std::vector<uint32_t>& component : strongly_connected_components(out.import_graph)) {
    if (component.size() < 2) continue;
    std::vector<std::string> paths;
    for (uint32_t node : component) paths.push_back(display_path(out.files[node].path));
    const uint32_t first = component.front();
    // A member of a cycle imports something, so it has a first import.
    const Span first_import = imports[first].front().span;
    report(Diagnostic{SourceSpan{first_import.start, first_import.end, first}, diag::circular_import(paths),
                      Severity::Warning});
  }
  return out;
}

}  // namespace trovlet
