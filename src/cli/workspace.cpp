/*
 * Turns input paths into a loaded model and prints what went wrong on the way. Loading first finds
 * the files, then reads them, then builds the model, and joins the diagnostics of the last two
 * steps into one list. Failing to find sources is returned as an error, while faults inside the
 * sources stay in that list until report_diagnostics turns them into a failure. Rendering looks up
 * the workspace's own files, so diagnostics must be printed with the workspace they came from.
 */
#include "cli/workspace.h"

#include "cli/console.h"
#include "cli/input_files.h"
#include "core/diagnostics/render.h"
#include "core/load/load_sources.h"
#include "support/heap_reserve.h"
#include "support/out_of_memory.h"

namespace trovlet {

Result<WorkspaceSources> discover_sources(const std::vector<std::filesystem::path>& inputs) {
  Result<InputFiles> found = collect_input_files(inputs);
  if (!found) return std::move(found).error();
  // Unreadable inputs only cause warnings; discovery goes on with whatever files were found.
  print_warnings(found->unreadable);
  if (found->files.empty()) return Error("no .trov files found in the given inputs");
  WorkspaceSources sources;
  // The roots must be computed before the next line moves the file list away.
  sources.include_roots = include_roots(found->files);
  sources.files = std::move(found->files);
  return sources;
}

namespace {

// A threshold in bytes, not a cap: a block one byte short of it still takes the next diagnostic
// whole before it is printed.
constexpr size_t kPrintBlockSize = 64 * 1024;

void append_diagnostic_line(std::string& block, const std::vector<SourceFile>& files, const Diagnostic& diagnostic) {
  block += render_diagnostic(files, diagnostic);
  block += '\n';
}

// A built model takes about 25 to 30 bytes of memory per byte of source.
size_t model_memory_estimate(const std::vector<std::filesystem::path>& files) {
  // Set above the measured range to leave headroom: 1,000,000 bytes of source give an estimate of
  // 40,000,000.
  constexpr size_t kBytesPerSourceByte = 40;
  size_t total = 0;
  for (const auto& file : files) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(file, error);
    // A file whose size cannot be read adds nothing, so the estimate comes out low instead of
    // loading failing here.
    if (!error) total += static_cast<size_t>(size);
  }
  return total * kBytesPerSourceByte;
}

}  // namespace

// Success does not mean the sources are free of errors; callers have to look at the diagnostics.
Result<LoadedWorkspace> load_workspace(const std::vector<std::filesystem::path>& inputs,
                                       LoaderDiagnostics loader_diagnostics) {
  Result<WorkspaceSources> sources = discover_sources(inputs);
  if (!sources) return std::move(sources).error();
  // The estimate reads the size of every file, a system call each.
  if (heap_reserve_applies()) reserve_heap_for_model(model_memory_estimate(sources->files));
  LoadedWorkspace workspace;
  LoaderDiagnosticSink print;
  // Printed in blocks: standard error is unbuffered, and a flood of syntax
  // errors would be one write each. Nothing else prints while loading.
  std::string block;
  if (loader_diagnostics == LoaderDiagnostics::Print) {
    // Renders from the loader's own files because workspace.sources is assigned only after
    // load_sources returns. The references to locals are good only during that call.
    print = [&workspace, &block](const LoadedSources& loaded, Diagnostic diagnostic) {
      append_diagnostic_line(block, loaded.files, diagnostic);
      if (block.size() >= kPrintBlockSize) {
        print_stderr(block);
        block.clear();
      }
      if (diagnostic.severity == Severity::Error) workspace.printed_errors = true;
    };
  }
  workspace.sources = load_sources(sources->files, sources->include_roots, print);
  // Prints the remainder that never reached the block size; without it, a short run of messages
  // would not appear at all.
  if (!block.empty()) print_stderr(block);
  MemoryStep step("building the model");
  ModelBuild built = build_model(workspace.sources, SyntaxTrees::Release);
  workspace.model = std::move(built.model);
  // From here on the loader's diagnostics are in workspace.diagnostics, no longer in
  // workspace.sources.
  workspace.diagnostics = std::move(workspace.sources.diagnostics);
  if (workspace.diagnostics.empty()) {
    workspace.diagnostics = std::move(built.diagnostics);
  } else {
    // Loader diagnostics stay in front: two of them and three from the build give five, the
    // loader's first.
    workspace.diagnostics.insert(workspace.diagnostics.end(), std::make_move_iterator(built.diagnostics.begin()),
                                 std::make_move_iterator(built.diagnostics.end()));
  }
  return workspace;
}

void keep_until_exit(LoadedWorkspace workspace) {
  // The static is a bare pointer, so no destructor tears the kept models down at exit. Calls must
  // not overlap, as the push takes no lock.
  static auto* const kept = new std::vector<LoadedWorkspace>();  // never freed, by design
  kept->push_back(std::move(workspace));
}

void print_diagnostic(const LoadedWorkspace& workspace, const Diagnostic& diagnostic) {
  print_stderr(render_diagnostic(workspace.sources.files, diagnostic) + "\n");
}

void print_diagnostics(const LoadedWorkspace& workspace, const Diagnostics& diagnostics) {
  std::string block;
  for (const Diagnostic& diagnostic : diagnostics) {
    append_diagnostic_line(block, workspace.sources.files, diagnostic);
    if (block.size() < kPrintBlockSize) continue;
    print_stderr(block);
    block.clear();
  }
  if (!block.empty()) print_stderr(block);
}

// Everything is printed before the verdict, warnings included; warnings alone still return
// success.
Status report_diagnostics(const LoadedWorkspace& workspace, const Diagnostics& diagnostics) {
  print_diagnostics(workspace, diagnostics);
  if (has_errors(diagnostics)) return Error("model has errors; refusing to continue");
  return {};
}

}  // namespace trovlet
