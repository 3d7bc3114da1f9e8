#pragma once
// Quoted debug strings, as debug listings write texts: "a\"b\\c\n".

#include <string>
#include <string_view>

namespace trovlet {

// The text between double quotes. A double quote or backslash gets a
// backslash; line feed, carriage return, tab and NUL become \n \r \t \0; other
// control, format and combining characters become \u{hex}; everything else,
// non-ASCII letters included, stands as it is. Invalid UTF-8 shows as U+FFFD.
std::string debug_quote(std::string_view text);

}  // namespace trovlet
