// The README's examples are real output: its console sessions run as
// doc_sessions.h describes, one after the other, in the folder its tour
// sets up, made as a reader makes it: the tour's set-up block runs as
// written, from the repository's root, with only the folder it names moved
// into the test's own. A model file goes only where the reader has a folder.
// docs/verify.md, the rest of verify's account, runs its examples in a
// tour's folder of its own, as its reader does after the README. Every link
// of the documents leads to a file and a heading that exist.

#include <gtest/gtest.h>

#include <algorithm>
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

// The tour's folder: where it is, and how the README writes its path.
struct Tour {
  fs::path folder;
  std::string shown;
};

class Readme : public TempDirTest {
 protected:
  // Whether TLC is there for the documents' verify sessions; in CI it must be.
  static bool have_tlc() {
    if (fs::exists(kTlaTools / "tlc") || find_on_path("tlc")) return true;
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") ADD_FAILURE() << "the documents' verify sessions need TLC";
    return false;
  }

  // Runs the first ```sh block under "## A first model" with /bin/sh, the
  // folder after its `cd` moved under the test's directory; returns that
  // folder.
  Tour set_up_tour() {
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
    const Tour tour{dir_ / "tour", cd[1].str()};
    ProcessRequest request;
    request.program = "/bin/sh";
    request.args = {"-ec", replace_all(block, tour.shown, tour.folder.string())};
    request.cwd = kSourceDir;
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run && run->status == 0) << block << (run ? run->err : run.error().message());
    return tour;
  }

  // Runs the document's sessions in a tour's folder; returns how many ran.
  size_t run_in_tour(const fs::path& markdown) {
    const Tour tour = set_up_tour();
    if (!fs::is_directory(tour.folder)) {
      ADD_FAILURE() << "the tour made no folder " << tour.folder;
      return 0;
    }
    doc_sessions::Document document{markdown, tour.folder, tour.shown};
    document.make_folders = false;
    return doc_sessions::run_document(document);
  }
};

TEST_F(Readme, ConsoleSessionsPrintWhatTheReadmeShows) {
  if (!have_tlc()) GTEST_SKIP() << "skipped: the README's verify session needs TLC (../shared/tools/tla)";
  EXPECT_GE(run_in_tour(kSourceDir / "README.md"), 20u) << "the README's console sessions";
}

TEST_F(Readme, VerifyDocumentPrintsWhatItShows) {
  if (!have_tlc()) GTEST_SKIP() << "skipped: docs/verify.md's sessions need TLC (../shared/tools/tla)";
  EXPECT_GE(run_in_tour(kSourceDir / "docs" / "verify.md"), 6u) << "docs/verify.md's examples and sessions";
}

class DocumentLinks : public TempDirTest {};

TEST_F(DocumentLinks, EveryLinkLeadsToAFileAndAHeading) {
  std::vector<fs::path> documents = {kSourceDir / "README.md"};
  for (const fs::directory_entry& entry : fs::directory_iterator(kSourceDir / "docs"))
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  std::sort(documents.begin() + 1, documents.end());
  EXPECT_GE(documents.size(), 4u) << "the README, the language reference, verify's account and the architecture";
  for (const fs::path& document : documents)
    for (const std::string& link : doc_sessions::broken_links(document)) ADD_FAILURE() << link;
}

// The checker itself: a link is followed only in prose, to a file and to a
// heading's anchor as a Markdown viewer makes it.
TEST_F(DocumentLinks, TheCheckFindsEachLinkThatLeadsNowhere) {
  const std::string document =
      "# A `verify` page: its 1st part\n"
      "## Ties, fairness & cuts\n"
      "## Ties, fairness & cuts\n"
      "## Größe\n"
      "```sh\n"
      "# not a heading\n"
      "[fenced](#not-a-heading)\n"
      "```\n"
      "[top](#a-verify-page-its-1st-part) [again](#ties-fairness--cuts-1) [umlaut](#größe)\n"
      "[self](page.md) [other](other.md#nowhere) [missing](gone.md) [lost](#not-a-heading)\n"
      "`[quoted](#quoted)` and ``a ` tick [quoted](#quoted)`` [web](https://example.org/x#y)\n"
      "a link over [two\n"
      "lines](#ties-fairness--cuts) and [a second lost one](#ties)\n"
      "a stray ` tick\n"
      "\n"
      "[lost after it](#a-stray-tick) and `code`\n";
  ASSERT_TRUE(write_file_atomic(dir_ / "page.md", document).ok());
  ASSERT_TRUE(write_file_atomic(dir_ / "other.md", "# Other\n").ok());
  EXPECT_EQ(doc_sessions::heading_anchors(document),
            (std::vector<std::string>{"a-verify-page-its-1st-part", "ties-fairness--cuts", "ties-fairness--cuts-1",
                                      "größe"}));
  const std::string name = (dir_ / "page.md").lexically_relative(kSourceDir).string();
  EXPECT_EQ(doc_sessions::broken_links(dir_ / "page.md"),
            (std::vector<std::string>{name + ":10: other.md#nowhere: no heading has that anchor",
                                      name + ":10: gone.md: no such file",
                                      name + ":10: #not-a-heading: no heading has that anchor",
                                      name + ":13: #ties: no heading has that anchor",
                                      name + ":16: #a-stray-tick: no heading has that anchor"}));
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
