/*
 * Maps free text to a component name, one character at a time; different texts can share a name,
 * as "a b" and "a/b" both give "a_b".
 */
#include "support/component_name.h"

#include <algorithm>

#include "support/utf8.h"

namespace trovlet {

namespace {

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

}  // namespace

std::string component_name(std::string_view text, std::string_view fallback) {
  if (text.empty()) return std::string(fallback);
  std::string name;
  size_t pos = 0;
  // The length is capped at the bytes left, so a sequence cut off at the end stays within the
  // text.
  while (pos < text.size()) {
    // One "_" per character, however many bytes it takes.
    const size_t length = std::min(utf8_sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
    name += length == 1 && is_name_byte(text[pos]) ? text[pos] : '_';
    pos += length;
  }
  return name;
}

}  // namespace trovlet
