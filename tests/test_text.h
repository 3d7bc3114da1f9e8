#pragma once
// Small text and file helpers, and the paths, that the end-to-end tests share.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_io.h"
#include "support/parallel.h"
#include "support/process.h"

namespace trovlet {

// Replaces every occurrence of `from` in `text` with `to`.
inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The text with each run of blanks and line breaks one space, as verify
// writes a rule on its line.
inline std::string one_line(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The file's text, or the empty text when it cannot be read.
inline std::string read_or_empty(const std::filesystem::path& path) {
  Result<std::string> text = read_file(path);
  return text.ok() ? *text : std::string();
}

// Makes `path` a file of `start` and then zeros to a size of terabytes, of
// which nothing but `start` is on disk: 4 TiB where the file system allows
// it, else 6 GiB. Code that reads such a file whole runs out of memory at
// once, or never ends. Returns the size.
inline uintmax_t make_sparse_file(const std::filesystem::path& path, const std::string& start) {
  if (!write_file_atomic(path, start).ok()) return 0;
  std::error_code ec;
  uintmax_t size = uintmax_t{4} << 40;
  std::filesystem::resize_file(path, size, ec);
  if (ec) std::filesystem::resize_file(path, size = uintmax_t{6} << 30, ec);
  return ec ? 0 : size;
}

// What `verify` answered, from its output: ok, violated, refused (the
// export's fatal warning, before any run) or tool error.
inline std::string verify_answer(const ProcessOutput& run) {
  if (run.status == 0 && run.out.find("tlc_result: ok\n") != std::string::npos) return "ok";
  if (run.status == 1 && run.err.find("tlc_result: counterexample\n") != std::string::npos) return "violated";
  if (run.status == 1 && run.err.find("[TLA_FATAL:") != std::string::npos &&
      run.err.find("tlc_result:") == std::string::npos)
    return "refused";
  return "tool error";
}

// The rules a verdict names broken, each as written, sorted: the
// text of every "rule broken" line of verify's output, without where it was
// written. What the two verify tests read of a verdict: the one place to
// change when its lines change.
inline std::vector<std::string> rules_named_broken(const std::string& output) {
  std::vector<std::string> rules;
  for (size_t at = 0; at < output.size();) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string_view line(output.data() + at, end - at);
    at = end + 1;
    const size_t colon = line.find(": ");
    if (!line.starts_with("rule broken") || colon == std::string_view::npos) continue;
    std::string_view rule = line.substr(colon + 2);
    if (const size_t place = rule.rfind(" ("); place != std::string_view::npos && rule.ends_with(")"))
      rule = rule.substr(0, place);
    rules.emplace_back(rule);
  }
  std::sort(rules.begin(), rules.end());
  return rules;
}

// The source tree, the TLA+ tools beside it (through the build's scripts,
// which note each TLC start: CMakeLists.txt), and Debian's PlantUML.
inline const std::filesystem::path kSourceDir = TROVLET_SOURCE_DIR;
inline const std::filesystem::path kTlaTools = TROVLET_TLA_TOOLS;
inline const std::filesystem::path kPlantumlJar = "/usr/share/plantuml/plantuml.jar";

// The JVM options of a TLC run the tests start, as an environment entry:
// `own` (heap, compiler), then the archive of TLC's classes the build made
// (scripts/tlc-class-archive.sh), from which a JVM starts in about a third
// less processor time. An archive that does not fit the JVM or the jar is
// passed over in silence: TLC starts as without it, and prints the same.
// One collector thread, and one compiler thread where only the first tier
// compiles: the runs are small and many, and threads per core would only
// spend the cores the other runs wait for.
inline std::string tlc_java_options(std::string_view own) {
  std::string options = "JAVA_TOOL_OPTIONS=" + std::string(own) + " -XX:ParallelGCThreads=1";
  if (own.find("-XX:TieredStopAtLevel=1") != std::string_view::npos) options += " -XX:CICompilerCount=1";
  const std::string archive = TROVLET_TLC_ARCHIVE;
  std::error_code ec;
  // The JVM splits the variable at white space.
  if (archive.find_first_of(" \t\n\v\f\r\"'") == std::string::npos && std::filesystem::exists(archive, ec))
    options += " -XX:SharedArchiveFile=" + archive + " -Xlog:cds*=off";
  return options;
}

// How many tools (trovlet, TLC) a test runs at once: one per core this
// process may use (its affinity, as `taskset` sets it, so that a run pinned
// to two cores runs as on a machine of two), at most three, since the
// machine is shared with the other test shards.
inline size_t tool_runs_at_once() { return std::clamp<size_t>(usable_cores(), 1, 3); }

// `verify m.trov --jobs 2` with the real TLC on each model, each in a
// folder of its own under `dir` (its number), two at a time: what each run
// printed, or none where it did not start.
inline std::vector<std::optional<ProcessOutput>> verify_each(const std::filesystem::path& dir,
                                                            const std::vector<std::string>& models) {
  std::vector<std::optional<ProcessOutput>> runs(models.size());
  run_parallel(
      models.size(),
      [&](size_t i) {
        const std::filesystem::path folder = dir / std::to_string(i);
        std::filesystem::create_directories(folder);
        if (!write_file_atomic(folder / "m.trov", models[i]).ok()) return;
        ProcessRequest request;
        request.program = TROVLET_BIN;
        request.args = {"verify", "m.trov", "--jobs", "2"};
        request.cwd = folder;
        request.env = {"TMPDIR=" + folder.string(), "PATH=" + kTlaTools.string() + ":/usr/bin:/bin",
                       tlc_java_options("-Xmx256m -XX:TieredStopAtLevel=1")};
        if (Result<ProcessOutput> run = run_process(request); run.ok()) runs[i] = std::move(*run);
      },
      2);
  return runs;
}

}  // namespace trovlet

// Skips a test that needs TLC where the TLA+ tools are missing, and fails it
// under CI=true, where nothing may be skipped. A macro, since FAIL and
// GTEST_SKIP return from the test itself.
#define TROVLET_NEEDS_TLC()                                                                              \
  do {                                                                                                   \
    std::error_code tlc_missing_;                                                                        \
    if (!std::filesystem::exists(::trovlet::kTlaTools / "tlc", tlc_missing_)) {                          \
      const char* ci_ = std::getenv("CI");                                                               \
      if (ci_ && std::string(ci_) == "true") FAIL() << "the TLA+ tools are missing at " << ::trovlet::kTlaTools; \
      GTEST_SKIP() << "skipped: the TLA+ tools are missing at " << ::trovlet::kTlaTools;                \
    }                                                                                                    \
  } while (0)
