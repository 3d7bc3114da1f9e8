// A model that imports its modules under aliases and names their entities
// by bare ids means what the same model means with plain imports: the
// golden cases `entity-names-under-alias` hold the output of the aliased
// form, and the plain form must give the same, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(TROVLET_SOURCE_DIR) / "tests" / "cases";

std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

class ImportForms : public TempDirTest {};

TEST_F(ImportForms, PlainImportsGiveTheAliasedModelsOutput) {
  struct Case {
    const char* dir;
    std::vector<std::string> args;
    const char* written;  // a file the command writes, or none
  };
  const Case cases[] = {
      {"states/entity-names-under-alias", {"states", "mods"}, nullptr},
      {"export-tla/entity-names-under-alias", {"export", "--kind", "tla", "mods", "--out", "Library.tla"},
       "Library.tla"},
  };
  // The desk's aliases and alias-qualified names, written plainly.
  const std::vector<std::pair<std::string, std::string>> plain = {
      {"import library.catalog as cat", "import library.catalog"},
      {"import library.members as mem", "import library.members"},
      {"cat.Copy", "Copy"},
      {"mem.Member", "Member"},
  };
  for (const Case& c : cases) {
    const fs::path source = kCases / c.dir;
    const fs::path work = dir_ / fs::path(c.dir).parent_path();
    fs::create_directories(work);
    fs::copy(source / "mods", work / "mods", fs::copy_options::recursive);
    const fs::path desk = work / "mods" / "library" / "desk.trov";
    const std::string aliased = read_or_empty(desk);
    ASSERT_NE(aliased.find(" as cat"), std::string::npos) << c.dir;
    ASSERT_TRUE(write_file_atomic(desk, replaced(aliased, plain)).ok());

    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = c.args;
    request.cwd = work;
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok()) << c.dir;
    EXPECT_EQ(std::to_string(run->status) + "\n", read_or_empty(source / "status")) << c.dir;
    EXPECT_EQ(run->out, read_or_empty(source / "stdout")) << c.dir;
    EXPECT_EQ(run->err, read_or_empty(source / "stderr")) << c.dir;
    if (c.written) {
      EXPECT_EQ(read_or_empty(work / c.written), read_or_empty(source / "written" / c.written)) << c.dir;
    }
  }
}

}  // namespace
}  // namespace trovlet
