#pragma once
// The two quoting rules of printed values: free texts always go in double
// quotes; short values stand bare when they read back as themselves.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovlet {

// The text between double quotes; a double quote inside becomes an apostrophe
// (a string literal cannot hold one), nothing else is escaped.
std::string quote_string(std::string_view text);

// Where a short value stands; each slot reads back a different set of bare words.
enum class WordSlot : uint8_t {
  ClauseValue,   // a word clause value: an identifier, an element keyword or `property`
  DefaultValue,  // the value of @default(...): an identifier only
};

// A word (an ASCII letter or "_", then letters, digits and "_") that the slot
// reads back as the same text prints bare; any other text is quoted. So a
// value spelled like a keyword the slot refuses ("now", "Int", "state" in
// @default) is quoted, and so is "value_object", which would read back as
// "valueobject".
std::string format_word(std::string_view text, WordSlot slot = WordSlot::ClauseValue);

// True when format_word prints the text bare in that slot.
bool word_stands_bare(std::string_view text, WordSlot slot);

}  // namespace trovlet
