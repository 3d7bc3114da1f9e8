#pragma once
// build_tla_model: the TlaModel of a resolved model: which entities become
// state, which columns are integer axes, the binders, the owner functions,
// the cross-entity definitions and the properties, with the warnings for
// everything that cannot be said in TLA+.

#include <set>
#include <string>
#include <vector>

#include "core/model/model.h"
#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// How many rows of each entity the module holds, where the model has rules
// over several entities (with none, every form is the first).
enum class TlaRows : uint8_t {
  // Every entity InstanceCount rows, and every rule: the module `export`
  // writes.
  Every,
  // InstanceCount rows of each entity the rules over several entities
  // relate (or of those given), and one of every other.
  Related,
  // No rule over several entities: one row of each entity.
  One,
};
// In each form, the entities of TlaIndex::second_row have InstanceCount rows.

// `lifecycles` as entity_lifecycles gives them, sorted by entity id. With
// TlaRows::Related, `two_rows` (where given) are the entities that have
// InstanceCount rows. With `sources`, the warnings name each rule as
// written (tla_rule_words).
TlaModel build_tla_model(const Model& model, const std::vector<EntityLifecycle>& lifecycles, bool include_data_axes,
                         std::vector<std::string>& warnings, TlaRows rows = TlaRows::Every,
                         const std::set<EntityKey>* two_rows = nullptr,
                         TlaContradictedAsserts contradicted = TlaContradictedAsserts::Refused,
                         const std::vector<SourceFile>* sources = nullptr);

// The entities a rule is read with two rows of: of a rule over several
// entities those it names, those its conditions read and those along its
// path; of a property over several entities those it names (a bare column:
// every entity with a column of that name). None for any other rule, which
// is read with one row of each.
std::set<EntityKey> tla_rule_related_entities(const Model& model, RuleRef rule);

// The entities a rule, assertion or property reads: those it names, those
// its conditions read and those along its path (a bare column of a
// property: every entity with a column of that name); and those every
// check of the model reads.
std::set<EntityKey> tla_rule_entities(const Model& model, RuleRef rule);
std::set<EntityKey> tla_entities_checks_read(const Model& model);

// The model has rules over several entities (multi-entity forbidden and
// invariant rules, `has` and `none`).
bool tla_rules_span_entities(const Model& model);

// Some check is read with two rows of some entity (tla_rule_related_entities):
// a rule or a property over several entities.
bool tla_checks_span_entities(const Model& model);

// The integer axes of the model: the columns its integer effects, numeric
// comparisons and clock comparisons make Int variables.
IntegerAxes tla_integer_axes(const Model& model, const std::vector<EntityLifecycle>& lifecycles);

}  // namespace trovlet
