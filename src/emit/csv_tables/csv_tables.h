#pragma once
// The nine CSV tables of the `csv` command. Each covers the whole model and
// returns the table text, or the writer's "CSV write error: {}". A reader
// keys rows, list cells and pairs by the element names written, so where
// modules share an id the tables tell the elements apart ("Thing",
// "Thing_2", numbered over all elements of the kind in id order), and the
// warnings say so.

#include <string>

#include "core/model/model.h"
#include "emit/exported_text.h"
#include "support/error.h"

namespace trovlet {

// Read off the model.
Result<ExportedText> csv_actors(const Model& model);
Result<ExportedText> csv_entity_columns(const Model& model);
Result<ExportedText> csv_usecase_crud_matrix(const Model& model);
Result<ExportedText> csv_apis(const Model& model);
Result<ExportedText> csv_api_crud_matrix(const Model& model);

// Rows of the access analyses.
Result<ExportedText> csv_screen_constraints(const Model& model);
Result<ExportedText> csv_permission_callables(const Model& model);
Result<ExportedText> csv_actor_permission_audit(const Model& model);
Result<ExportedText> csv_business_inputs(const Model& model);

}  // namespace trovlet
