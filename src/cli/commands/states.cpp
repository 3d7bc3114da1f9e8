#include "cli/commands/commands.h"
#include "cli/workspace.h"

namespace trovlet {

CommandResult run_states(const cmd::Paths& inputs, StatesFormat format, const cmd::Texts& buc, uint64_t max_patterns,
                         const std::optional<std::string>& entity) {
  (void)format;
  (void)buc;
  (void)max_patterns;
  (void)entity;
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  return not_implemented("states");
}

}  // namespace trovlet
