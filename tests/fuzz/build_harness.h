#pragma once
// The whole-build fuzz harness, shared by the fuzz target and the test that
// replays its corpus: one input becomes a few source files, which are loaded
// and built as check does (with its warnings when the model is clean), and
// every diagnostic is worded and located.
//
// The input is cut at each line "---" into at most four files, a.trov to
// d.trov, in the folder m of a scratch directory, so that `import b` and
// `import m.b` both find b.trov.

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_warnings.h"
#include "core/build/build_model.h"
#include "core/diagnostics/render.h"
#include "core/load/load_sources.h"

namespace trovlet::testing {

inline std::vector<std::string_view> fuzz_input_files(std::string_view input) {
  constexpr std::string_view kCut = "\n---\n";
  std::vector<std::string_view> pieces;
  while (pieces.size() < 3) {
    size_t cut = input.find(kCut);
    if (cut == std::string_view::npos) break;
    pieces.push_back(input.substr(0, cut));
    input.remove_prefix(cut + kCut.size());
  }
  pieces.push_back(input);
  return pieces;
}

inline void build_fuzz_input(std::string_view input, const std::filesystem::path& scratch) {
  static constexpr std::array<const char*, 4> kNames = {"a.trov", "b.trov", "c.trov", "d.trov"};
  const std::filesystem::path dir = scratch / "m";
  std::filesystem::create_directories(dir);
  std::vector<std::string_view> pieces = fuzz_input_files(input);
  std::vector<std::filesystem::path> files;
  for (size_t i = 0; i < kNames.size(); ++i) {
    const std::filesystem::path file = dir / kNames[i];
    std::error_code ignored;
    if (i >= pieces.size()) {
      std::filesystem::remove(file, ignored);
      continue;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(pieces[i].data(), static_cast<std::streamsize>(pieces[i].size()));
    files.push_back(file);
  }
  const LoadedSources sources = load_sources(files, {dir, scratch}, [](const LoadedSources& loaded, Diagnostic diagnostic) {
    (void)render_diagnostic(loaded.files, diagnostic);
  });
  const ModelBuild built = build_model(sources);
  for (const Diagnostic& diagnostic : built.diagnostics) (void)render_diagnostic(sources.files, diagnostic);
  if (!has_errors(built.diagnostics))
    for (const std::string& warning : collect_check_warnings(built.model)) (void)warning;
}

}  // namespace trovlet::testing
