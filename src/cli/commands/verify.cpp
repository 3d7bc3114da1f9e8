/*
 * Loads the workspace, stops when report_diagnostics rejects its diagnostics, and otherwise hands
 * the model and its source files to verify_model together with the console streams. Every path
 * after a successful load gives the workspace to keep_until_exit before it returns.
 */
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/workspace.h"
#include "verify/verify.h"

namespace trovlet {

CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out,
                                 std::optional<uint64_t> jobs, bool all_rules) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  if (Status clean = report_diagnostics(*workspace, workspace->diagnostics); !clean) {
    keep_until_exit(std::move(workspace).value());
    return std::move(clean).error();
  }
  ConsoleStreams console;
  // Zero jobs is refused only here, so load errors and diagnostics come first; an absent count is
  // passed on as it is.
  Status verified = jobs && *jobs == 0 ? Status(Error("--jobs must be 1 or more"))
                                       : verify_model(workspace->model, workspace->sources.files,
                                                      VerifyRequest{out, jobs, all_rules}, console);
  keep_until_exit(std::move(workspace).value());
  if (!verified) return std::move(verified).error();
  return ExitStatus::Success;
}

}  // namespace trovlet
