/*
 * Writes one CSV table of a loaded model to a file. run_csv loads the inputs, write_csv_file stops
 * if report_diagnostics fails, csv_table_of builds the chosen table, and the text goes to the path
 * made from the requested output and the table's default name. Errors travel up as Status or
 * Result values, and nothing is written once one has occurred.
 */
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/output_file.h"
#include "cli/workspace.h"
#include "emit/csv_tables/csv_tables.h"
#include "support/check.h"

namespace trovlet {

namespace {

// One table: its text, or the writer's error, and the file name used when
// --out names none.
struct CsvTable {
  Result<std::string> text;
  // A view, so it must refer to text that outlives the table; the string literals in csv_table_of
  // do.
  std::string_view default_name;
};

CsvTable csv_table_of(const Model& model, CsvKind kind) {
  switch (kind) {
    case CsvKind::Actor: return {warned_text(csv_actors(model)), "actor.csv"};
    case CsvKind::Entity: return {warned_text(csv_entity_columns(model)), "entity.csv"};
    case CsvKind::Matrix: return {warned_text(csv_usecase_crud_matrix(model)), "matrix.csv"};
    case CsvKind::Api: return {warned_text(csv_apis(model)), "api.csv"};
    case CsvKind::ApiMatrix: return {warned_text(csv_api_crud_matrix(model)), "api-matrix.csv"};
    case CsvKind::ScreenConstraints: return {warned_text(csv_screen_constraints(model)), "screen-constraints.csv"};
    case CsvKind::PermissionCallables:
      return {warned_text(csv_permission_callables(model)), "permission-callables.csv"};
    case CsvKind::ActorPermissionAudit:
      return {warned_text(csv_actor_permission_audit(model)), "actor-permission-audit.csv"};
    case CsvKind::BusinessInputs: return {warned_text(csv_business_inputs(model)), "business-inputs.csv"};
  }
  // Each listed kind returns from the switch, so only a value outside the enumerators, such as one
  // from a bad cast, gets here.
  check_failed(__FILE__, __LINE__, "kind is a CsvKind", "csv kind out of range");
}

Status write_csv_file(const LoadedWorkspace& workspace, CsvKind kind, const std::filesystem::path& out) {
  if (Status clean = report_diagnostics(workspace, workspace.diagnostics); !clean) return clean;
  CsvTable table = csv_table_of(workspace.model, kind);
  if (!table.text) return std::move(table.text).error();
  return write_output_file(single_output_path(out, table.default_name), *table.text);
}

}  // namespace

CommandResult run_csv(const cmd::Paths& inputs, CsvKind kind, const std::filesystem::path& out) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  Status written = write_csv_file(*workspace, kind, out);
  // Done on failure as well, which is why written is tested only afterwards; the workspace is
  // moved from here and must not be read below.
  keep_until_exit(std::move(workspace).value());
  if (!written) return std::move(written).error();
  return ExitStatus::Success;
}

}  // namespace trovlet
