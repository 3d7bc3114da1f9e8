#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_csv(const cmd::Paths& inputs, CsvKind kind, const std::filesystem::path& out) {
  (void)kind;
  (void)out;
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("csv");
}

}  // namespace trovlet
