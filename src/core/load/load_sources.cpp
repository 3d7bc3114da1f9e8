#include "core/load/load_sources.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "support/canonical_paths.h"
#include "support/file_io.h"
#include "support/out_of_memory.h"
#include "support/parallel.h"
#include "support/path_name.h"

namespace fs = std::filesystem;

namespace trovlet {

namespace {

std::optional<fs::path> canonical_path(CanonicalPaths& paths, const fs::path& path) {
  std::error_code ec;
  fs::path canonical = paths.canonical(path, ec);
  if (ec) return std::nullopt;
  return canonical;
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
  const FoundModule* found = nullptr;
};

// A queued file read and parsed ahead of its turn: the parsed file, or why
// it could not be read.
struct ReadAhead {
  Result<ParsedFile> parsed = Error("not read");
};

// Reads and parses, in parallel, each distinct file of the first `count`
// queued paths that is not loaded yet. The walk then takes them in queue
// order, so every file, index and diagnostic is the one a walk reading each
// file at its turn would give.
std::unordered_map<std::string, ReadAhead> read_ahead(const std::deque<fs::path>& queue, size_t count,
                                                      const std::unordered_map<std::string, uint32_t>& loaded) {
  std::unordered_map<std::string, ReadAhead> files;
  std::vector<std::pair<const fs::path*, ReadAhead*>> jobs;
  for (size_t i = 0; i < count; ++i) {
    const fs::path& key = queue[i];
    if (loaded.count(key.native())) continue;
    auto [slot, added] = files.try_emplace(key.native());
    if (added) jobs.emplace_back(&key, &slot->second);
  }
  run_parallel(jobs.size(), [&jobs](size_t i) {
    const fs::path& key = *jobs[i].first;
    MemoryStep step("loading " + display_path(key));
    Result<std::string> text = read_text_file(key);
    if (text.ok()) jobs[i].second->parsed = parse_owned(std::move(text).value());
    else jobs[i].second->parsed = std::move(text).error();
  });
  return files;
}

}  // namespace

LoadedSources load_sources(const std::vector<fs::path>& inputs, const std::vector<fs::path>& include_roots,
                           const LoaderDiagnosticSink& sink) {
  LoadedSources out;
  auto report = [&](Diagnostic diagnostic) {
    if (sink) sink(out, std::move(diagnostic));
    else out.diagnostics.push_back(std::move(diagnostic));
  };
  // Files by the path that names them (canonical where it can be), each
  // canonicalised once: inputs here, module files by the finder.
  std::deque<fs::path> queue;
  std::unordered_set<std::string> queued;
  CanonicalPaths canonical_paths;
  for (const fs::path& input : inputs) {
    if (auto canonical = canonical_path(canonical_paths, input)) {
      queued.insert(canonical->native());
      queue.push_back(std::move(*canonical));
    } else {
      queue.push_back(input);
    }
  }
  std::unordered_map<std::string, uint32_t> loaded;
  std::vector<std::vector<ImportSite>> imports;  // per file index
  ModuleFinder finder(include_roots);

  std::unordered_map<std::string, ReadAhead> ready;
  size_t ready_left = 0;  // queued paths the last read-ahead covered
  while (!queue.empty()) {
    if (ready_left == 0) {
      ready_left = queue.size();
      ready = read_ahead(queue, ready_left, loaded);
    }
    --ready_left;
    fs::path key = std::move(queue.front());
    queue.pop_front();
    if (loaded.count(key.native())) continue;
    const std::string shown = display_path(key);
    MemoryStep step("loading " + shown);

    // Met again in the queue, an unreadable file is reported again.
    ReadAhead& file = ready.at(key.native());
    if (!file.parsed.ok()) {
      report(Diagnostic{std::nullopt, diag::io_error(shown, file.parsed.error().message()), Severity::Error});
      continue;
    }

    const auto index = static_cast<uint32_t>(out.files.size());
    out.file_nodes.push_back(out.import_graph.add_node());
    loaded.emplace(key.native(), index);
    out.files.push_back(SourceFile{std::move(key), std::move(file.parsed).value()});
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
      const auto* import = declaration.import();
      if (!import) continue;
      const FoundModule* found = finder.find(import->path);
      sites.push_back(ImportSite{import->span, found});
      if (!found) {
        report(Diagnostic{SourceSpan{import->span.start, import->span.end, index},
                          diag::io_error(joined(import->path, "/") + ".trov", "module file not found in include paths"),
                          Severity::Error});
        continue;
      }
      if (queued.insert(found->key.native()).second) queue.push_back(found->key);
    }
  }

  // Edges go only to module files that were loaded.
  for (uint32_t file = 0; file < imports.size(); ++file) {
    for (const ImportSite& site : imports[file]) {
      if (!site.found) continue;
      auto target = loaded.find(site.found->key.native());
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
