#pragma once
// A value enum as the argument parser sees it: the words an option accepts,
// in declaration order, with hidden aliases and help texts per value.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace trovlet {

struct EnumValueInfo {
  std::string_view name = {};  // shown in help and errors, and accepted
  std::string_view help = {};  // empty when the value has none
  std::array<std::string_view, 2> aliases = {};  // accepted, never shown; unused slots empty
};

struct ValueEnumInfo {
  std::span<const EnumValueInfo> values = {};
};

// The index of the first value whose name or alias equals `word` byte for
// byte; none for any other word, invalid UTF-8 included.
std::optional<size_t> match_enum_word(const ValueEnumInfo& info, std::string_view word);

// True when some value of the enum has a help text.
bool has_value_help(const ValueEnumInfo& info);

}  // namespace trovlet
