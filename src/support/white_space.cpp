/*
 * Classifies code points and trims white space from both ends of a text. Trimming works on whole
 * characters, decoding forward from the start and stepping back over continuation bytes from the
 * end, and returns a view into the caller's text. The wider class of format characters and
 * separators comes from a sorted table and plays no part in trimming.
 */
#include "support/white_space.h"

#include <algorithm>
#include <iterator>

#include "support/utf8.h"

namespace trovlet {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// General categories Cf, Zs, Zl and Zp, in code point order.
constexpr CodeRange kFormatOrSeparator[] = {
    {0x20, 0x20},       {0xA0, 0xA0},       {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
    {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x1680, 0x1680},
    {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
    {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

}  // namespace

bool is_format_or_separator(char32_t c) {
  // Finds the first range that starts after `c`; only the one before it can hold `c`. For U+2065
  // that is 205F to 2064, which ends too early. The ranges must stay sorted and disjoint.
  const auto* after = std::upper_bound(std::begin(kFormatOrSeparator), std::end(kFormatOrSeparator), c,
                                       [](char32_t code, const CodeRange& range) { return code < range.first; });
  return after != std::begin(kFormatOrSeparator) && c <= std::prev(after)->last;
}

namespace {

// The start of the UTF-8 character that ends just before `end`.
size_t previous_char_start(std::string_view text, size_t end) {
  // `end` must be above 0.
  size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!is_white_space(utf8_decode(text, next))) break;
    begin = next;
  }
  size_t end = text.size();
  // The bound is `begin`, not 0, so a text of white space alone ends as an empty view.
  while (end > begin) {
    size_t start = previous_char_start(text, end);
    size_t at = start;
    if (!is_white_space(utf8_decode(text, at))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace trovlet
