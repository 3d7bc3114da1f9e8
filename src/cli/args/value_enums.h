#pragma once
// The nine value enums of the command line, generated from value_enums.def:
// one enum class each, and its table of names, help texts and aliases.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/args/value_enum.h"

namespace trovlet {

#define VALUE_ENUM_BEGIN(Type) enum class Type : uint8_t {
#define ENUM_VALUE(Type, Variant, ...) Variant,
#define VALUE_ENUM_END(Type) };
#include "cli/args/value_enums.def"

namespace value_enum_tables {
#define VALUE_ENUM_BEGIN(Type) inline constexpr EnumValueInfo k##Type[] = {
#define ENUM_VALUE(Type, Variant, name, help, ...) {name, help, {__VA_ARGS__}},
#define VALUE_ENUM_END(Type) };
#include "cli/args/value_enums.def"
}  // namespace value_enum_tables

template <class E>
struct ValueEnumTraits;
#define VALUE_ENUM_BEGIN(Type)                                          \
  template <>                                                           \
  struct ValueEnumTraits<Type> {                                        \
    static constexpr ValueEnumInfo info{value_enum_tables::k##Type}; \
  };
#define ENUM_VALUE(...)
#define VALUE_ENUM_END(Type)
#include "cli/args/value_enums.def"

template <class E>
constexpr const ValueEnumInfo& value_enum_info() {
  return ValueEnumTraits<E>::info;
}

// The name shown for a value, as in "boundaryless-graph".
template <class E>
constexpr std::string_view value_name(E value) {
  return ValueEnumTraits<E>::info.values[static_cast<size_t>(value)].name;
}

// The value a command-line word selects by name or alias; none otherwise.
template <class E>
std::optional<E> value_from_word(std::string_view word) {
  std::optional<size_t> index = match_enum_word(ValueEnumTraits<E>::info, word);
  if (!index) return std::nullopt;
  return static_cast<E>(*index);
}

}  // namespace trovlet
