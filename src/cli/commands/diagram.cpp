#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_diagram(const cmd::Diagram& args) {
  Result<LoadedWorkspace> workspace = load_workspace(args.inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("diagram");
}

}  // namespace trovlet
