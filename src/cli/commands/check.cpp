#include "cli/check_warnings.h"
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/workspace.h"

namespace trovlet {

namespace {

ExitStatus check_workspace(const LoadedWorkspace& workspace) {
  print_diagnostics(workspace, workspace.diagnostics);
  if (workspace.printed_errors || has_errors(workspace.diagnostics)) return ExitStatus::ProblemsFound;
  // Only the first line of a text gets the prefix; a hint line stays as it is.
  // Warnings go out in blocks: a large model has tens of thousands.
  std::string block;
  for (const std::string& warning : collect_check_warnings(workspace.model)) {
    block += "warning: ";
    block += warning;
    block += '\n';
    if (block.size() >= 64 * 1024) {
      print_stderr(block);
      block.clear();
    }
  }
  if (!block.empty()) print_stderr(block);
  print_stdout("OK: no errors\n");
  return ExitStatus::Success;
}

}  // namespace

CommandResult run_check(const cmd::Paths& inputs) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs, LoaderDiagnostics::Print);
  if (!workspace) return std::move(workspace).error();
  const ExitStatus status = check_workspace(*workspace);
  keep_until_exit(std::move(workspace).value());
  return status;
}

}  // namespace trovlet
