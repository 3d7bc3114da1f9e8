#pragma once
// Unicode white space (the White_Space property), for texts that are
// trimmed before use: kind names on the command line, descriptions in notes,
// the output of external programs.

#include <string_view>

namespace trovlet {

bool is_white_space(char32_t c);

// A format character (general category Cf: U+00AD, U+200B, U+FEFF, the
// bidirectional controls, the tag characters, ...) or a separator (Zs, Zl,
// Zp: U+0020, U+00A0, U+2007, U+2028, U+3000, ...), as of Unicode 15.
// Most show nothing, so a reader that skips or trims them sees a text other
// than a person does.
bool is_format_or_separator(char32_t c);

// `text` without its leading and trailing white space; `text` is valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace trovlet
