#pragma once
// The standard streams. Only the command layer writes them.

#include <string_view>

namespace trovlet {

void print_stdout(std::string_view text);
// Shown as terminal_text shows it: control characters escaped.
void print_stderr(std::string_view text);

}  // namespace trovlet
