#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/list_output/lint_output.h"
#include "cli/workspace.h"
#include "core/review/model_review.h"

namespace trovlet {

// The diagnostics of loading and building are not printed: the review takes
// them into its findings, and an error among them makes the exit status 1
// after the whole table is out.
CommandResult run_lint(const cmd::Paths& inputs, ListFormat format) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  const review::ModelReview review(workspace->model, workspace->diagnostics);
  StdoutSink out;
  render_audit_findings(review, format, out);
  // A failed write is the program's to report, once, as it ends.
  (void)out.finish();
  const bool has_error = review.has_error();
  keep_until_exit(std::move(workspace).value());
  return has_error ? ExitStatus::ProblemsFound : ExitStatus::Success;
}

}  // namespace trovlet
