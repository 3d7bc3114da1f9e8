// Writes the model of one state-heavy benchmark shape, for runs of the
// trovlet binary (bench/run_states.sh --reports).
//
//   trovlet_genstates bool <axes> <users> [status]
//       one entity of <axes> Bool columns, each toggled by <users> use cases
//       apiece; with "status", also a one-value Enum column for the state types

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state_model_generator.h"

int main(int argc, char** argv) {
  const bool status = argc == 5 && std::strcmp(argv[4], "status") == 0;
  if ((argc != 4 && !status) || std::strcmp(argv[1], "bool") != 0) {
    std::fprintf(stderr, "usage: %s bool <axes> <users> [status]\n", argv[0]);
    return 2;
  }
  const std::string text = trovlet::bench::bool_toggle_model(std::atoi(argv[2]), std::atoi(argv[3]), status);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
