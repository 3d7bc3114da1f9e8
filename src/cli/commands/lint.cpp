#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_lint(const cmd::Paths& inputs, ListFormat format) {
  (void)format;
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("lint");
}

}  // namespace trovlet
