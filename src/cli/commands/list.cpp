/*
 * Loads the workspace and lets run_list write the chosen listing to standard output, but only when
 * report_diagnostics finds the diagnostics clean; otherwise its error becomes the command's
 * result.
 */
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/list_output/run_list.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_list_command(const cmd::Paths& inputs, ListKind kind, ListFormat format) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  Status clean = report_diagnostics(*workspace, workspace->diagnostics);
  if (clean) {
    StdoutSink out;
    const std::vector<std::string> warnings = run_list(workspace->model, kind, format, out);
    // A failed write is the program's to report, once, as it ends.
    (void)out.finish();
    print_warnings(warnings);
  }
  // The workspace is moved from here on, so the error returned below must already be held in
  // `clean`.
  keep_until_exit(std::move(workspace).value());
  if (!clean) return std::move(clean).error();
  return ExitStatus::Success;
}

}  // namespace trovlet
