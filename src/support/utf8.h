#pragma once
// UTF-8 checks and conversions for text that comes from outside: files,
// command-line words and paths.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovlet {

// The byte-order mark some editors write at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool is_valid_utf8(std::string_view bytes);

// Each invalid sequence becomes U+FFFD (maximal-subpart rule).
std::string utf8_lossy(std::string_view bytes);

// Number of characters in valid UTF-8 text.
size_t utf8_char_count(std::string_view text);

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for invalid leads).
size_t utf8_sequence_length(unsigned char lead);

// Decodes the character at `pos` of valid UTF-8 text; advances `pos`.
char32_t utf8_decode(std::string_view text, size_t& pos);

void utf8_append(std::string& out, char32_t cp);

}  // namespace trovlet
