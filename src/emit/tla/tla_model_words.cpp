/*
 * Puts rules, warnings and module variables into the words of the model. A rule is quoted from its
 * source text where that is found, and otherwise described by a switch over the rule tables.
 * Warnings are stripped of rule places by walking those same tables, with rule_count giving the
 * bounds. Variable names are looked up among the entities first and the links after, and a name
 * that matches nothing comes back unchanged. The functions share no state: each works from its
 * arguments alone.
 */
#include "emit/tla/tla_model_words.h"

#include <fmt/format.h>

#include "core/query/written_rule.h"
#include "core/state/multi_entity_texts.h"

namespace trovlet {

namespace {

// The literal "..." stands in for the condition, so two forbidden rules on Stay both read
// "forbidden(Stay, ...)".
std::string entity_rule(std::string_view word, const Model& model, EntityKey entity) {
  return fmt::format("{}({}, ...)", word, model.entities.get(entity).id);
}

// The rule's kind and entities, where its text is not known.
std::string model_words(const Model& model, RuleRef rule) {
  // The index is a position within the one table that rule.table names; index 0 is a different
  // rule in each table.
  const size_t i = rule.index;
  switch (rule.table) {
    case RuleTable::Forbidden: return entity_rule("forbidden", model, model.forbidden_rules.at(i).entity);
    case RuleTable::Required: return entity_rule("required", model, model.required_rules.at(i).entity);
    case RuleTable::Invariant: return entity_rule("invariant", model, model.invariant_rules.at(i).entity);
    case RuleTable::Exclusive: return entity_rule("exclusive", model, model.exclusive_rules.at(i).entity);
    case RuleTable::CrossForbidden:
      return fmt::format("forbidden({}, ...)", entity_names_text(model, model.multi_entity_forbidden.at(i).entities));
    case RuleTable::CrossInvariant:
      return fmt::format("invariant({})...", entity_names_text(model, model.multi_entity_invariants.at(i).entities));
    // The target entity comes first and the source last: when(Stay, ...).none(Room, ...) reads
    // "none(Room) from Stay". Any kind other than None reads as "has".
    case RuleTable::Quantifier: {
      const QuantifiedConstraint& constraint = model.quantified_constraints.at(i);
      return fmt::format("{}({}) from {}", constraint.kind == QuantifierKind::None ? "none" : "has",
                         model.entities.get(constraint.to_entity).id, model.entities.get(constraint.from_entity).id);
    }
    case RuleTable::After: return after_assertion_text(model, model.after_assertions.at(i));
    case RuleTable::Property: return fmt::format("property {}", model.temporal_properties.at(i).id);
  }
  return "a rule";
}

// Each case must size the same container that model_words indexes for that table, so that every
// index below the count is valid there.
size_t rule_count(const Model& model, RuleTable table) {
  switch (table) {
    case RuleTable::Forbidden: return model.forbidden_rules.size();
    case RuleTable::Required: return model.required_rules.size();
    case RuleTable::Invariant: return model.invariant_rules.size();
    case RuleTable::Exclusive: return model.exclusive_rules.size();
    case RuleTable::CrossForbidden: return model.multi_entity_forbidden.size();
    case RuleTable::CrossInvariant: return model.multi_entity_invariants.size();
    case RuleTable::Quantifier: return model.quantified_constraints.size();
    case RuleTable::After: return model.after_assertions.size();
    case RuleTable::Property: return model.temporal_properties.size();
  }
  return 0;
}

}  // namespace

// Falls back in two cases: when there are no sources at all, and when the sources do not yield
// this rule's text.
std::string tla_rule_words(const Model& model, const std::vector<SourceFile>* sources, RuleRef rule) {
  if (sources)
    if (std::optional<std::string> written = written_rule_text(model, *sources, rule)) return std::move(*written);
  return model_words(model, rule);
}

std::vector<std::string> tla_warnings_in_module(const Model& model, const std::vector<SourceFile>* sources,
                                                std::vector<std::string> warnings) {
  // Places are found only through the sources, and with no warnings the walk over all rules would
  // be wasted.
  if (!sources || warnings.empty()) return warnings;
  std::vector<std::string> places;
  // The cast needs the RuleTable values to run from 0 to kRuleTableCount - 1 without gaps.
  for (size_t t = 0; t < kRuleTableCount; ++t) {
    const RuleTable table = static_cast<RuleTable>(t);
    for (size_t i = 0, n = rule_count(model, table); i < n; ++i)
      if (std::optional<std::string> place =
              written_rule_place(model, *sources, RuleRef{table, static_cast<uint32_t>(i)}))
        places.push_back(std::move(*place));
  }
  // Erases every occurrence, so a warning that names a rule twice loses both places. Each pass
  // shortens the text, which ends the loop as long as no place is empty.
  for (std::string& warning : warnings)
    for (const std::string& place : places)
      for (size_t at; (at = warning.find(place)) != std::string::npos;) warning.erase(at, place.size());
  return warnings;
}

std::string tla_column_words(const TlaEntity& entity, const TlaVariable& variable) {
  // The prefix is six characters long, which is what substr(6) drops: "__cmp:total>5" in Order
  // becomes "`total>5` of Order".
  if (variable.column.starts_with("__cmp:"))
    return fmt::format("`{}` of {}", std::string_view(variable.column).substr(6), entity.entity_id);
  return fmt::format("{}.{}", entity.entity_id, variable.column);
}

// Compares the module's name for the variable, such as "Order_status", not its column "status".
std::string tla_column_words(const TlaEntity& entity, std::string_view name) {
  for (const TlaVariable& variable : entity.variables)
    if (variable.name == name) return tla_column_words(entity, variable);
  return std::string(name);
}

std::string tla_variable_words(const std::vector<TlaEntity>& entities, const std::vector<TlaLink>& links,
                               std::string_view name) {
  for (const TlaEntity& entity : entities) {
    // Tested before the variables, because the made variable can be listed among them too and
    // would then be worded as a plain column.
    if (entity.made == name) return fmt::format("which rows of {} are made", entity.entity_id);
    if (entity.renewal_flag == name) return fmt::format("which rows of {} are made again", entity.entity_id);
    for (const TlaVariable& variable : entity.variables)
      if (variable.name == name) return tla_column_words(entity, variable);
  }
  for (const TlaLink& link : links) {
    if (link.variable != name) continue;
    switch (link.kind) {
      case TlaLinkKind::Owner: return fmt::format("which row of {} a row of {} belongs to", link.owner, link.member);
      case TlaLinkKind::Partner:
        return fmt::format("which row of {} a row of {} is the partner of", link.owner, link.member);
      case TlaLinkKind::Related:
        return fmt::format("which rows of {} a row of {} is related to", link.owner, link.member);
      // Names the member first, as this kind answers yes or no for a pair of rows, while the
      // others tell which rows of the owner a member's row goes with.
      case TlaLinkKind::Belongs:
        return fmt::format("whether the row of {} belongs to the row of {}", link.member, link.owner);
    }
  }
  return std::string(name);
}

}  // namespace trovlet
