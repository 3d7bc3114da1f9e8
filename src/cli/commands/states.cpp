#include <algorithm>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/element_ids.h"
#include "cli/workspace.h"
#include "core/state/analyze.h"
#include "emit/emit_options.h"
#include "emit/state_report/state_texts.h"
#include "emit/state_report/states_csv.h"
#include "emit/state_report/states_json.h"
#include "emit/state_report/states_table.h"
#include "emit/state_report/typescript_states.h"

namespace trovlet {

namespace {

Result<ExitStatus> report_states(const LoadedWorkspace& workspace, StatesFormat format, const cmd::Texts& buc,
                                 uint64_t max_patterns, const std::optional<std::string>& entity) {
  if (Status clean = report_diagnostics(workspace, workspace.diagnostics); !clean) return std::move(clean).error();
  const Model& model = workspace.model;
  if (entity)
    if (Status known = require_element_ids(model, NodeKind::Entity, {*entity}); !known) return std::move(known).error();
  if (Status known = require_element_ids(model, NodeKind::Buc, buc); !known) return std::move(known).error();

  const EmitOptions options = emit_options_for_bucs(buc);
  Result<std::vector<StatePatternResult>> results = analyze_state_patterns_within(
      model, state_scope_buc_ids(options), max_patterns, default_state_memory_budget());
  if (!results) return std::move(results).error();
  // The report is written as it is made: it holds a buffer, never its text.
  StdoutSink sink;
  // The types are named over the whole model, so that --entity gives its
  // type the name it has in the whole file.
  if (format == StatesFormat::TypeScript)
    write_typescript_states(sink, typescript_state_shapes(model, *results), entity);
  // --entity narrows the analysis of the whole model to the results of that
  // id, so every format shows the same entities and the status follows them.
  if (entity)
    std::erase_if(*results, [&](const StatePatternResult& result) { return result.entity_id != *entity; });
  switch (format) {
    case StatesFormat::Table: write_states_table(sink, *results); break;
    case StatesFormat::Csv: write_states_csv(sink, *results); break;
    case StatesFormat::Json: write_states_json(sink, *results); break;
    case StatesFormat::TypeScript: break;
  }
  // A failed write is the program's to report, once, as it ends.
  (void)sink.finish();
  // An error finding fails the run in every format, also where the report
  // does not print the finding (CSV, TypeScript, an entity without axes).
  return has_error_finding(*results) ? ExitStatus::ProblemsFound : ExitStatus::Success;
}

}  // namespace

CommandResult run_states(const cmd::Paths& inputs, StatesFormat format, const cmd::Texts& buc, uint64_t max_patterns,
                         const std::optional<std::string>& entity) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  Result<ExitStatus> status = report_states(*workspace, format, buc, max_patterns, entity);
  keep_until_exit(std::move(workspace).value());
  return status;
}

}  // namespace trovlet
