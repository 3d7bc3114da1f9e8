#pragma once
// The formatter behind `fmt`: a source text parsed and printed back in
// canonical layout. Comments are kept: each stands on its own line before the
// declaration it precedes or lies inside, or at the end of the line where a
// declaration ends when it starts there; paragraphs of comments keep their
// empty lines. Everything else of the source layout is replaced.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "syntax/parse.h"
#include "syntax/token.h"

namespace trovlet {

// A comment's text as printed: a line comment without trailing blanks (the
// carriage return of a CRLF line among them), a block comment as written.
std::string_view comment_as_printed(std::string_view comment);

// The declarations separated by one empty line, the comments among them, and
// one final line break; the empty text for a file with neither. A
// byte-order mark the source starts with stays in front.
std::string format_declarations(const ParsedFile& file);

// The formatted text, or every parse error of the text (nothing is printed
// of a file that does not parse cleanly). A formatted text longer than
// `max_size` (by default, than the parser reads) is refused with one error:
// laying out can lengthen a text, and a file fmt writes must read back.
using FormatResult = std::variant<std::string, std::vector<ParseError>>;
FormatResult format_source(std::string_view text, size_t max_size = kMaxSourceSize);

}  // namespace trovlet
