#include <algorithm>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/element_ids.h"
#include "cli/workspace.h"
#include "support/check.h"
#include "core/state/analyze.h"
#include "emit/emit_options.h"
#include "emit/state_report/state_texts.h"
#include "emit/state_report/states_csv.h"
#include "emit/state_report/states_json.h"
#include "emit/state_report/states_table.h"
#include "emit/state_report/typescript_states.h"

namespace trovlet {

namespace {

Result<std::string> report_text(const Model& model, const std::vector<StatePatternResult>& results,
                                StatesFormat format, bool one_entity) {
  switch (format) {
    case StatesFormat::Table: return states_table_text(results);
    case StatesFormat::Csv: return states_csv_text(results);
    case StatesFormat::Json: return states_json_text(results);
    case StatesFormat::TypeScript: {
      std::string text = write_typescript_states(typescript_state_shapes(model, results));
      // One entity's types end at their last ";" line, without the empty
      // line that parts one entity's types from the next in the full file.
      if (one_entity && text != kTypeScriptStatesBanner) text.pop_back();
      return text;
    }
  }
  check_failed(__FILE__, __LINE__, "format is a StatesFormat", "states format out of range");
}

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
  // --entity narrows the analysis of the whole model to the results of that
  // id, so every format shows the same entities and the status follows them.
  if (entity)
    std::erase_if(*results, [&](const StatePatternResult& result) { return result.entity_id != *entity; });

  Result<std::string> text = report_text(model, *results, format, entity.has_value());
  if (!text) return std::move(text).error();
  print_stdout(*text);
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
