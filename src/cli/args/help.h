#pragma once
// Help texts and usage lines, laid out from a command definition.

#include <string>
#include <string_view>

#include "cli/args/arg_spec.h"

namespace trovlet {

// The parser's own help subcommand.
inline constexpr std::string_view kHelpCommandName = "help";

std::string render_top_help(const CommandSpec& spec, std::string_view bin_name);
std::string render_subcommand_help(const SubcommandSpec& subcommand, std::string_view bin_name);
std::string render_help_command_help(std::string_view bin_name);

// The usage line without its "Usage: " label, as in
// "trovlet diagram [OPTIONS] <INPUTS>..."; the top level when `subcommand` is null.
std::string usage_line(std::string_view bin_name, const SubcommandSpec* subcommand);
std::string help_command_usage_line(std::string_view bin_name);

// An argument as errors name it: "--kind <KIND>", "--write", "<INPUTS>...".
std::string arg_display(const ArgSpec& arg);

}  // namespace trovlet
