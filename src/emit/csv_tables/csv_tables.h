#pragma once
// The nine CSV tables of the `csv` command. Each covers the whole model and
// returns the table text, or the writer's "CSV write error: {}".

#include <string>

#include "core/model/model.h"
#include "emit/exported_text.h"
#include "support/error.h"

namespace trovlet {

// Read off the model.
Result<std::string> csv_actors(const Model& model);
Result<std::string> csv_entity_columns(const Model& model);
// The matrices name an id two modules share once per element ("Thing",
// "Thing_2"), and say so in the warnings.
Result<ExportedText> csv_usecase_crud_matrix(const Model& model);
Result<std::string> csv_apis(const Model& model);
Result<ExportedText> csv_api_crud_matrix(const Model& model);

// Rows of the access analyses.
Result<std::string> csv_screen_constraints(const Model& model);
Result<std::string> csv_permission_callables(const Model& model);
Result<std::string> csv_actor_permission_audit(const Model& model);
Result<std::string> csv_business_inputs(const Model& model);

}  // namespace trovlet
