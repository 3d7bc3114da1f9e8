#include "cli/check_warnings.h"
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/workspace.h"

namespace trovlet {

namespace {

ExitStatus check_workspace(const LoadedWorkspace& workspace) {
  for (const Diagnostic& diagnostic : workspace.diagnostics) print_diagnostic(workspace, diagnostic);
  if (has_errors(workspace.diagnostics)) return ExitStatus::ProblemsFound;
  // Only the first line of a text gets the prefix; a hint line stays as it is.
  for (const std::string& warning : collect_check_warnings(workspace.model))
    print_stderr("warning: " + warning + "\n");
  print_stdout("OK: no errors\n");
  return ExitStatus::Success;
}

}  // namespace

CommandResult run_check(const cmd::Paths& inputs) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  const ExitStatus status = check_workspace(*workspace);
  keep_until_exit(std::move(workspace).value());
  return status;
}

}  // namespace trovlet
