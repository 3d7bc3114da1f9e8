#include "cli/cli_main.h"

#include <cstdio>

#include "support/error.h"

namespace trovlet {

int run_program(int argc, char** argv) {
  (void)argc;
  (void)argv;
  Status result = Error("not implemented yet");
  if (result.ok()) return 0;
  std::string report = render_failure_report(result.error());
  std::fwrite(report.data(), 1, report.size(), stderr);
  return 1;
}

}  // namespace trovlet
