// The README's examples are real output. Every ```console block of
// README.md is a terminal session: a line "$ COMMAND" is run, and the lines
// after it, up to the next "$ " line or the block's end, are what it must
// print (standard output and standard error, in the order written). A line
// "..." alone stands for any number of lines left out of the excerpt.
//
// The sessions run one after the other in one scratch copy of examples/, as
// the README's tour does. Commands: `trovlet ARGS` (the built trovlet,
// with TLC's folder of the shared tools on PATH), `echo $?` (the last
// trovlet's exit status), `cat FILE` and `head -n N FILE`; any other
// command fails the test, so that nothing in a console block goes unchecked.
// Trailing white space of a line is not compared.
//
// TROVLET_UPDATE=1 writes the actual output into README.md, keeping each
// excerpt's shape: as many lines at its start, as many at its end, and its
// middle parts as they were; trailing white space is dropped. Read the
// changes before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = TROVLET_SOURCE_DIR;
constexpr std::string_view kPrompt = "$ ";
constexpr std::string_view kGap = "...";

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string trim_end(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
  return line;
}

// Words of a command line: bare words and 'single-quoted' or "double-quoted"
// parts, without escapes.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '\'' || c == '"') {
      in_word = true;
      const size_t close = line.find(c, i + 1);
      word += line.substr(i + 1, close - i - 1);
      i = close == std::string_view::npos ? line.size() : close;
    } else {
      in_word = true;
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// One "$ " line and the expected lines after it, as positions in the README.
struct Step {
  std::string command;
  size_t first_line = 0;  // of the expected output
  size_t end_line = 0;    // one past it
};

std::vector<Step> console_steps(const std::vector<std::string>& readme) {
  std::vector<Step> steps;
  bool in_console = false;
  for (size_t i = 0; i < readme.size(); ++i) {
    const std::string& line = readme[i];
    if (!in_console) {
      in_console = line == "```console";
      continue;
    }
    if (line.starts_with("```")) {
      in_console = false;
      continue;
    }
    if (line.starts_with(kPrompt)) {
      steps.push_back({line.substr(kPrompt.size()), i + 1, i + 1});
    } else if (!steps.empty()) {
      steps.back().end_line = i + 1;
    }
  }
  return steps;
}

// Whether `actual` is `expected` with each "..." line standing for any
// lines; the first part starts the output and the last ends it.
bool excerpt_matches(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::vector<std::vector<std::string>> parts(1);
  for (const std::string& line : expected) {
    if (line == kGap) parts.emplace_back();
    else parts.back().push_back(trim_end(line));
  }
  std::vector<std::string> got;
  for (const std::string& line : actual) got.push_back(trim_end(line));
  if (parts.size() == 1) return parts.front() == got;
  auto equal_at = [&](const std::vector<std::string>& part, size_t at) {
    return at + part.size() <= got.size() && std::equal(part.begin(), part.end(), got.begin() + at);
  };
  if (!equal_at(parts.front(), 0)) return false;
  size_t at = parts.front().size();
  const std::vector<std::string>& last = parts.back();
  if (last.size() > got.size() - std::min(got.size(), at) || !equal_at(last, got.size() - last.size())) return false;
  const size_t end = got.size() - last.size();
  for (size_t p = 1; p + 1 < parts.size(); ++p) {
    while (at + parts[p].size() <= end && !equal_at(parts[p], at)) ++at;
    if (at + parts[p].size() > end) return false;
    at += parts[p].size();
  }
  return true;
}

// The excerpt's shape filled from `actual`: its first part and its last
// part take as many lines of the output, its middle parts stay.
std::vector<std::string> updated_excerpt(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& actual) {
  std::vector<std::vector<std::string>> parts(1);
  for (const std::string& line : expected) {
    if (line == kGap) parts.emplace_back();
    else parts.back().push_back(line);
  }
  std::vector<std::string> lines;
  for (const std::string& line : actual) lines.push_back(trim_end(line));
  if (parts.size() == 1) return lines;
  const size_t head = std::min(parts.front().size(), actual.size());
  const size_t tail = std::min(parts.back().size(), actual.size() - head);
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
  for (size_t p = 1; p < parts.size(); ++p) {
    out.emplace_back(kGap);
    if (p + 1 < parts.size()) out.insert(out.end(), parts[p].begin(), parts[p].end());
  }
  out.insert(out.end(), lines.end() - static_cast<std::ptrdiff_t>(tail), lines.end());
  return out;
}

class Readme : public TempDirTest {
 protected:
  // What the command prints, or none for a command the test does not know.
  std::optional<std::string> run(const std::string& command) {
    std::vector<std::string> words = words_of(command);
    if (words.empty()) return std::nullopt;
    if (words.front() == "trovlet") {
      ProcessRequest request;
      // One stream, in the order written: trovlet flushes its standard
      // output before each write to standard error.
      request.program = "/bin/sh";
      request.args = {"-c", "exec \"$0\" \"$@\" 2>&1", TROVLET_BIN};
      request.args.insert(request.args.end(), words.begin() + 1, words.end());
      request.cwd = dir_;
      const char* path = std::getenv("PATH");
      request.env = {"PATH=" + (kSourceDir / ".." / "shared" / "tools" / "tla").string() + ":" + (path ? path : "")};
      Result<ProcessOutput> ran = run_process(request);
      if (!ran) return "failed to run: " + ran.error().message();
      last_status_ = ran->status;
      return ran->out;
    }
    if (command == "echo $?") return std::to_string(last_status_) + "\n";
    if (words.size() == 2 && words[0] == "cat") return read_or_empty(dir_ / words[1]);
    if (words.size() == 4 && words[0] == "head" && words[1] == "-n") {
      std::vector<std::string> lines = split_lines(read_or_empty(dir_ / words[3]));
      lines.resize(std::min(lines.size(), static_cast<size_t>(std::stoul(words[2]))));
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      return text;
    }
    return std::nullopt;
  }

  static std::string read_or_empty(const fs::path& path) {
    Result<std::string> text = read_file(path);
    return text ? *text : std::string();
  }

  int last_status_ = 0;
};

TEST_F(Readme, ConsoleSessionsPrintWhatTheReadmeShows) {
  if (!fs::exists(kSourceDir / ".." / "shared" / "tools" / "tla" / "tlc") && !find_on_path("tlc")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "the README's verify session needs TLC";
    GTEST_SKIP() << "skipped: the README's verify session needs TLC (../shared/tools/tla)";
  }
  // As the README's set-up block does.
  fs::copy(kSourceDir / "examples", dir_, fs::copy_options::recursive);
  fs::create_directory(dir_ / "out");
  const fs::path readme_path = kSourceDir / "README.md";
  std::vector<std::string> readme = split_lines(read_or_empty(readme_path));
  const std::vector<Step> steps = console_steps(readme);
  EXPECT_GE(steps.size(), 20u) << "the README's console sessions";
  const bool update = std::getenv("TROVLET_UPDATE") != nullptr;
  // Replaced from the last step up, so that earlier positions stay true.
  std::vector<std::pair<const Step*, std::vector<std::string>>> replacements;
  for (const Step& step : steps) {
    std::optional<std::string> out = run(step.command);
    if (!out) {
      ADD_FAILURE() << "README.md:" << step.first_line << ": the test cannot run `" << step.command << "`";
      continue;
    }
    const std::vector<std::string> expected(readme.begin() + static_cast<std::ptrdiff_t>(step.first_line),
                                            readme.begin() + static_cast<std::ptrdiff_t>(step.end_line));
    const std::vector<std::string> actual = split_lines(*out);
    if (excerpt_matches(expected, actual)) continue;
    if (update) {
      replacements.emplace_back(&step, updated_excerpt(expected, actual));
      continue;
    }
    ADD_FAILURE() << "README.md:" << step.first_line << ": `" << step.command
                  << "` prints otherwise (TROVLET_UPDATE=1 rewrites the excerpt):\n"
                  << *out;
  }
  if (replacements.empty()) return;
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    auto begin = readme.begin() + static_cast<std::ptrdiff_t>(it->first->first_line);
    readme.erase(begin, readme.begin() + static_cast<std::ptrdiff_t>(it->first->end_line));
    readme.insert(readme.begin() + static_cast<std::ptrdiff_t>(it->first->first_line), it->second.begin(),
                  it->second.end());
  }
  std::string text;
  for (const std::string& line : readme) text += line + "\n";
  ASSERT_TRUE(write_file_atomic(readme_path, text).ok());
}

TEST(ReadmeExcerpt, GapsStandForAnyLines) {
  using Lines = std::vector<std::string>;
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
