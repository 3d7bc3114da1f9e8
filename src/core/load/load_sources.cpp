#include "core/load/load_sources.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "core/load/declared_modules.h"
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

// One import declaration of a loaded file and the file it names: the key of
// a file read that declares the module, or of the module file found under
// the include roots; null when neither.
struct ImportSite {
  Span span;
  const fs::path* target = nullptr;
};

// The include roots as a hint names them: the first few, then how many more.
std::string roots_text(const std::vector<fs::path>& roots) {
  constexpr size_t kShown = 4;
  if (roots.empty()) return "no folder";
  std::string out;
  for (size_t i = 0; i < roots.size() && i < kShown; ++i) {
    if (i > 0) out += ", ";
    out += display_path(roots[i]);
  }
  if (roots.size() > kShown) out += " and " + std::to_string(roots.size() - kShown) + " more";
  return out;
}

// The error at an import that neither a file read nor the include roots
// answer: where the module was looked for, and a module of a near name that
// a file read declares, if any.
DiagnosticKind module_not_found(const std::vector<std::string>& segments, const std::string& module,
                                const std::string& roots, DeclaredModules& declared) {
  const std::string file = fmt::format("{}.trov", fmt::join(segments, "/"));
  if (std::optional<DeclaredModules::Near> near = declared.nearest(module))
    return diag::module_file_not_found_near(file, module, roots, display_path(*near->file), near->module);
  return diag::module_file_not_found(file, module, roots);
}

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
  DeclaredModules declared;
  std::optional<std::string> roots;  // the hint's text, made at the first missing module

  // The inputs are read first, all together, and the modules they declare
  // known before any import is resolved: an import finds a given file that
  // declares its module wherever the file lies, and a file under an include
  // root never stands in for it.
  size_t ready_left = queue.size();  // queued paths the last read-ahead covered
  std::unordered_map<std::string, ReadAhead> ready = read_ahead(queue, ready_left, loaded);
  for (const fs::path& input : queue) {
    const ReadAhead& file = ready.at(input.native());
    if (file.parsed.ok()) declared.declare_of(file.parsed.value().declarations, input);
  }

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

    // A module file found under a root declares its module from now on.
    declared.declare_of(parsed.declarations, out.files.back().path);

    std::vector<ImportSite>& sites = imports.emplace_back();
    for (const Declaration& declaration : parsed.declarations) {
      const auto* import = declaration.import();
      if (!import) continue;
      const std::string module = module_path_text(import->path);
      // A file read that declares the module is loaded or queued already.
      if (const fs::path* file = declared.find(module)) {
        sites.push_back(ImportSite{import->span, file});
        continue;
      }
      const FoundModule* found = finder.find(import->path);
      sites.push_back(ImportSite{import->span, found ? &found->key : nullptr});
      if (!found) {
        if (!roots) roots = roots_text(include_roots);
        report(Diagnostic{SourceSpan{import->span.start, import->span.end, index},
                          module_not_found(import->path, module, *roots, declared), Severity::Error});
        continue;
      }
      if (queued.insert(found->key.native()).second) queue.push_back(found->key);
    }
  }

  // Edges go only to module files that were loaded.
  for (uint32_t file = 0; file < imports.size(); ++file) {
    for (const ImportSite& site : imports[file]) {
      if (!site.target) continue;
      auto target = loaded.find(site.target->native());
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
