#pragma once
// What the per-entity builders of the TLA+ export share with the model
// build: the model and its index, the integer axes, the two settings, the
// name table and the warning list.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_model_words.h"

namespace trovlet {

struct TlaBuildContext {
  const Model& model;
  const TlaIndex& index;
  const IntegerAxes& axes;
  bool include_data_axes = true;
  bool multi_instance = false;
  // A rule spans entities: in the multi-instance form every entity has
  // InstanceCount rows, not only those of TlaIndex::second_row.
  bool rule_spans_entities = false;
  // Otherwise, beside those of TlaIndex::second_row, the entities that have
  // InstanceCount rows: those the rules over several entities relate, and
  // the partners a mandatory 1:1 gives any of them from the start.
  const std::unordered_set<EntityKey>& related;
  TlaNameTable& names;
  std::vector<std::string>& warnings;
  // The name of null in integer variables, where a nullable column is one.
  std::optional<std::string> int_null = std::nullopt;
  TlaContradictedAsserts contradicted_asserts = TlaContradictedAsserts::Refused;
  // The model's files, where known, for the warnings to name a rule as
  // written (tla_rule_words).
  const std::vector<SourceFile>* sources = nullptr;

  // The rule as the warnings name it.
  std::string rule_words(RuleRef rule) const { return tla_rule_words(model, sources, rule); }
};

}  // namespace trovlet
