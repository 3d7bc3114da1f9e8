#include "cli/console.h"

#include <cstdio>

#include "support/terminal_text.h"

namespace trovlet {

void print_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void print_stderr(std::string_view text) {
  std::fflush(stdout);  // keeps the two streams in the order written when they share a terminal
  // Messages quote file names and source text; none of it may reach the
  // terminal as a control sequence.
  std::string shown = terminal_text(text);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

}  // namespace trovlet
