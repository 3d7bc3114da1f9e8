// The formatter's promises over every sample the repository holds: the
// example model, the fuzz corpus (cases the fuzzer found interesting or once
// broke) and the golden case inputs. Each text that parses cleanly must
// format to a text that parses cleanly, formats to itself, and holds the same
// declarations and comments. And `fmt --check` must agree with `fmt --write`.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "support/utf8.h"
#include "syntax/parse.h"
#include "syntax/testing/format_roundtrip.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

// Every regular file below `dir` whose name ends in `suffix` (all when empty).
std::vector<fs::path> files_below(const fs::path& dir, const std::string& suffix) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> samples() {
  std::vector<fs::path> all = files_below(kSourceDir / "tests" / "fuzz" / "corpus" / "format", "");
  for (const char* dir : {"examples", "tests/cases"})
    for (const fs::path& file : files_below(kSourceDir / dir, ".trov")) all.push_back(file);
  return all;
}

TEST(FormatRoundtrip, HoldsForEverySample) {
  std::vector<fs::path> files = samples();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    Result<std::string> text = read_file(file);
    ASSERT_TRUE(text.ok()) << file;
    EXPECT_EQ(testing::format_roundtrip_failure(*text), std::nullopt) << file;
  }
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class FormatModes : public TempDirTest {
 protected:
  ProcessOutput run_fmt(const std::string& flag) {
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"fmt", flag, "."};
    request.cwd = dir_;
    auto run = run_process(request);
    EXPECT_TRUE(run.ok());
    return run.ok() ? *run : ProcessOutput{};
  }
};

// `fmt --check` names exactly the files `fmt --write` then rewrites, and
// finds nothing afterwards.
TEST_F(FormatModes, CheckAgreesWithWrite) {
  std::map<std::string, std::string> before;
  for (const fs::path& file : samples()) {
    Result<std::string> text = read_file(file);
    ASSERT_TRUE(text.ok()) << file;
    // fmt reads only valid UTF-8, and formats only what parses cleanly.
    if (!is_valid_utf8(*text) || parse(*text).has_errors()) continue;
    std::string name = "s" + std::to_string(before.size()) + ".trov";
    ASSERT_TRUE(write_file_atomic(dir_ / name, *text).ok());
    before[name] = *text;
  }
  ASSERT_FALSE(before.empty());

  ProcessOutput check = run_fmt("--check");
  ProcessOutput write = run_fmt("--write");
  std::string rewritten;
  size_t count = 0;
  for (const auto& [name, text] : before) {
    if (*read_file(dir_ / name) == text) continue;
    rewritten += "needs formatting: ./" + name + "\n";
    ++count;
  }
  EXPECT_EQ(sorted_lines(check.err), sorted_lines(rewritten));
  EXPECT_EQ(check.status, count > 0 ? 1 : 0);
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.out, "formatted " + std::to_string(count) + " file(s)\n");
  ProcessOutput again = run_fmt("--check");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "OK: all files formatted\n");
}

}  // namespace
}  // namespace trovlet
