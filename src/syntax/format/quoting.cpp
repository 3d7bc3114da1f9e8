/*
 * Decides whether a short value prints as a bare word or in double quotes. format_word asks
 * word_stands_bare, which tests the shape first and then, for keywords, what the slot accepts.
 */
#include "syntax/format/quoting.h"

#include <optional>

#include "support/ascii_case.h"
#include "syntax/token.h"

namespace trovlet {

namespace {

bool is_word_shape(std::string_view text) {
  // The empty test comes first so that text[0] exists; an empty value therefore ends up quoted.
  if (text.empty() || !(is_ascii_letter(text[0]) || text[0] == '_')) return false;
  for (char c : text)
    if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
  return true;
}

}  // namespace

std::string quote_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // One character replaces one, so the reserved size plus two is exact.
  for (char c : text) out += c == '"' ? '\'' : c;
  out += '"';
  return out;
}

bool word_stands_bare(std::string_view text, WordSlot slot) {
  if (!is_word_shape(text)) return false;
  std::optional<TokenKind> keyword = keyword_kind(text);
  // Words that are no keyword stand bare in every slot.
  if (!keyword) return true;
  switch (slot) {
    case WordSlot::DefaultValue: return false;
    case WordSlot::ClauseValue:
      // A keyword the slot accepts reads back as its canonical spelling.
      return (*keyword == TokenKind::Property || is_element_keyword(*keyword)) && token_kind_text(*keyword) == text;
  }
  return false;
}

std::string format_word(std::string_view text, WordSlot slot) {
  return word_stands_bare(text, slot) ? std::string(text) : quote_string(text);
}

}  // namespace trovlet
