#include "core/load/module_finder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

using Segments = std::vector<std::string>;

// The finder answers exactly as probing every root in order does, whichever
// roots hold the file, a folder of its name, a dangling link or nothing.
using ModuleFinderTest = TempDirTest;

TEST_F(ModuleFinderTest, AnswersAsTheSearchOrderDoes) {
  for (const char* file : {"r1/a/x.trov", "r2/a/b.trov", "r2/m.trov", "r3/m.trov", "r3/a/b.trov", "r3/dup.trov",
                           "r1/Up.trov", "r3/deep/er/z.trov"}) {
    fs::create_directories((dir_ / file).parent_path());
    std::ofstream(dir_ / file) << "module x\n";
  }
  fs::create_directories(dir_ / "r1/folder.trov");
  fs::create_directories(dir_ / "r4");
  fs::create_symlink(dir_ / "nowhere.trov", dir_ / "r1/dup.trov");      // dangling: not there
  fs::create_symlink(dir_ / "r3/m.trov", dir_ / "r4/linked.trov");      // followed
  const std::vector<fs::path> roots = {dir_ / "r1", dir_ / "r2", dir_ / "missing", dir_ / "r3", dir_ / "r1", dir_ / "r4"};
  const std::vector<Segments> lookups = {
      {"m"},      {"a", "b"}, {"a", "x"}, {"dup"},  {"folder"}, {"linked"}, {"Up"}, {"up"}, {"deep", "er", "z"},
      {"absent"}, {"a"},      {"r1"},     {"..", "m"}, {"a/b"}, {},         {"m"}, {"a", "b"},
  };
  ModuleFinder finder(roots);
  for (const Segments& segments : lookups) {
    std::string name;
    for (const std::string& segment : segments) name += segment + ".";
    const std::optional<fs::path> expected = find_module_file(segments, roots);
    const FoundModule* found = finder.find(segments);
    ASSERT_EQ(found != nullptr, expected.has_value()) << name;
    if (!found) continue;
    EXPECT_EQ(found->file, *expected) << name;
    EXPECT_EQ(found->key, fs::canonical(*expected)) << name;
    // Asked again, the same answer is given without a search.
    EXPECT_EQ(finder.find(segments), found) << name;
  }
  EXPECT_EQ(finder.find({"m"})->file, dir_ / "r2/m.trov");
  EXPECT_EQ(finder.find({"linked"})->key, fs::canonical(dir_ / "r3/m.trov"));
}

}  // namespace
}  // namespace trovlet
