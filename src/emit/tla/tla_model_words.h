#pragma once
// What the export's warnings and refusals call the parts of the module: a
// rule, assertion or property as the user wrote it, a variable as the
// column or relation of the model it holds; never a name of the module.

#include <string>
#include <string_view>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// The rule as written, with its place (written_rule_text), where `sources`
// holds it; else in the model's words, its kind and entities
// ("forbidden(Stay, Room, ...)", "has(Room) from Stay", "property Shipped").
std::string tla_rule_words(const Model& model, const std::vector<SourceFile>* sources, RuleRef rule);

// The warnings as the module's comments hold them: without the places of
// the rules they name, which tell where the model lay when the module was
// written, not what it says.
std::vector<std::string> tla_warnings_in_module(const Model& model, const std::vector<SourceFile>* sources,
                                                std::vector<std::string> warnings);

// "Order.status": the column a variable of the entity holds ("`a > b` of
// Order" for a comparison the module holds as a variable of its own).
std::string tla_column_words(const TlaEntity& entity, const TlaVariable& variable);
// The same of the entity's variable `name`; the name where it has none.
std::string tla_column_words(const TlaEntity& entity, std::string_view name);

// What the module's variable `name` holds, in the model's words:
// "Order.status", "which rows of Order are made", "which row of Customer a
// row of Order belongs to"; the name itself where it is none of those.
std::string tla_variable_words(const std::vector<TlaEntity>& entities, const std::vector<TlaLink>& links,
                               std::string_view name);

}  // namespace trovlet
