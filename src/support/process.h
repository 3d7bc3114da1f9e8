#pragma once
// Child processes with piped standard streams: the external programs the
// commands start, and the end-to-end tests that start trovlet itself.
//
// A program never outlives its run. It runs in a process group of its own
// under a guard, a child of this process that starts it and waits for it.
// When the program ends, when the run's time limit passes, or when this
// process dies (by any signal, SIGKILL included: the kernel tells the guard
// through PR_SET_PDEATHSIG), the guard kills the program's whole group,
// whatever the program started (Graphviz under PlantUML, say) included.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/error.h"

namespace trovlet {

struct ProcessOutput {
  int status = 0;  // exit status; 128 + signal number when killed by a signal
  bool signaled = false;  // ended by a signal rather than an exit
  std::string out;
  std::string err;
  bool timed_out = false;  // stopped when the time limit passed
  bool stopped = false;    // stopped, or never started, at a StopRequest
};

// A request, shared by threads, to end the programs they run: once made,
// every run given it kills its program's group as at the time limit, and a
// run not yet started starts nothing. The wait for it costs nothing: the
// request is an eventfd that the wait for the program polls beside the
// pipes (where none can be made, the wait looks at the flag every 50 ms).
class StopRequest {
 public:
  StopRequest();
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // Any thread, any number of times.
  void request();
  bool requested() const { return requested_.load(); }
  // Readable once requested; -1 where no eventfd could be made.
  int fd() const { return fd_; }

 private:
  std::atomic<bool> requested_{false};
  int fd_ = -1;
};

struct ProcessRequest {
  std::filesystem::path program;     // run as given; no search of PATH
  std::vector<std::string> args;     // argv[1..]
  std::optional<std::filesystem::path> cwd;
  std::string stdin_text;
  // Extra "NAME=value" entries added to (or overriding) the environment.
  std::vector<std::string> env;
  // Past this the program's group is killed and the output says timed_out.
  std::optional<std::chrono::milliseconds> time_limit;
  // A directory the program works in, which the guard removes when this
  // process dies during the run (on a normal end the caller removes it).
  std::optional<std::filesystem::path> remove_if_orphaned;
  // Where made, the program is stopped as at its time limit; the output
  // says stopped.
  const StopRequest* stop = nullptr;
};

// Runs the program to completion, feeding stdin and collecting both outputs.
// Fails only when the program cannot be started.
Result<ProcessOutput> run_process(const ProcessRequest& request);

// Resolves a program name on PATH, as `which` does.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

}  // namespace trovlet
