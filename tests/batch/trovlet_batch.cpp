// trovlet_batch: many trovlet command lines in one process, for the consumer
// stage's sweep (tests/consumers/run.mjs), which runs every production on
// every golden fixture. A sanitized trovlet spends most of a short run
// starting and ending (registering its globals, the leak check's scan of
// them); here that is paid once per batch, and each command line runs the
// same code, under the same sanitizers, as `trovlet` itself would.
//
//   trovlet_batch RUNS.json STATUS
//
// RUNS.json: [{"cwd": DIR, "args": [ARG...], "stdout": FILE, "stderr": FILE}].
// Each run's standard output and error go to its two files, and once it has
// ended "INDEX STATUS" is appended to STATUS as a line of its own. A
// sanitizer report ends the batch inside the run that caused it (its report
// in that run's stderr file, no line in STATUS for it); a leak is reported
// when the batch ends, on the batch's own standard error, with a non-zero
// exit status.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/cli_main.h"
#include "support/file_io.h"
#include "support/out_of_memory.h"

namespace {

struct Run {
  std::string cwd;
  std::vector<std::string> args;
  std::string out;
  std::string err;
};

[[noreturn]] void fail(const std::string& message) {
  std::fputs(fmt::format("trovlet_batch: {}\n", message).c_str(), stderr);
  std::exit(2);
}

std::vector<Run> read_runs(const char* file) {
  trovlet::Result<std::string> text = trovlet::read_file(file);
  if (!text) fail(fmt::format("cannot read {}", file));
  const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
  if (!list.is_array()) fail(fmt::format("{} holds no list of runs", file));
  std::vector<Run> runs;
  for (const nlohmann::json& item : list) {
    runs.push_back({item.at("cwd").get<std::string>(), item.at("args").get<std::vector<std::string>>(),
                    item.at("stdout").get<std::string>(), item.at("stderr").get<std::string>()});
  }
  return runs;
}

// Points standard output or error at `file`, or back at `saved` when it is empty.
void point(int fd, const std::string& file, int saved) {
  const int target = file.empty() ? saved : ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (target < 0 || ::dup2(target, fd) < 0) fail(fmt::format("cannot write {}", file));
  if (!file.empty()) ::close(target);
}

int run_one(const Run& run) {
  std::vector<std::string> words{"trovlet"};
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (::chdir(run.cwd.c_str()) != 0) fail(fmt::format("cannot enter {}", run.cwd));
  // As main() does.
  try {
    return trovlet::run_program(static_cast<int>(words.size()), argv.data());
  } catch (const std::bad_alloc&) {
    trovlet::exit_out_of_memory();
  } catch (const std::length_error&) {
    trovlet::exit_out_of_memory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: trovlet_batch RUNS.json STATUS");
  trovlet::install_out_of_memory_handler();
  const std::vector<Run> runs = read_runs(argv[1]);
  const int status_fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  const int saved_out = ::dup(STDOUT_FILENO);
  const int saved_err = ::dup(STDERR_FILENO);
  if (status_fd < 0 || saved_out < 0 || saved_err < 0) fail(fmt::format("cannot write {}", argv[2]));
  for (size_t i = 0; i < runs.size(); ++i) {
    point(STDOUT_FILENO, runs[i].out, saved_out);
    point(STDERR_FILENO, runs[i].err, saved_err);
    std::clearerr(stdout);
    const int status = run_one(runs[i]);
    std::fflush(stdout);
    std::fflush(stderr);
    point(STDOUT_FILENO, "", saved_out);
    point(STDERR_FILENO, "", saved_err);
    const std::string line = fmt::format("{} {}\n", i, status);
    if (::write(status_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) fail("cannot write STATUS");
  }
  return 0;
}
