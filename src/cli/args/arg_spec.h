#pragma once
// A command-line definition as data: a program with subcommands, each with
// its arguments. The argument parser, the help and the usage errors are all
// driven by these records.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "cli/args/value_enum.h"

namespace trovlet {

enum class CliArgKind : uint8_t {
  Positional,  // required, one or more values, collected wherever they stand
  Single,      // one value, at most once
  Repeatable,  // one value per occurrence, any number of occurrences
  Flag,        // no value, at most once; absent means false
};

enum class ArgValueType : uint8_t {
  None,   // flags
  Path,   // any bytes: an operating-system string
  Text,   // valid UTF-8
  Enum,   // a word of `values`
  Count,  // an unsigned 64-bit number
};

struct ArgSpec {
  std::string_view id = {};          // the field it fills, as in "node_kind"
  CliArgKind kind = CliArgKind::Single;
  std::string_view long_name = {};   // as in "node-kind"; empty for a positional
  char short_name = 0;               // 0 when there is none
  std::string_view hidden_alias = {};  // a further long name, never shown
  ArgValueType value_type = ArgValueType::None;
  const ValueEnumInfo* values = nullptr;  // for ArgValueType::Enum
  std::string_view value_name = {};  // as in "NODE_KIND"
  std::string_view help = {};
  // Converted like a typed value when the option is absent; a single option
  // without a default is optional.
  std::string_view default_value = {};
};

struct SubcommandSpec {
  std::string_view name = {};
  std::string_view description = {};
  std::span<const ArgSpec> args = {};
};

struct CommandSpec {
  std::string_view name = {};
  std::string_view description = {};
  std::vector<SubcommandSpec> subcommands;
};

}  // namespace trovlet
