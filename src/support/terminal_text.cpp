#include "support/terminal_text.h"

#include <array>

#include <fmt/format.h>

#include "support/utf8.h"

namespace trovlet {

namespace {

// The bytes that may begin a control character: C0 but tab and line feed,
// DEL, and the lead byte of the C1 controls.
constexpr std::array<bool, 256> kMayBeginControl = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n';
  table[0x7F] = true;
  table[0xC2] = true;
  return table;
}();

// The length of the control character at `pos` (1 for C0 and DEL, 2 for a
// C1 control), or 0 when the character there is no control.
size_t control_length(std::string_view text, size_t pos) {
  auto c = static_cast<unsigned char>(text[pos]);
  if (!kMayBeginControl[c]) return 0;
  if (c != 0xC2) return 1;
  if (pos + 1 < text.size()) {
    auto next = static_cast<unsigned char>(text[pos + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

bool has_control(std::string_view text) {
  for (size_t pos = 0; pos < text.size(); ++pos)
    if (control_length(text, pos) != 0) return true;
  return false;
}

}  // namespace

std::string_view terminal_view(std::string_view text, std::string& scratch) {
  if (is_valid_utf8(text) && !has_control(text)) return text;
  scratch = terminal_text(text);
  return scratch;
}

std::string terminal_text(std::string_view raw) {
  std::string valid;
  if (!is_valid_utf8(raw)) {
    valid = utf8_lossy(raw);
    raw = valid;
  }
  std::string out;
  out.reserve(raw.size());
  size_t run = 0;
  for (size_t pos = 0; pos < raw.size();) {
    size_t length = control_length(raw, pos);
    if (length == 0) {
      ++pos;
      continue;
    }
    out.append(raw.substr(run, pos - run));
    size_t at = pos;
    char32_t cp = utf8_decode(raw, at);
    if (cp == 0) out += "\\0";
    else if (cp == '\r') out += "\\r";
    else out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(cp));
    pos += length;
    run = pos;
  }
  out.append(raw.substr(run));
  return out;
}

}  // namespace trovlet
