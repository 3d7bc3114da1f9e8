// Writes a synthetic trov model of a chosen size for benchmarks.
//
//   trovlet_genmodel <out-dir> <modules> <groups-per-module> [files-per-folder]
//
// Module i is the file <out-dir>/gen/mod_i.trov, so the include roots that
// discovery derives find every import. With files-per-folder, module i is
// <out-dir>/f<i / files-per-folder>/mod_i.trov instead, named mod_i: an
// import is found by searching the include roots, one per folder.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model_generator.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s <out-dir> <modules> <groups-per-module> [files-per-folder]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const int modules = std::atoi(argv[2]);
  const int groups = std::atoi(argv[3]);
  const int per_folder = argc == 5 ? std::atoi(argv[4]) : 0;
  for (int m = 0; m < modules; ++m) {
    using trovlet::bench::ModuleNaming;
    const std::filesystem::path dir = per_folder > 0 ? out / fmt::format("f{}", m / per_folder) : out / "gen";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / fmt::format("mod_{}.trov", m))
        << trovlet::bench::generated_module(m, groups, per_folder > 0 ? ModuleNaming::ByFileName : ModuleNaming::InGenFolder);
  }
  return 0;
}
