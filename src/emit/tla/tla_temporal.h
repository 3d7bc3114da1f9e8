#pragma once
// Temporal properties: `always`, `eventually` and `leads_to` over entity
// columns as TLA+ properties, quantified over the entities they mention in
// the multi-instance form.

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "emit/tla/tla_changes.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_names.h"
#include "support/error.h"

namespace trovlet {

struct TemporalTerm {
  TlaTerm term;
  size_t entity = 0;  // position in the exported entities
};

// The state variables by "{entity}.{column}" and, for a column only one
// exported variable has, by the bare column.
struct TemporalColumns {
  std::unordered_map<std::string, TemporalTerm, TextHash, std::equal_to<>> by_key;
  // How many exported variables have each column, for the ambiguity report.
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> column_count;
  // The ids entities of several modules share: a qualifier cannot tell
  // which of them a property means.
  std::unordered_set<std::string, TextHash, std::equal_to<>> shared_ids;
};

TemporalColumns build_temporal_columns(const Model& model, const std::vector<TlaEntity>& entities,
                                       bool multi_instance);

// The formula of one expression, or the first error left to right. `used`
// receives the position of every entity a term belongs to.
Result<std::string> tla_temporal_formula(const TemporalExpr& expr, const TemporalColumns& columns,
                                         std::vector<size_t>* used = nullptr);

// "\A {binder} \in {id_set}: ({formula})" in the multi-instance form, else
// the formula itself; of an entity some use case creates, of the instances
// made: "made => (formula)".
std::string tla_forall_instances(bool multi_instance, const TlaEntity& entity, const std::string& formula);

// Whether the model has an eventually or leads_to: TLC then checks runs,
// under weak fairness.
bool tla_checks_runs(const Model& model);

// Whether the entity's instance named by `binder` (its own binder where
// none is given) exists, after the step where `primed`; none for an entity
// nothing creates or deletes, whose instances exist for good.
std::optional<std::string> tla_made_term(const TlaEntity& entity, bool multi_instance, std::string_view binder = {},
                                         bool primed = false);

// The (qualifier, column) pairs of the properties' qualified columns: per
// atom the left side, then the right side.
std::vector<std::pair<std::string, std::string>> temporal_qualified_refs(
    const std::vector<TemporalProperty>& properties);
// The same of one property, its bare columns too (with no qualifier).
std::vector<std::pair<std::string, std::string>> temporal_column_refs(const TemporalProperty& property);

// One TlaProperty per property that translates, in declaration order; a
// duplicate name or an untranslatable property becomes a fatal warning.
// `deletable` tells, per exported entity, whether some use case deletes it
// (a property then asks of a row only while it exists);
// `unseen` says, if there is one, what the model can change for ever that
// the module holds no value of (tla_unseen_change).
// `renewing` are the steps that delete a row and make a new one in its slot
// at once (`TlaAction::renews`): a property over runs tells the new row from
// the one deleted there too.
// `predicates` and `links`: the model's relate statements and the module's
// relations of rows (with one row each, the flags it holds), by which a
// property over rows of several entities reads related rows.
struct TemporalLimits {
  std::vector<bool> deletable;
  std::optional<TlaUnseenChange> unseen;
  std::vector<const TlaAction*> renewing = {};
  const std::vector<Predicate>* predicates = nullptr;
  const std::vector<TlaLink>* links = nullptr;
  // What the warnings name a property and a relation by: as written
  // (tla_rule_words, tla_relation_text). Always given.
  const Model* model = nullptr;
  const std::vector<SourceFile>* sources = nullptr;
};
// An eventually or leads_to over an entity whose rows are deleted and made
// again is asked of each row from the moment it is made until it is
// deleted: a watch (TlaWatch, appended to `watches`) tells where it still
// waits, and the property says that it is met and that no row is deleted
// while it waits.
std::vector<TlaProperty> tla_temporal_properties(const std::vector<TemporalProperty>& properties,
                                                 const TemporalColumns& columns, const std::vector<TlaEntity>& entities,
                                                 const TemporalLimits& limits, bool multi_instance,
                                                 TlaNameTable& names, std::vector<std::string>& warnings,
                                                 std::vector<TlaWatch>& watches);

}  // namespace trovlet
