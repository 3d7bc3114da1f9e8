#pragma once
// What the argument parser found: the subcommand and the values of its
// arguments, already checked and converted; and the usage errors it reports.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet {

enum class UsageErrorKind : uint8_t {
  UnknownArgument,
  InvalidSubcommand,
  MissingSubcommand,
  MissingRequiredArgument,
  DuplicateArgument,
  MissingValue,
  UnexpectedValue,
  InvalidValue,
  InvalidUtf8,
};

struct UsageError {
  UsageErrorKind kind = UsageErrorKind::UnknownArgument;
  std::string message;  // the text after "error: "; may hold several lines
};

struct MatchedValue {
  std::string word;     // as written, or the default text; any bytes for paths
  uint64_t number = 0;  // the enum value's index, the count, or 1 for a present flag
};

struct ArgMatch {
  std::string id;
  std::vector<MatchedValue> values;  // command-line order
};

// Every argument that occurred, got a default, or is a flag, in definition order.
struct ArgMatches {
  std::string subcommand;  // empty when none was matched
  std::vector<ArgMatch> args;

  const ArgMatch* find(std::string_view id) const {
    for (const ArgMatch& arg : args)
      if (arg.id == id) return &arg;
    return nullptr;
  }
};

}  // namespace trovlet
