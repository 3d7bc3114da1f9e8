/*
 * Turns the raw argument vector into a Cli in two steps: parse_args matches the words against the
 * command definition, then commands_from_matches converts the matches into a typed command. Either
 * step can end in a ParseExit instead, which parse_command_line returns as a plain value; only
 * parse_cli acts on it, by printing the text and ending the process.
 */
#include <cstdio>
#include <cstdlib>

#include "cli/args/cli.h"
#include "cli/args/cli_definition.h"
#include "cli/console.h"

namespace trovlet {

std::variant<Cli, ParseExit> parse_command_line(std::span<const std::string> args) {
  CommandSpec spec = build_cli_command();
  std::string bin_name = program_name(args.empty() ? std::string_view() : args.front(), spec.name);
  ArgParseResult parsed = parse_args(spec, bin_name, args.empty() ? args : args.subspan(1));
  if (auto* exit = std::get_if<ParseExit>(&parsed)) return std::move(*exit);
  const ArgMatches& matches = std::get<ArgMatches>(parsed);

  std::variant<Commands, UsageError> converted = commands_from_matches(matches);
  if (auto* command = std::get_if<Commands>(&converted)) return Cli{std::move(*command)};
  // Shown with the usage line of a fresh definition, as any usage error.
  CommandSpec fresh = build_cli_command();
  const SubcommandSpec* subcommand = nullptr;
  // The pointer goes into fresh.subcommands, so fresh has to outlive the call below; it stays null
  // when no name matches.
  for (const SubcommandSpec& sub : fresh.subcommands)
    if (sub.name == matches.subcommand) subcommand = &sub;
  return usage_error_exit(bin_name, subcommand, std::get<UsageError>(converted));
}

Cli parse_cli(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::variant<Cli, ParseExit> outcome = parse_command_line(args);
  if (auto* cli = std::get_if<Cli>(&outcome)) return std::move(*cli);
  const ParseExit& exit = std::get<ParseExit>(outcome);
  if (exit.stream == OutputStream::Stdout) {
    print_stdout(exit.text);
    // Text that could not be written must not end in success, so this failure exits with 1 in
    // place of exit.status.
    if (Status written = finish_stdout(); !written) {
      print_stderr(render_failure_report(written.error()));
      std::exit(1);
    }
  } else {
    print_stderr(exit.text);  // a usage error may quote any argument
    std::fflush(stderr);
  }
  std::exit(exit.status);
}

}  // namespace trovlet
