// The four tables of the access analyses: each writes one record per row
// of its analysis, in the analysis's order, with keys turned into names.

#include <optional>
#include <string>
#include <vector>

#include "core/access/business_inputs.h"
#include "core/access/screen_constraints.h"
#include "core/check/comparison.h"
#include "emit/csv_tables/csv_tables.h"
#include "emit/csv_tables/shared_tables.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

// The type name of the entity's first column of that name; empty without one.
std::string_view entity_column_type(const EntityRecord& entity, std::string_view column_name) {
  const ColumnDef* column = find_column(entity, column_name);
  return column ? column_type_name(column->column_type.kind) : std::string_view();
}

}  // namespace

// Writes a row per screen constraint. Names are distinct, so elements of one kind that share an id
// across modules can still be told apart in the cells. The first failed write ends the table and
// its error is returned in place of any partial text.
Result<ExportedText> csv_screen_constraints(const Model& model) {
  ElementNames names(model, IdNaming::Distinct);
  CsvWriter writer;
  Status header = writer.write_record({"screen_id", "usecase_id", "api_id", "required_permissions", "required_media"});
  if (!header) return std::move(header).error();
  // A row without an API leaves api_id empty; permissions and media are each folded into a single
  // cell.
  for (const access::ScreenConstraintRow& row : access::screen_constraints(model)) {
    const std::string permissions = id_list_cell(names, row.permissions);
    const std::string media = id_list_cell(names, row.media);
    Status written = writer.write_record({names(row.screen), names(row.usecase), row.api ? names(*row.api) : "",
                                          permissions, media});
    if (!written) return std::move(written).error();
  }
  // Called after the last row, when `names` has been asked for every id in the table.
  return csv_named_text(writer.finish(), names);
}

// The rows come from a shared table builder. It runs while the argument is evaluated, so `names`
// has handed out the table's names before csv_named_text starts.
Result<ExportedText> csv_permission_callables(const Model& model) {
  ElementNames names(model, IdNaming::Distinct);
  return csv_named_text(csv_table_text(permission_callables_table(model, names)), names);
}

// Works like csv_permission_callables, with the audit table as its source; both the builder and
// csv_named_text must get the same `names` object.
Result<ExportedText> csv_actor_permission_audit(const Model& model) {
  ElementNames names(model, IdNaming::Distinct);
  return csv_named_text(csv_table_text(actor_permission_audit_table(model, names)), names);
}

// Writes a row per input candidate, joining the candidate's keys with the actor's label and the
// column's type from the model. Failed writes end it as in csv_screen_constraints.
Result<ExportedText> csv_business_inputs(const Model& model) {
  ElementNames names(model, IdNaming::Distinct);
  CsvWriter writer;
  Status header = writer.write_record({"actor_id", "actor_label", "buc_id", "usecase_id", "source_type", "source_id",
                                       "entity_id", "column_name", "column_type", "operation", "reason"});
  if (!header) return std::move(header).error();
  for (const access::BusinessInputCandidate& candidate : access::business_input_candidates(model)) {
    // Both records are used without a presence check, so a candidate's actor and entity must be
    // keys of this same model.
    const ElementRecord& actor = model.actors.get(candidate.actor);
    const EntityRecord& entity = model.entities.get(candidate.entity);
    // Kept because it can fill two cells: with an API the source is "api" and the API's name,
    // without one it is "usecase" and source_id repeats usecase_id.
    const std::string_view usecase = names(candidate.usecase);
    // The cells must stay in the order of the header above, since nothing but position ties a
    // value to its column. A missing BUC or an unknown column type gives an empty cell, not a
    // shorter record.
    Status written = writer.write_record({
        names(candidate.actor),
        actor.label,
        candidate.buc ? names(*candidate.buc) : "",
        usecase,
        candidate.api ? "api" : "usecase",
        candidate.api ? names(*candidate.api) : usecase,
        names(candidate.entity),
        candidate.column,
        entity_column_type(entity, candidate.column),
        access::input_operation_text(candidate.operation),
        // The reason names the entity as the entity_id cell does.
        access::business_input_reason(candidate.operation, names(candidate.entity)),
    });
    if (!written) return std::move(written).error();
  }
  return csv_named_text(writer.finish(), names);
}

}  // namespace trovlet
