#include "cli/console.h"

#include <cstdio>

namespace trovlet {

void print_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void print_stderr(std::string_view text) {
  std::fflush(stdout);  // keeps the two streams in the order written when they share a terminal
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace trovlet
