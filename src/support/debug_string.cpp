/*
 * Turns text into a quoted, printable form in one pass over its code points: short escapes are
 * tried first, then needs_escape decides between a hex escape and copying the original bytes.
 */
#include "support/debug_string.h"

#include <fmt/format.h>

#include "support/utf8.h"

namespace trovlet {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that do not print on their own: combining marks (which would
// attach to the quote or the previous character), format and separator
// characters, private-use and non-characters.
constexpr Range kEscaped[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0600, 0x0605}, {0x0610, 0x061A}, {0x061C, 0x061C},
    {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DD}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8},
    {0x06EA, 0x06ED}, {0x070F, 0x070F}, {0x0711, 0x0711}, {0x0730, 0x074A}, {0x0900, 0x0903},
    {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x180B, 0x180F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
    {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xD800, 0xF8FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0x1D165, 0x1D169},
    {0x1D16D, 0x1D172}, {0x1D173, 0x1D182}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

// Control characters and the soft hyphen are tested directly, the rest by a linear scan of ranges
// that include both ends.
bool needs_escape(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD) return true;
  // Matches the last two code points of each plane: 0x1FFFE and 0x1FFFF both leave 0xFFFE under
  // the mask.
  if ((cp & 0xFFFE) == 0xFFFE) return true;
  for (const Range& r : kEscaped)
    if (cp >= r.first && cp <= r.last) return true;
  return false;
}

}  // namespace

std::string debug_quote(std::string_view raw) {
  // Declared outside the branch because raw may become a view of it for the rest of the function.
  std::string valid;
  if (!is_valid_utf8(raw)) {
    valid = utf8_lossy(raw);
    raw = valid;
  }
  std::string out = "\"";
  // The loop has no increment: utf8_decode moves pos past the character, so start to pos spans its
  // bytes.
  for (size_t pos = 0; pos < raw.size();) {
    size_t start = pos;
    char32_t cp = utf8_decode(raw, pos);
    // Each continue goes on to the next character, skipping the code after the switch.
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (needs_escape(cp))
      out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(cp));
    else
      out.append(raw.substr(start, pos - start));
  }
  out += '"';
  return out;
}

}  // namespace trovlet
