#pragma once
// The argument parser: reads the words after the program name against a
// command definition. Help requests and usage errors come back as the text
// to print, the stream and the exit status, never as a process exit.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/args/arg_matches.h"
#include "cli/args/arg_spec.h"

namespace trovlet {

enum class OutputStream : uint8_t { Stdout, Stderr };

// Printed instead of running a command: help (status 0 on stdout; status 2
// on stderr for a call without arguments) or a usage error (status 2).
struct ParseExit {
  std::string text;
  OutputStream stream = OutputStream::Stderr;
  int status = 2;
};

using ArgParseResult = std::variant<ArgMatches, ParseExit>;

// `words` are the arguments after the program name, as operating-system bytes.
ArgParseResult parse_args(const CommandSpec& spec, std::string_view bin_name,
                          std::span<const std::string> words);

// "error: {message}", the usage line of `subcommand` (the top level when
// null), and where to find more.
ParseExit usage_error_exit(std::string_view bin_name, const SubcommandSpec* subcommand,
                           const UsageError& error);

// The program name for usage lines: the last component of argv[0] when it is
// valid UTF-8, else the command's own name.
std::string program_name(std::string_view argv0, std::string_view command_name);

}  // namespace trovlet
