#include "core/state/entity_axes.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "core/check/comparison.h"

namespace trovlet {

namespace {

using Comparisons = std::vector<ComparisonProposition>;

// The comparisons of the entity's rules, rule table by rule table, each
// handed to `visit` with the usage it has there.
template <class Visit>
void for_each_rule_comparison(const StateContext& context, EntityKey entity, Visit&& visit) {
  const Model& model = context.model;
  const StateIndex& index = context.index;
  for (uint32_t p : positions_in(index.forbidden_rules, entity))
    visit(model.forbidden_rules[p].condition.comparisons, 0);
  for (uint32_t p : positions_in(index.invariant_rules, entity)) {
    visit(model.invariant_rules[p].when_comparisons, 1);
    visit(model.invariant_rules[p].then_comparisons, 2);
  }
  for (uint32_t p : positions_in(index.required_rules, entity)) visit(model.required_rules[p].condition.comparisons, 3);
  for (uint32_t p : positions_in(index.exclusive_rules, entity))
    visit(model.exclusive_rules[p].condition.comparisons, 4);
}

struct Usage {
  const char* usage;
  const char* reason;
};
constexpr Usage kUsages[] = {
    {"forbidden", "the forbidden condition is never triggered because the comparison remains false"},
    {"invariant.when", "the invariant guard never holds because the comparison remains false"},
    {"invariant.then", "the invariant requirement is always violated whenever its guard holds"},
    {"required", "the required condition is violated in every reachable pattern"},
    {"exclusive", "the comparison never contributes to an exclusivity violation because it remains false"},
};

std::optional<AxisDomain> column_domain(const ColumnDef& column) {
  switch (column.column_type.kind) {
    case ColumnTypeKind::Bool: return AxisDomain{AxisDomainKind::Bool, {}, std::nullopt, {}};
    case ColumnTypeKind::Enum: return AxisDomain{AxisDomainKind::Enum, column.column_type.variants, std::nullopt, {}};
    default:
      if (column.is_nullable) return AxisDomain{AxisDomainKind::Nullable, {}, std::nullopt, {}};
      return std::nullopt;
  }
}

}  // namespace

std::vector<StateAxis> entity_axes(const StateContext& context, EntityKey entity,
                                   std::vector<StateFinding>& findings) {
  const Model& model = context.model;
  const std::span<const uint32_t> effects = positions_in(context.index.comparison_effects, entity);

  // Every comparison the rules read, with its usage and key text, in
  // rule-table order.
  struct Used {
    const ComparisonProposition* proposition;
    int usage;
    std::string key;
  };
  std::vector<Used> used;
  for_each_rule_comparison(context, entity, [&](const Comparisons& list, int usage) {
    for (const ComparisonProposition& p : list) used.push_back(Used{&p, usage, comparison_key_text(p)});
  });
  std::vector<std::string> effect_keys;
  effect_keys.reserve(effects.size());
  for (uint32_t p : effects) effect_keys.push_back(comparison_key_text(model.comparison_effects[p].proposition));

  // The axis keys: those of the rules, then those of the effects, each once.
  std::vector<std::string_view> keys;
  std::unordered_set<std::string_view> seen;
  for (const Used& u : used)
    if (seen.insert(u.key).second) keys.push_back(u.key);
  for (const std::string& key : effect_keys)
    if (seen.insert(key).second) keys.push_back(key);

  // A comparison no effect drives stays false: say what that does to each
  // usage, once per comparison text and usage.
  const std::unordered_set<std::string_view> driven(effect_keys.begin(), effect_keys.end());
  std::unordered_set<std::string> reported;
  for (const Used& u : used) {
    if (driven.count(u.key) || !reported.insert(u.key + char('0' + u.usage)).second) continue;
    findings.push_back(
        finding::undriven_comparison(comparison_text(*u.proposition), kUsages[u.usage].usage, kUsages[u.usage].reason));
  }

  std::vector<StateAxis> axes;
  std::unordered_set<std::string_view> columns;
  for (const ColumnDef& column : model.entities.get(entity).columns) {
    std::optional<AxisDomain> domain = column_domain(column);
    // A repeated column is an error of the model; its first declaration stands.
    if (domain && columns.insert(column.name).second) axes.push_back(StateAxis{column.name, std::move(*domain)});
  }
  for (std::string_view key : keys)
    axes.push_back(StateAxis{"__cmp:" + std::string(key), AxisDomain{AxisDomainKind::Comparison, {}, std::nullopt,
                                                                      std::string(key)}});
  return axes;
}

}  // namespace trovlet
