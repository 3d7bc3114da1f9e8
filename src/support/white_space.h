#pragma once
// Unicode white space (the White_Space property), for texts that are
// trimmed before use: kind names on the command line, descriptions in notes,
// the output of external programs.

#include <string_view>

namespace trovlet {

bool is_white_space(char32_t c);

// `text` without its leading and trailing white space; `text` is valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace trovlet
