#pragma once
// Child processes with piped standard streams: the external programs the
// commands start, and the end-to-end tests that start trovlet itself.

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
};

struct ProcessRequest {
  std::filesystem::path program;     // run as given; no search of PATH
  std::vector<std::string> args;     // argv[1..]
  std::optional<std::filesystem::path> cwd;
  std::string stdin_text;
  // Extra "NAME=value" entries added to (or overriding) the environment.
  std::vector<std::string> env;
};

// Runs the program to completion, feeding stdin and collecting both outputs.
// Fails only when the program cannot be started.
Result<ProcessOutput> run_process(const ProcessRequest& request);

// Resolves a program name on PATH, as `which` does.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

}  // namespace trovlet
