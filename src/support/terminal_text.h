#pragma once
// Text on its way to a terminal: messages and diagnostics quote file names
// and source text, which may hold anything.

#include <string>
#include <string_view>

namespace trovlet {

// The text with invalid UTF-8 shown as U+FFFD and every control character
// but tab and line feed escaped: NUL as \0, carriage return as \r, the others
// (DEL and the C1 controls included) as \u{hex}, so that no byte of a source
// or a file name can move the cursor or start a terminal escape sequence.
// Other text, backslashes included, stays as it is.
std::string terminal_text(std::string_view text);

// The same text without a copy when it needs no escape: `text` itself, or
// its escaped form held in `scratch`. For tables printed cell by cell.
std::string_view terminal_view(std::string_view text, std::string& scratch);

}  // namespace trovlet
