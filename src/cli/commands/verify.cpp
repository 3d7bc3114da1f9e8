#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_verify_command(const cmd::Paths& inputs, const std::optional<std::filesystem::path>& out) {
  (void)out;
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("verify");
}

}  // namespace trovlet
