#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/output_file.h"
#include "cli/tla_files.h"
#include "cli/workspace.h"
#include "emit/asyncapi/asyncapi.h"
#include "emit/dbml/dbml.h"
#include "emit/emit_options.h"
#include "emit/json_schema/json_schema.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/openapi/openapi.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/state_report/typescript_states.h"
#include "support/check.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// One generated file: its text, or the generator's error, and the file name
// used when --out names none.
struct Artifact {
  Result<std::string> text;
  std::string_view default_name;
};

// The document's text; what it could not write as the model says is told on
// standard error.
std::string warned_text(ExportedText exported) {
  print_warnings(exported.warnings);
  return std::move(exported.text);
}

// The same for a document the generator may refuse: then its error alone.
Result<std::string> warned_text(Result<ExportedText> exported) {
  if (!exported) return std::move(exported).error();
  return warned_text(std::move(exported).value());
}

// The state types of `export` hold at most this many patterns per entity.
constexpr uint64_t kExportStatePatternCap = 256;

// One case per kind. The TLA+ kind writes two files and takes its own branch.
// The documents and tables read the model alone; the state types and the
// diagrams also take the options.
Artifact export_artifact(const Model& model, ExportKind kind, const EmitOptions& options) {
  switch (kind) {
    case ExportKind::Openapi: return {warned_text(export_openapi(model)), "openapi.json"};
    case ExportKind::Asyncapi: return {warned_text(export_asyncapi(model)), "asyncapi.json"};
    case ExportKind::Dbml: return {warned_text(export_dbml(model)), "schema.dbml"};
    case ExportKind::JsonSchema: return {warned_text(export_json_schema(model)), "json-schema.json"};
    case ExportKind::TypeScriptStates:
      return {export_typescript_states(model, options, kExportStatePatternCap), "entity-states.ts"};
    case ExportKind::MermaidEr: return {mermaid_er(model, options), "er.mmd"};
    case ExportKind::PlantumlEr: return {plantuml_er(model, options), "er.puml"};
    case ExportKind::Tla: break;
  }
  check_failed(__FILE__, __LINE__, "kind != ExportKind::Tla", "the TLA+ export has its own branch");
}

Status write_export(const LoadedWorkspace& workspace, ExportKind kind, const fs::path& out) {
  if (Status clean = report_diagnostics(workspace, workspace.diagnostics); !clean) return clean;
  const EmitOptions options;  // the whole model, no filters, no descriptions
  if (kind == ExportKind::Tla) return run_export_tla(workspace.model, options, out);
  Artifact artifact = export_artifact(workspace.model, kind, options);
  if (!artifact.text) return std::move(artifact.text).error();
  return write_output_file(single_output_path(out, artifact.default_name), *artifact.text);
}

}  // namespace

CommandResult run_export(const cmd::Paths& inputs, ExportKind kind, const fs::path& out) {
  Result<LoadedWorkspace> workspace = load_workspace(inputs);
  if (!workspace) return std::move(workspace).error();
  Status written = write_export(*workspace, kind, out);
  keep_until_exit(std::move(workspace).value());
  if (!written) return std::move(written).error();
  return ExitStatus::Success;
}

}  // namespace trovlet
