// Where the time of `check` goes: the stages of one run timed apart, on the
// model under the given paths, best of a few rounds.
//
//   trovlet_stages <path>...
//
// Prints one line: "discover S load S build S warnings S" (seconds), where
// load is reading, lexing, parsing and finding imports, build the model
// build with its checks, and warnings the checks check adds to a clean
// model; then the heap in use after the first load and after its build, in
// bytes per source byte. Each round loads the model anew; nothing of it is freed until the
// end, as in check. A second line gives the resident memory, now and at its
// highest, after each stage of the first round, per source byte.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/check_warnings.h"
#include "cli/workspace.h"
#include "core/build/build_model.h"
#include "core/load/load_sources.h"
#include "support/memory_info.h"

namespace {

using Clock = std::chrono::steady_clock;

// The resident set now and at its highest so far, in bytes: the heap misses
// memory freed but kept by the allocator, which still counts.
struct Resident {
  size_t now = 0;
  size_t peak = 0;
};

Resident resident() {
  Resident r;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned long kb = 0;
      if (std::sscanf(line, "VmRSS: %lu kB", &kb) == 1) r.now = kb * 1024;
      if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) r.peak = kb * 1024;
    }
    std::fclose(status);
  }
  return r;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <path>...\n", argv[0]);
    return 2;
  }
  const std::vector<std::filesystem::path> inputs(argv + 1, argv + argc);
  constexpr int kRounds = 3;
  double best[4] = {1e9, 1e9, 1e9, 1e9};
  size_t source_bytes = 0;
  uint64_t heap_loaded = 0;
  uint64_t heap_built = 0;
  Resident after[3];
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    auto sources = trovlet::discover_sources(inputs);
    if (!sources) {
      std::fprintf(stderr, "discovery failed\n");
      return 1;
    }
    const double discover = seconds_since(start);
    start = Clock::now();
    auto* loaded = new trovlet::LoadedSources(trovlet::load_sources(sources->files, sources->include_roots));
    const double load = seconds_since(start);
    if (round == 0) {
      for (const trovlet::SourceFile& file : loaded->files) source_bytes += file.text().size();
      heap_loaded = trovlet::heap_bytes_in_use();
      after[0] = resident();
    }
    start = Clock::now();
    auto* built = new trovlet::ModelBuild(trovlet::build_model(*loaded, trovlet::SyntaxTrees::Release));
    const double build = seconds_since(start);
    if (round == 0) {
      heap_built = trovlet::heap_bytes_in_use();
      after[1] = resident();
    }
    start = Clock::now();
    size_t warnings = trovlet::collect_check_warnings(built->model).size();
    const double warn = seconds_since(start);
    if (round == 0) after[2] = resident();
    const double times[4] = {discover, load, build, warn};
    for (int i = 0; i < 4; ++i)
      if (times[i] < best[i]) best[i] = times[i];
    (void)warnings;
  }
  const double per_byte = source_bytes > 0 ? 1.0 / static_cast<double>(source_bytes) : 0.0;
  std::printf("discover %.3f load %.3f build %.3f warnings %.3f; heap per source byte: loaded %.1f built %.1f\n",
              best[0], best[1], best[2], best[3], static_cast<double>(heap_loaded) * per_byte,
              static_cast<double>(heap_built) * per_byte);
  std::printf("resident per source byte (now/peak): loaded %.1f/%.1f built %.1f/%.1f warned %.1f/%.1f\n",
              static_cast<double>(after[0].now) * per_byte, static_cast<double>(after[0].peak) * per_byte,
              static_cast<double>(after[1].now) * per_byte, static_cast<double>(after[1].peak) * per_byte,
              static_cast<double>(after[2].now) * per_byte, static_cast<double>(after[2].peak) * per_byte);
  return 0;
}
