#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_check(const cmd::Paths& inputs) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  for (const Diagnostic& diagnostic : workspace->diagnostics) print_diagnostic(*workspace, diagnostic);
  if (has_errors(workspace->diagnostics)) return ExitStatus::ProblemsFound;
  print_stdout("OK: no errors\n");
  return ExitStatus::Success;
}

}  // namespace trovlet
