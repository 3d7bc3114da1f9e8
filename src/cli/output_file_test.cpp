/*
 * Runs a table of output paths through single_output_path with entity.csv as the default name and
 * compares the resulting text.
 */
#include "cli/output_file.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(SingleOutputPath, ExtensionKeepsOutOtherwiseTheDefaultNameIsAppended) {
  struct Case {
    const char* out;
    const char* path;
  };
  const Case cases[] = {
      {"out", "out.entity.csv"},
      {"actors.txt", "actors.txt"},
      {"gen/api", "gen/api.entity.csv"},
      {"gen/", "gen.entity.csv"},
      {"gen//", "gen.entity.csv"},
      {"gen/.", "gen.entity.csv"},
      {"dir.d/out", "dir.d/out.entity.csv"},
      {".hidden", ".hidden.entity.csv"},
      {"name.", "name."},
      {"/abs/x.CSV", "/abs/x.CSV"},
      {"..", "../entity.csv"},
      {"/", "/entity.csv"},
  };
  // Comparing the native text is stricter than comparing paths, which would treat a doubled
  // separator as equal to a single one.
  for (const Case& c : cases) EXPECT_EQ(single_output_path(c.out, "entity.csv").native(), c.path) << c.out;
}

}  // namespace
}  // namespace trovlet
