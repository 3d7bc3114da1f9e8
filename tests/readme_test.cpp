// The README's examples are real output: its console sessions run as
// doc_sessions.h describes, one after the other, in the folder its tour
// sets up, made as a reader makes it: the tour's set-up block runs as
// written, from the repository's root, with only the folder it names moved
// into the test's own. A model file goes only where the reader has a folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "doc_sessions.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class Readme : public TempDirTest {
 protected:
  // Runs the first ```sh block under "## A first model" with /bin/sh, the
  // folder after its `cd` moved under the test's directory; returns that
  // folder.
  fs::path set_up_tour() {
    const std::string readme = read_or_empty(kSourceDir / "README.md");
    const size_t section = readme.find("\n## A first model\n");
    const size_t open = readme.find("\n```sh\n", section);
    const size_t close = readme.find("\n```\n", open + 1);
    if (section == std::string::npos || open == std::string::npos || close == std::string::npos) {
      ADD_FAILURE() << "the README's tour has no set-up block";
      return {};
    }
    const std::string block = readme.substr(open + 7, close - open - 6);
    std::smatch cd;
    if (!std::regex_search(block, cd, std::regex(R"(\bcd ([^ &;\n]+))"))) {
      ADD_FAILURE() << "the tour's set-up block goes into no folder:\n" << block;
      return {};
    }
    const fs::path tour = dir_ / "tour";
    ProcessRequest request;
    request.program = "/bin/sh";
    request.args = {"-ec", replace_all(block, cd[1].str(), tour.string())};
    request.cwd = kSourceDir;
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run && run->status == 0) << block << (run ? run->err : run.error().message());
    return tour;
  }
};

TEST_F(Readme, ConsoleSessionsPrintWhatTheReadmeShows) {
  if (!fs::exists(kTlaTools / "tlc") && !find_on_path("tlc")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "the README's verify session needs TLC";
    GTEST_SKIP() << "skipped: the README's verify session needs TLC (../shared/tools/tla)";
  }
  const fs::path tour = set_up_tour();
  ASSERT_TRUE(fs::is_directory(tour)) << tour;
  doc_sessions::Document readme{kSourceDir / "README.md", tour, ""};
  readme.make_folders = false;
  EXPECT_GE(doc_sessions::run_document(readme), 20u) << "the README's console sessions";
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
