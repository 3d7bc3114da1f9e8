#pragma once
// The bodies of the nine commands, called by the dispatch in cli_main with
// the fields of their Commands variant.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/args/cli.h"
#include "support/error.h"

namespace trovlet {

// How a command that ran to its end leaves the process.
enum class ExitStatus : uint8_t {
  Success,        // status 0
  ProblemsFound,  // status 1 and no error report: the output already says what failed
};

// An error is printed as the failure report and ends the process with status 1.
using CommandResult = Result<ExitStatus>;

CommandResult run_check(const cmd::Paths& inputs);
CommandResult run_diagram(const cmd::Diagram& args);
CommandResult run_csv(const cmd::Paths& inputs, CsvKind kind, const std::filesystem::path& out);
CommandResult run_list_command(const cmd::Paths& inputs, ListKind kind, ListFormat format);
CommandResult run_lint(const cmd::Paths& inputs, ListFormat format);
CommandResult run_fmt(const cmd::Paths& inputs, bool write, bool check);
CommandResult run_export(const cmd::Paths& inputs, ExportKind kind, const std::filesystem::path& out);
CommandResult run_states(const cmd::Paths& inputs, StatesFormat format, const cmd::Texts& buc, uint64_t max_patterns,
                         const std::optional<std::string>& entity);
// `jobs`: TLC runs at once; none for the cores the process may use.
// `all_rules`: every rule checked to its end, where the first
// counterexample would end the other runs.
CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out,
                                 std::optional<uint64_t> jobs, bool all_rules);

}  // namespace trovlet
