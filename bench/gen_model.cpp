// Writes a synthetic trov model of a chosen size for benchmarks.
//
//   trovlet_genmodel <out-dir> <modules> <groups-per-module>
//
// Module i is the file <out-dir>/gen/mod_i.trov, so the include roots that
// discovery derives find every import.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model_generator.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <out-dir> <modules> <groups-per-module>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "gen";
  const int modules = std::atoi(argv[2]);
  const int groups = std::atoi(argv[3]);
  std::filesystem::create_directories(dir);
  for (int m = 0; m < modules; ++m)
    std::ofstream(dir / fmt::format("mod_{}.trov", m)) << trovlet::bench::generated_module(m, groups);
  return 0;
}
