#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/output_file.h"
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
#include "verify/tla_files.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// One generated file: its text, or the generator's error, and the file name
// used when --out names none.
struct Artifact {
  Result<std::string> text;
  std::string_view default_name;
};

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

// The TLA+ kind: the module and its configuration, both or neither, named
// after the module (TLC requires it), beside the file --out names or in the
// folder it names.
Status run_export_tla(const LoadedWorkspace& workspace, const EmitOptions& options, const fs::path& out) {
  ConsoleStreams console;
  const TlaExport exported =
      export_tla_named(workspace.model, options, requested_tla_module(out), &workspace.sources.files);
  if (Status clean = report_export_warnings(exported, console); !clean) return clean;
  fs::path directory;
  if (out_has_extension(out, "tla") || out_has_extension(out, "cfg")) {
    // A file was named: the two files go beside it, under the module's name.
    directory = parent_of_out(out);
  } else {
    std::error_code ec;
    if (fs::is_directory(out, ec))
      directory = out;
    else
      directory = out_has_any_extension(out) ? parent_of_out(out) : out;
    if (!directory.empty() && !fs::is_directory(directory, ec))
      if (Status created = create_output_directory(directory); !created) return created;
  }
  return write_tla_files(tla_files_in(directory, exported.module_name), exported, console);
}

Status write_export(const LoadedWorkspace& workspace, ExportKind kind, const fs::path& out) {
  if (Status clean = report_diagnostics(workspace, workspace.diagnostics); !clean) return clean;
  const EmitOptions options;  // the whole model, no filters, no descriptions
  if (kind == ExportKind::Tla) return run_export_tla(workspace, options, out);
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
