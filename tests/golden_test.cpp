// End-to-end file tests: every directory under tests/cases that holds a
// `cmd` file is one case. The case's other files are the inputs; the built
// trovlet runs on a fresh copy of them and its stdout, stderr and exit status
// must equal the files `stdout`, `stderr` and `status`. Files the command
// writes are compared with the tree under `written/`, when there is one.
//
// `cmd` holds the arguments after the program name, split like a shell line:
// 'single quotes', "double quotes" with \\ \" \n \t \xNN escapes, bare words.
//
// The case runs in a fresh directory `case` inside a temporary directory of
// its own; wherever that directory's path appears in stdout or stderr
// (diagnostics name files by their absolute path), the expectations hold
// "$CASE" instead, and "$CASE/.." for the directory above it (an include
// root of the case's files), whose path is the case's alone too.
//
// A case may hold a file `readonly` listing paths of its inputs, one per
// line, whose write permission is taken away before the run, and a file
// `unreadable` listing paths whose every permission is taken away (and
// given back afterwards). Root ignores permissions, so under root the
// command then runs in a new user namespace (`unshare --user`), where the
// bits hold; without one the case is skipped.
//
// A case may hold a file `env` of lines NAME=VALUE added to the command's
// environment; in a value, $SOURCE stands for the source tree (and
// $SOURCE/../shared/tools/tla for the TLA+ tools as the tests start them),
// $CASE for the case's directory and $PATH for the test's own search path. A file `needs`
// lists paths under the source tree the case cannot run without (an
// external tool): when one is missing the case is skipped, or fails under
// CI=true, where nothing may be skipped. A file `unchecked` lists path
// prefixes of written files that are not compared (what an external tool
// leaves behind under names of its own choosing).
//
// Every input `.trov` file that parses cleanly must also keep the formatter's
// promises: formatting it twice gives the text of formatting it once, and the
// formatted text holds the same declarations and comments.
//
// TROVLET_UPDATE=1 rewrites the expectations from the actual run; read every
// rewritten file against the message texts before committing it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "syntax/testing/format_roundtrip.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

const fs::path kCasesDir = fs::path(TROVLET_SOURCE_DIR) / "tests" / "cases";
const char* const kExpectationFiles[] = {"cmd",     "stdout", "stderr", "status",   "readonly",
                                         "unreadable", "env", "needs",  "unchecked"};

bool is_expectation(const fs::path& relative) {
  std::string first = relative.begin()->string();
  if (first == "written") return true;
  return std::find(std::begin(kExpectationFiles), std::end(kExpectationFiles), first) !=
             std::end(kExpectationFiles) &&
         std::distance(relative.begin(), relative.end()) == 1;
}

std::vector<std::string> split_command(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\'') {
      for (++i; i < line.size() && line[i] != '\''; ++i) word += line[i];
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
          word += line[i];
          continue;
        }
        char e = line[++i];
        if (e == 'n') word += '\n';
        else if (e == 't') word += '\t';
        else if (e == 'x' && i + 2 < line.size()) {
          word += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else word += e;
      }
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> discover_cases() {
  std::vector<std::string> cases;
  std::error_code ec;
  if (!fs::is_directory(kCasesDir, ec)) return cases;
  for (auto it = fs::recursive_directory_iterator(kCasesDir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().filename() == "cmd" && it->is_regular_file())
      cases.push_back(fs::relative(it->path().parent_path(), kCasesDir).generic_string());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::map<std::string, std::string> read_tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) files[fs::relative(it->path(), root).generic_string()] = read_or_empty(it->path());
  }
  return files;
}

void write_expectation(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(write_file_atomic(p, content).ok()) << p;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Adds (or takes away) the write bits of `path` and, for a directory, of
// everything below it.
void set_writable(const fs::path& path, bool writable) {
  std::error_code ec;
  const fs::perms bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
  if (fs::is_directory(path, ec))
    for (auto it = fs::recursive_directory_iterator(path, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), bits, how, ec);
  fs::permissions(path, bits, how, ec);
}

// True when a new user namespace can be had, where root's files follow
// their permission bits.
bool can_drop_root(const fs::path& unshare) {
  ProcessRequest probe;
  probe.program = unshare;
  probe.args = {"--user", "true"};
  auto run = run_process(probe);
  return run.ok() && run->status == 0;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesExpectations) {
  const fs::path case_dir = kCasesDir / GetParam();
  const bool update = std::getenv("TROVLET_UPDATE") != nullptr;

  // Run on a fresh copy so commands that write files leave the case alone.
  std::string tmpl = (fs::temp_directory_path() / "trovlet-case-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path holder = tmpl;
  const fs::path work = holder / "case";
  fs::create_directory(work);
  std::map<std::string, std::string> inputs;
  for (auto it = fs::recursive_directory_iterator(case_dir); it != fs::recursive_directory_iterator(); ++it) {
    fs::path rel = fs::relative(it->path(), case_dir);
    if (is_expectation(rel)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      fs::create_directories(work / rel);
    } else {
      fs::copy(it->path(), work / rel, fs::copy_options::copy_symlinks);
      if (it->is_regular_file()) inputs[rel.generic_string()] = read_or_empty(it->path());
    }
  }

  for (const auto& [rel, content] : inputs) {
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".trov") != 0) continue;
    EXPECT_EQ(testing::format_roundtrip_failure(content), std::nullopt) << rel << " of " << GetParam();
  }

  for (const std::string& need : lines_of(read_or_empty(case_dir / "needs"))) {
    std::error_code missing;
    if (fs::exists(fs::path(TROVLET_SOURCE_DIR) / need, missing)) continue;
    fs::remove_all(holder);
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << GetParam() << " needs " << need << ", which is missing";
    GTEST_SKIP() << "skipped: " << GetParam() << " needs " << need << ", which is missing";
  }

  ProcessRequest request;
  request.program = TROVLET_BIN;
  request.args = split_command(read_or_empty(case_dir / "cmd"));
  const std::vector<std::string> readonly = lines_of(read_or_empty(case_dir / "readonly"));
  for (const std::string& rel : readonly) set_writable(work / rel, false);
  const std::vector<std::string> unreadable = lines_of(read_or_empty(case_dir / "unreadable"));
  std::vector<std::pair<fs::path, fs::perms>> locked;
  for (const std::string& rel : unreadable) {
    locked.emplace_back(work / rel, fs::symlink_status(work / rel).permissions());
    fs::permissions(work / rel, fs::perms::none);
  }
  auto unlock = [&locked] {
    for (const auto& [path, perms] : locked) fs::permissions(path, perms);
  };
  if ((!readonly.empty() || !unreadable.empty()) && ::geteuid() == 0) {
    std::optional<fs::path> unshare = find_on_path("unshare");
    if (!unshare || !can_drop_root(*unshare)) {
      unlock();
      set_writable(work, true);
      fs::remove_all(holder);
      GTEST_SKIP() << "inputs without permissions need `unshare --user` under root";
    }
    request.args.insert(request.args.begin(), {"--user", TROVLET_BIN});
    request.program = *unshare;
  }
  request.cwd = work;
  request.env = {"TROVLET_TEST=1"};
  // A case that runs TLC: its JVM starts as the other tests' do.
  for (const std::string& need : lines_of(read_or_empty(case_dir / "needs")))
    if (fs::path(need).filename() == "tlc") request.env.push_back(tlc_java_options("-XX:TieredStopAtLevel=1"));
  const char* test_path = std::getenv("PATH");
  for (const std::string& entry : lines_of(read_or_empty(case_dir / "env"))) {
    // The TLA+ tools beside the source tree, as every test starts them.
    std::string value = replace_all(entry, "$SOURCE/../shared/tools/tla", kTlaTools.string());
    value = replace_all(value, "$SOURCE", TROVLET_SOURCE_DIR);
    value = replace_all(value, "$CASE", work.string());
    request.env.push_back(replace_all(value, "$PATH", test_path ? test_path : ""));
  }
  auto run = run_process(request);
  unlock();
  ASSERT_TRUE(run.ok()) << run.error().message();
  std::string status = std::to_string(run->status) + "\n";
  for (const auto& [dir, name] : {std::pair{work, "$CASE"}, std::pair{holder, "$CASE/.."}}) {
    std::error_code canonical_error;
    const std::string canonical_text = fs::canonical(dir, canonical_error).string();
    for (std::string* stream : {&run->out, &run->err}) {
      if (!canonical_error) *stream = replace_all(*stream, canonical_text, name);
      *stream = replace_all(*stream, dir.string(), name);
    }
  }

  // Everything in the work tree that is not an unchanged input was written.
  std::map<std::string, std::string> written;
  const std::vector<std::string> unchecked = lines_of(read_or_empty(case_dir / "unchecked"));
  for (auto& [rel, content] : read_tree(work)) {
    const std::string& path = rel;
    if (std::any_of(unchecked.begin(), unchecked.end(), [&](const std::string& p) { return path.starts_with(p); }))
      continue;
    auto in = inputs.find(rel);
    if (in == inputs.end() || in->second != content) written[rel] = content;
  }
  set_writable(work, true);
  fs::remove_all(holder);

  if (update) {
    write_expectation(case_dir / "stdout", run->out);
    write_expectation(case_dir / "stderr", run->err);
    write_expectation(case_dir / "status", status);
    fs::remove_all(case_dir / "written");
    for (auto& [rel, content] : written) write_expectation(case_dir / "written" / rel, content);
    return;
  }
  EXPECT_EQ(read_or_empty(case_dir / "stdout"), run->out) << "stdout of " << GetParam();
  EXPECT_EQ(read_or_empty(case_dir / "stderr"), run->err) << "stderr of " << GetParam();
  EXPECT_EQ(read_or_empty(case_dir / "status"), status) << "exit status of " << GetParam();
  EXPECT_EQ(read_tree(case_dir / "written"), written) << "files written by " << GetParam();
}

std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, ::testing::ValuesIn(discover_cases()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenCase);

}  // namespace
}  // namespace trovlet
