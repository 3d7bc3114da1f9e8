/*
 * Runs the program from arguments to exit status: parse_cli yields the chosen command or ends the
 * process itself, std::visit hands the command's fields to its run function, and run_program turns
 * the outcome into 0 or 1. Commands return their errors by value, so the failure reports are
 * printed in one place.
 */
#include "cli/cli_main.h"

#include <variant>

#include "cli/args/cli.h"
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "support/error.h"

namespace trovlet {
namespace {

// One overload per Commands variant, in variant order.
struct Dispatch {
  CommandResult operator()(const cmd::Check& c) const { return run_check(c.inputs); }
  CommandResult operator()(const cmd::Diagram& c) const { return run_diagram(c); }
  CommandResult operator()(const cmd::Csv& c) const { return run_csv(c.inputs, c.kind, c.out); }
  CommandResult operator()(const cmd::List& c) const { return run_list_command(c.inputs, c.kind, c.format); }
  CommandResult operator()(const cmd::Lint& c) const { return run_lint(c.inputs, c.format); }
  CommandResult operator()(const cmd::Fmt& c) const { return run_fmt(c.inputs, c.write, c.check); }
  CommandResult operator()(const cmd::Export& c) const { return run_export(c.inputs, c.kind, c.out); }
  CommandResult operator()(const cmd::States& c) const {
    return run_states(c.inputs, c.format, c.buc, c.max_patterns, c.entity);
  }
  // The backend has a single value and selects nothing yet.
  CommandResult operator()(const cmd::Verify& c) const { return run_verify_command(c.inputs, c.out, c.jobs, c.all_rules); }
};

}  // namespace

int run_program(int argc, char** argv) {
  Cli cli = parse_cli(argc, argv);
  CommandResult result = std::visit(Dispatch{}, cli.command);
  // Standard output is finished whether or not the command failed, and before either report is
  // printed. Its own failure counts too: a successful command whose output could not be written
  // still ends with 1.
  const Status written = finish_stdout();
  if (!result) print_stderr(render_failure_report(result.error()));
  if (!written) print_stderr(render_failure_report(written.error()));
  return result && written && *result == ExitStatus::Success ? 0 : 1;
}

}  // namespace trovlet
