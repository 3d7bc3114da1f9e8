/*
 * Looks words up in a value enum's table; the index found is the position there, which
 * value_from_word casts straight to the enumerator.
 */
#include "cli/args/value_enum.h"

#include "support/utf8.h"

namespace trovlet {

std::optional<size_t> match_enum_word(const ValueEnumInfo& info, std::string_view word) {
  if (!is_valid_utf8(word)) return std::nullopt;
  for (size_t i = 0; i < info.values.size(); ++i) {
    const EnumValueInfo& value = info.values[i];
    if (value.name == word) return i;
    // Unused slots are empty, so without the emptiness test an empty word would match the first
    // value with a spare slot.
    for (std::string_view alias : value.aliases)
      if (!alias.empty() && alias == word) return i;
  }
  return std::nullopt;
}

bool has_value_help(const ValueEnumInfo& info) {
  for (const EnumValueInfo& value : info.values)
    if (!value.help.empty()) return true;
  return false;
}

}  // namespace trovlet
