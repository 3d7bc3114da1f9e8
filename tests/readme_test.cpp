// The README's examples are real output: its console sessions run as
// doc_sessions.h describes, one after the other in one scratch copy of
// examples/, as the README's tour does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doc_sessions.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class Readme : public TempDirTest {};

TEST_F(Readme, ConsoleSessionsPrintWhatTheReadmeShows) {
  if (!fs::exists(kTlaTools / "tlc") && !find_on_path("tlc")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "the README's verify session needs TLC";
    GTEST_SKIP() << "skipped: the README's verify session needs TLC (../shared/tools/tla)";
  }
  // As the README's set-up block does.
  fs::copy(kSourceDir / "examples", dir_, fs::copy_options::recursive);
  fs::create_directory(dir_ / "out");
  EXPECT_GE(doc_sessions::run_document({kSourceDir / "README.md", dir_, ""}), 20u)
      << "the README's console sessions";
}

TEST(ReadmeExcerpt, GapsStandForAnyLines) {
  using Lines = std::vector<std::string>;
  using doc_sessions::excerpt_matches;
  using doc_sessions::updated_excerpt;
  const Lines out = {"a", "b", "c", "d", "e"};
  struct Case {
    Lines excerpt;
    bool matches;
  } cases[] = {
      {{"a", "b", "c", "d", "e"}, true}, {{"a", "b", "..."}, true},      {{"...", "e"}, true},
      {{"a", "...", "c", "...", "e"}, true}, {{"a", "...", "e"}, true},  {{"a", "b"}, false},
      {{"b", "..."}, false},             {{"a", "...", "x", "...", "e"}, false}, {{"a", "...", "d"}, false},
      {{"a  ", "b", "..."}, true},       {{"a", "b", "c", "...", "c", "d", "e"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& line : c.excerpt) shown += line + "|";
    EXPECT_EQ(excerpt_matches(c.excerpt, out), c.matches) << shown;
  }
  EXPECT_EQ(updated_excerpt({"x", "...", "mid", "...", "y"}, out), (Lines{"a", "...", "mid", "...", "e"}));
  EXPECT_EQ(updated_excerpt({"x", "y"}, out), out);
}

}  // namespace
}  // namespace trovlet
