#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_list_command(const cmd::Paths& inputs, ListKind kind, ListFormat format) {
  (void)kind;
  (void)format;
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("list");
}

}  // namespace trovlet
