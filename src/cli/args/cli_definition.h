#pragma once
// trovlet's command-line definition: the top-level command, its nine
// subcommands and their arguments, as data for the argument parser.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "cli/args/arg_spec.h"

namespace trovlet {

enum class CommandKind : uint8_t {
#define SUBCOMMAND(variant, name, description) variant,
#include "cli/args/subcommands.def"
};

inline constexpr std::array kAllCommandKinds = {
#define SUBCOMMAND(variant, name, description) CommandKind::variant,
#include "cli/args/subcommands.def"
};

// The subcommand's name, as in "diagram".
std::string_view command_name(CommandKind kind);

// The subcommand's arguments in definition order, INPUTS first.
std::span<const ArgSpec> command_args(CommandKind kind);

// The top-level command "trovlet" with its subcommands.
CommandSpec build_cli_command();

// `command` with the nine subcommands appended in definition order.
CommandSpec define_subcommands(CommandSpec command);

}  // namespace trovlet
