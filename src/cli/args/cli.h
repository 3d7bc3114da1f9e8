#pragma once
// The parsed command line: one Commands variant per subcommand, its fields
// named as the subcommand's argument ids.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/args/arg_matches.h"
#include "cli/args/arg_parser.h"
#include "cli/args/value_enums.h"

namespace trovlet {

// Paths are operating-system strings and need not be valid UTF-8; every
// other text is UTF-8. Lists keep command-line order and duplicates.
namespace cmd {

using Paths = std::vector<std::filesystem::path>;
using Texts = std::vector<std::string>;

struct Check {
  Paths inputs = {};
  bool operator==(const Check&) const = default;
};
struct Diagram {
  Paths inputs = {};
  DiagramKind kind{};
  DiagramFormat format{};
  Texts buc = {};
  Texts usecase = {};
  Paths diff_base = {};
  bool show_description = false;
  Texts node_kind = {};
  Texts edge_kind = {};
  std::optional<ViewPreset> view_preset = {};
  std::filesystem::path out = {};
  bool operator==(const Diagram&) const = default;
};
struct Csv {
  Paths inputs = {};
  CsvKind kind{};
  std::filesystem::path out = {};
  bool operator==(const Csv&) const = default;
};
struct List {
  Paths inputs = {};
  ListKind kind{};
  ListFormat format{};
  bool operator==(const List&) const = default;
};
struct Lint {
  Paths inputs = {};
  ListFormat format{};
  bool operator==(const Lint&) const = default;
};
struct Fmt {
  Paths inputs = {};
  bool write = false;
  bool check = false;
  bool operator==(const Fmt&) const = default;
};
struct Export {
  Paths inputs = {};
  ExportKind kind{};
  std::filesystem::path out = {};
  bool operator==(const Export&) const = default;
};
struct States {
  Paths inputs = {};
  StatesFormat format{};
  Texts buc = {};
  uint64_t max_patterns = 0;
  std::optional<std::string> entity = {};
  bool operator==(const States&) const = default;
};
struct Verify {
  Paths inputs = {};
  Backend backend{};
  std::optional<std::filesystem::path> out = {};
  std::optional<uint64_t> jobs = {};
  bool all_rules = false;
  bool operator==(const Verify&) const = default;
};

}  // namespace cmd

// In the order of CommandKind (cli/args/subcommands.def).
using Commands = std::variant<cmd::Check, cmd::Diagram, cmd::Csv, cmd::List, cmd::Lint, cmd::Fmt, cmd::Export,
                              cmd::States, cmd::Verify>;

struct Cli {
  Commands command;
};

// The typed record of the parser's matches; fails with a usage error when the
// subcommand is missing or unknown, or a value that has a default is absent.
std::variant<Commands, UsageError> commands_from_matches(const ArgMatches& matches);

// `args` are all process arguments, the program path first. Either the
// parsed command line, or what to print and the exit status instead.
std::variant<Cli, ParseExit> parse_command_line(std::span<const std::string> args);

// parse_command_line on the process arguments; prints and ends the process
// on a help request or a usage error.
Cli parse_cli(int argc, char** argv);

}  // namespace trovlet
