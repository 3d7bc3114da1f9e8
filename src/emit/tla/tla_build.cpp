#include "emit/tla/tla_build.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/state/transition_steps.h"
#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_after.h"
#include "emit/tla/tla_beyond.h"
#include "emit/tla/tla_spent.h"
#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_changes.h"
#include "emit/tla/tla_compare.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_entity.h"
#include "emit/tla/tla_int_range.h"
#include "emit/tla/tla_null_starts.h"
#include "emit/tla/tla_relations.h"
#include "emit/tla/tla_steps.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_warnings.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

bool is_numeric(const ColumnDef* column) {
  return column && type_category(column->column_type) == TypeCategory::Numeric;
}

// A comparison of one entity's columns, in a rule or an effect: the
// columns the module holds as integers for it, and whether it is written
// directly over the entity's variables.
void record_comparison(const Model& model, IntegerAxes& axes, EntityKey key, const ComparisonProposition& comparison) {
  const TlaComparisonForm form = tla_comparison_form(model.entities.get(key), comparison);
  if (form == TlaComparisonForm::Proposition) return;
  axes.comparisons.emplace(key, comparison_key_text(comparison));
  if (form == TlaComparisonForm::Enums)
    for (std::string& column : tla_compared_columns(comparison)) axes.record_enum(key, std::move(column));
  if (form != TlaComparisonForm::Integers) return;
  for (std::string& column : tla_compared_columns(comparison)) axes.record_column(key, std::move(column));
  if (std::holds_alternative<ComparisonRhs::Now>(comparison.rhs.value)) axes.uses_clock = true;
}

// A column a formula holds to a value: the module holds a numeric one's
// numbers, and an Enum's variants.
void record_value(const Model& model, IntegerAxes& axes, EntityKey key, const std::string& column,
                  const EffectValue& value) {
  const ColumnDef* found = find_column(model.entities.get(key), column);
  if (std::holds_alternative<EffectValue::Int>(value.value) && is_numeric(found)) axes.record_column(key, column);
  if (found && found->column_type.kind == ColumnTypeKind::Enum) axes.record_enum(key, column);
}

void record_value_atoms(const Model& model, IntegerAxes& axes, EntityKey key, const std::vector<ValueAtom>& atoms) {
  for (const ValueAtom& atom : atoms) record_value(model, axes, key, atom.column, atom.value);
}

// The columns a cross-entity atom compares as integers. Those atoms are
// always written over the variables themselves.
void record_cross_atoms(const Model& model, IntegerAxes& axes, const std::vector<ConditionAtom>& atoms) {
  for (const ConditionAtom& atom : atoms) {
    const auto* compare = std::get_if<ConditionAtom::Compare>(&atom.atom);
    if (const auto* value = std::get_if<ConditionAtom::Value>(&atom.atom))
      record_value(model, axes, value->entity, value->column, value->value);
    if (!compare) continue;
    const ColumnDef* left = find_column(model.entities.get(compare->entity), compare->column);
    if (!left) continue;
    const auto* column = std::get_if<QualifiedRhs::Column>(&compare->rhs.value);
    const ColumnDef* right = column ? find_column(model.entities.get(column->entity), column->column) : nullptr;
    if (column && !right) continue;
    if (tla_comparison_form(*left, right) == TlaComparisonForm::Enums) {
      axes.record_enum(compare->entity, compare->column);
      axes.record_enum(column->entity, column->column);
      continue;
    }
    if (tla_comparison_form(*left, right) != TlaComparisonForm::Integers) continue;
    axes.record_column(compare->entity, compare->column);
    if (column) axes.record_column(column->entity, column->column);
    if (std::holds_alternative<QualifiedRhs::Now>(compare->rhs.value)) axes.uses_clock = true;
  }
}

// The binder of each entity: its initial in lower case, or, once an earlier
// entity has that one, its whole id in lower case; made unique.
std::unordered_map<EntityKey, std::string> instance_binders(const Model& model,
                                                            const std::vector<EntityLifecycle>& lifecycles,
                                                            bool multi_instance, TlaNameTable& names) {
  std::unordered_map<EntityKey, std::string> binders;
  std::unordered_set<std::string> initials;
  for (const EntityLifecycle& lifecycle : lifecycles) {
    const std::string& id = model.entities.get(lifecycle.entity).id;
    std::string candidate = id.empty() ? "e" : std::string(1, ascii_lower(id.front()));
    // The assignments of integer axes bind "v" inside an entity's quantifier.
    if (!initials.insert(candidate).second || candidate == "v") candidate = sanitize_tla_ident(ascii_lowered(id));
    // Only the multi-instance form binds them; there they must be unique and
    // clear of every defined name.
    binders.emplace(lifecycle.entity, multi_instance ? names.claim_binder(candidate) : candidate);
  }
  names.close_binders();
  return binders;
}

// Which rows of two exported entities are related, per relation between
// them: an owner function for 1:N and N:1, one per member and owner; a
// partner function for 1:1, on the first entity's side, as its foreign key
// would be of an N:1; a set of related rows for N:M, on the second entity's
// side. The first relation of each pair wins. A member related to
// several entities has a function for each; the first is named after the
// member alone.
std::vector<TlaLink> owner_links(const Model& model, const std::vector<TlaEntity>& entities, TlaNameTable& names,
                                 std::vector<std::string>& warnings) {
  std::unordered_map<EntityKey, const TlaEntity*> exported;
  for (const TlaEntity& entity : entities) exported.emplace(entity.entity, &entity);
  std::vector<TlaLink> links;
  std::set<std::pair<EntityKey, EntityKey>> pairs;
  std::set<std::pair<EntityKey, TlaLinkKind>> members;
  for (const Predicate& predicate : model.predicates) {
    const std::optional<TlaRelationSides> sides = tla_relation_sides(predicate);
    if (!sides) continue;
    const TlaLinkKind kind = sides->kind;
    const EntityKey member = sides->member, owner = sides->owner;
    auto member_entity = exported.find(member), owner_entity = exported.find(owner);
    // A relation to an entity without state has no instance set to map to.
    if (member_entity == exported.end() || owner_entity == exported.end()) continue;
    if (!pairs.insert(std::minmax(member, owner)).second) continue;
    const std::string& member_id = model.entities.get(member).id;
    const std::string_view suffix = kind == TlaLinkKind::Owner     ? "owner"
                                    : kind == TlaLinkKind::Partner ? "partner"
                                                                   : "related";
    std::string variable = fmt::format("{}_{}", sanitize_tla_ident(member_id), suffix);
    if (!members.insert({member, kind}).second) variable += "_" + sanitize_tla_ident(model.entities.get(owner).id);
    TlaLink link{member_id,         model.entities.get(owner).id, names.claim(variable), member_entity->second->id_set,
                 owner_entity->second->id_set, member,                owner,                 predicate.optional && kind != TlaLinkKind::Related,
                 kind};
    // A row there from the start relates only to rows there from the
    // start: where the other side's rows are all made later, a 1:1 row has
    // no partner (one is taken as a row of either side is made) and a row of
    // an optional relation has no owner. A mandatory owner keeps the row of
    // the other side it names, which it belongs to once that row is made.
    const bool none_at_start = kind == TlaLinkKind::Partner || (kind == TlaLinkKind::Owner && link.optional);
    link.chosen_at_creation = member_entity->second->created || (owner_entity->second->created && none_at_start);
    // A row whose owner is deleted relates to none, and so does a deleted
    // row (also one deleted with a row it belongs to), as one not made yet.
    link.loses_owner =
        (owner_entity->second->deletable || member_entity->second->deletable) && kind != TlaLinkKind::Related;
    if (kind == TlaLinkKind::Partner && !link.optional && link.chosen_at_creation)
      warnings.push_back(
          tla_partner_may_lack(model, predicate, member_id, model.entities.get(owner).id, member == owner));
    if (kind == TlaLinkKind::Partner && !link.chosen_at_creation) {
      // Two rows never share a partner; 0, no partner, they may.
      const std::string& x = member_entity->second->binder;
      const std::string y = names.claim(x + "_2");
      link.distinct = fmt::format("\\A {0}, {1} \\in {2}: ({0} # {1}{3}) => {4}[{0}] # {4}[{1}]", x, y, link.member_ids,
                                  link.optional ? fmt::format(" /\\ {}[{}] # 0", link.variable, x) : "", link.variable);
    }
    links.push_back(std::move(link));
  }
  return links;
}

class CrossDefinitions {
 public:
  CrossDefinitions(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                   const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& beyond_flags)
      : context_(context), links_(links), beyond_flags_(beyond_flags) {
    for (const TlaEntity& entity : entities) exported_.emplace(entity.entity, &entity);
  }

  void add_all(std::vector<TlaDefinition>& out) {
    const Model& model = context_.model;
    for (size_t n = 0; n < model.multi_entity_forbidden.size(); ++n) forbidden(model.multi_entity_forbidden[n], n, out);
    for (size_t n = 0; n < model.multi_entity_invariants.size(); ++n)
      invariant(model.multi_entity_invariants[n], n, out);
    for (size_t n = 0; n < model.quantified_constraints.size(); ++n)
      quantifier(model.quantified_constraints[n], n, out);
  }

 private:
  void forbidden(const MultiEntityForbidden& constraint, size_t n, std::vector<TlaDefinition>& out) {
    const RuleRef rule{RuleTable::CrossForbidden, static_cast<uint32_t>(n)};
    const std::string written = context_.rule_words(rule);
    Result<BinderScope> scope = tla_entity_lookup(constraint.entities, exported_, context_.model);
    if (!scope) return fail("cross_forbidden", written, scope.error());
    Result<std::string> condition = tla_condition_formula(constraint.condition, exported_, *scope, context_.model);
    if (!condition) return fail("cross_forbidden", written, condition.error());
    const std::string name = fmt::format("CrossForbidden_{}", n);
    std::optional<std::string> along = tla_along_binding(constraint.along, *scope, along_context(written));
    const std::string prefix = tla_forall_prefix(*scope);
    const std::optional<std::string> bound = bound_instances(*scope, along);
    std::string body = bound ? fmt::format("{}: ({}) => ~({})", prefix, *bound, *condition)
                             : fmt::format("{}: ~({})", prefix, *condition);
    std::vector<int64_t> literals;
    collect_int_literals(constraint.condition, literals);
    add(name, rule, std::move(body), literals, out);
  }

  void invariant(const MultiEntityInvariant& constraint, size_t n, std::vector<TlaDefinition>& out) {
    const RuleRef rule{RuleTable::CrossInvariant, static_cast<uint32_t>(n)};
    const std::string written = context_.rule_words(rule);
    Result<BinderScope> scope = tla_entity_lookup(constraint.entities, exported_, context_.model);
    if (!scope) return fail("cross_invariant", written, scope.error());
    Result<std::string> when = tla_condition_formula(constraint.when, exported_, *scope, context_.model);
    if (!when) return fail("cross_invariant", written, when.error());
    Result<std::string> then = tla_condition_formula(constraint.then, exported_, *scope, context_.model);
    if (!then) return fail("cross_invariant", written, then.error());
    const std::string name = fmt::format("CrossInvariant_{}", n);
    std::optional<std::string> along = tla_along_binding(constraint.along, *scope, along_context(written));
    const std::string prefix = tla_forall_prefix(*scope);
    const std::string implication = fmt::format("({}) => ({})", *when, *then);
    const std::optional<std::string> bound = bound_instances(*scope, along);
    std::string body = bound ? fmt::format("{}: ({}) => ({})", prefix, *bound, implication)
                             : fmt::format("{}: {}", prefix, implication);
    std::vector<int64_t> literals;
    collect_int_literals(constraint.when, literals);
    collect_int_literals(constraint.then, literals);
    add(name, rule, std::move(body), literals, out);
  }

  void quantifier(const QuantifiedConstraint& constraint, size_t n, std::vector<TlaDefinition>& out) {
    const RuleRef rule{RuleTable::Quantifier, static_cast<uint32_t>(n)};
    const std::string written = context_.rule_words(rule);
    // Every entity a quantifier names is held, with its rows alone where it
    // has no column the module holds (tla_entity_definitions).
    auto anchor = exported_.find(constraint.from_entity);
    auto related = exported_.find(constraint.to_entity);
    if (anchor == exported_.end() || related == exported_.end()) {
      const std::string& missing =
          context_.model.entities.get(anchor == exported_.end() ? constraint.from_entity : constraint.to_entity).id;
      push_tla_fatal(context_.warnings, TlaFatal::CrossUnexported,
                     fmt::format("quantifier not exported: {}: the module holds no rows of {}", written, missing),
                     fmt::format("the rule ranges over the rows of {0} and their relation: give {0} a column the "
                                 "module holds (an Enum, Bool, number, date or nullable column) or a use case that "
                                 "creates it",
                                 missing));
      return;
    }
    const std::string anchor_binder = anchor->second->binder;
    std::string related_binder = related->second->binder;
    BinderScope when_scope{{constraint.from_entity, {anchor->second, anchor_binder}},
                           {constraint.to_entity, {related->second, related_binder}}};
    BinderScope where_scope = when_scope;
    if (constraint.from_entity == constraint.to_entity) {
      // An entity related to itself: the related instance needs a variable
      // of its own, or the inner quantifier would rebind the outer one.
      related_binder = context_.names.claim(anchor_binder + "_2");
      where_scope = {{constraint.to_entity, {related->second, related_binder}}};
    }
    // No `when` (an invariant whose `has` comes first) asks of every row;
    // no `where` (a bare `has(E)` or `none(E)`) counts every related row.
    Result<std::string> when = constraint.when.empty()
                                   ? Result<std::string>(std::string("TRUE"))
                                   : tla_condition_formula(constraint.when, exported_, when_scope, context_.model);
    if (!when) return fail("quantifier", written, when.error());
    std::optional<std::string> where;
    if (!constraint.where.empty()) {
      Result<std::string> formula = tla_condition_formula(constraint.where, exported_, where_scope, context_.model);
      if (!formula) return fail("quantifier", written, formula.error());
      where = std::move(*formula);
    }
    std::string link = "TRUE";
    const TlaLink* found = links_.find(constraint.from_entity, constraint.to_entity);
    if (found && constraint.from_entity == constraint.to_entity) {
      // Of an entity related to itself, a related row is one at either end:
      // the row it belongs to, or one that belongs to it.
      link = fmt::format("({}) \\/ ({})", tla_link_condition(*found, related_binder, anchor_binder),
                         tla_link_condition(*found, anchor_binder, related_binder));
    } else if (found) {
      // The relation is a function of the member side's instance.
      link = found->member_key == constraint.to_entity ? tla_link_condition(*found, related_binder, anchor_binder)
                                                       : tla_link_condition(*found, anchor_binder, related_binder);
    } else {
      // The fixed words of this warning, between the rule as written and
      // what they mean.
      const std::string& from = anchor->second->entity_id;
      const std::string& to = related->second->entity_id;
      context_.warnings.push_back(fmt::format(
          "{0}: quantifier on {1}/{2}: no relate N:1/1:N link; quantifying independently: no relation joins {1} "
          "{3}, so the rule {4} every row of {2}, related or not\n  hint: relate {1} {5}",
          written, from, to, from == to ? "to itself" : fmt::format("and {}", to),
          constraint.kind == QuantifierKind::None ? "asks it of" : "is met by",
          from == to ? "to itself" : fmt::format("and {}", to)));
    }
    const std::string& anchor_set = anchor->second->id_set;
    const std::string& related_set = related->second->id_set;
    // Of the instances made: the anchor's, and the related ones. An anchor
    // row that a related row beyond those held belongs to is asked nothing:
    // the module does not hold that row.
    std::string anchored = *when;
    if (const TlaBeyondFlag* beyond =
            found ? tla_beyond_flag(beyond_flags_, constraint.to_entity, constraint.from_entity, found->variable)
                  : nullptr)
      anchored = fmt::format("~{}[{}] /\\ ({})", beyond->variable, anchor_binder, anchored);
    if (std::optional<std::string> made = tla_made_term(*anchor->second, true, anchor_binder))
      anchored = fmt::format("{} /\\ ({})", *made, anchored);
    if (std::optional<std::string> made = tla_made_term(*related->second, true, related_binder))
      link = fmt::format("{} /\\ ({})", *made, link);
    std::string body;
    if (where) {
      body = constraint.kind == QuantifierKind::None
                 ? fmt::format("\\A {} \\in {}: ({}) => (\\A {} \\in {}: ({}) => ~({}))", anchor_binder,
                               anchor_set, anchored, related_binder, related_set, link, *where)
                 : fmt::format("\\A {} \\in {}: ({}) => (\\E {} \\in {}: ({}) /\\ ({}))", anchor_binder,
                               anchor_set, anchored, related_binder, related_set, link, *where);
    } else {
      body = constraint.kind == QuantifierKind::None
                 ? fmt::format("\\A {} \\in {}: ({}) => (\\A {} \\in {}: ~({}))", anchor_binder, anchor_set,
                               anchored, related_binder, related_set, link)
                 : fmt::format("\\A {} \\in {}: ({}) => (\\E {} \\in {}: {})", anchor_binder, anchor_set,
                               anchored, related_binder, related_set, link);
    }
    std::vector<int64_t> literals;
    collect_int_literals(constraint.when, literals);
    collect_int_literals(constraint.where, literals);
    add(fmt::format("Quantifier_{}", n), rule, std::move(body), literals, out);
    // A `has` or `none` says no relation: the order of the declarations chooses.
    if (found)
      if (std::optional<std::string> warning = tla_relation_read_warning(context_.model, context_.index, *found, written,
                                                                         "declare first the relation it means"))
        context_.warnings.push_back(std::move(*warning));
  }

  AlongContext along_context(std::string_view rule) const {
    return {exported_, links_, context_.index, context_.names, context_.model, context_.warnings, rule};
  }

  // What binds the instances of a cross-entity formula: the instances made,
  // of the entities some use case creates, and the `.along(...)` join;
  // none where nothing does.
  static std::optional<std::string> bound_instances(const BinderScope& scope, const std::optional<std::string>& along) {
    std::vector<std::string> parts;
    for (const auto& [key, scoped] : scope)
      if (std::optional<std::string> made = tla_made_term(*scoped.entity, true, scoped.binder))
        parts.push_back(std::move(*made));
    if (along) parts.push_back(*along);
    if (parts.empty()) return std::nullopt;
    return fmt::format("{}", fmt::join(parts, " /\\ "));
  }

  void fail(std::string_view what, std::string_view rule, const Error& error) {
    push_tla_fatal(context_.warnings, TlaFatal::CrossUnexported,
                   fmt::format("{} not exported: {}: {}", what, rule, error.message()), kTlaConditionHint);
  }

  void add(const std::string& base, RuleRef rule, std::string body, const std::vector<int64_t>& literals,
           std::vector<TlaDefinition>& out) {
    TlaDefinition definition{context_.names.claim(base), std::move(body), rule};
    warn_out_of_range(context_.warnings, context_.rule_words(rule), literals);
    out.push_back(std::move(definition));
  }

  const TlaBuildContext& context_;
  const LinkIndex links_;
  const std::vector<TlaBeyondFlag>& beyond_flags_;
  ExportedEntities exported_;
};

// A rule on an entity that exports no state cannot be checked: the module
// would pass without it, so the export loses a proof obligation.
void warn_skipped_rules(const Model& model, const std::vector<TlaEntity>& entities,
                        std::vector<std::string>& warnings) {
  std::unordered_set<EntityKey> exported;
  for (const TlaEntity& entity : entities) exported.insert(entity.entity);
  auto warn = [&](std::string_view word, EntityKey entity) {
    if (!exported.count(entity))
      push_tla_fatal(warnings, TlaFatal::ConstraintUnexported,
                     fmt::format("{}: {} not exported: the entity has no TLA state", model.entities.get(entity).id,
                                 word),
                     "give the entity a state the module holds: an Enum lifecycle, or the Bool, Enum, number, date "
                     "or nullable columns the rule reads");
  };
  for (const InvariantRule& rule : model.invariant_rules) warn("invariant", rule.entity);
  for (const EntityRule& rule : model.forbidden_rules) warn("forbidden", rule.entity);
  for (const EntityRule& rule : model.required_rules) warn("required", rule.entity);
  for (const EntityRule& rule : model.exclusive_rules) warn("exclusive", rule.entity);
}

}  // namespace

IntegerAxes tla_integer_axes(const Model& model, const std::vector<EntityLifecycle>& lifecycles) {
  IntegerAxes axes;
  std::unordered_set<EntityKey> with_lifecycle;
  for (const EntityLifecycle& lifecycle : lifecycles) with_lifecycle.insert(lifecycle.entity);
  for (const SetEffect& effect : model.set_effects)
    if (with_lifecycle.count(effect.entity) && std::holds_alternative<EffectValue::Int>(effect.value.value))
      axes.record_column(effect.entity, effect.column);
  for (const InvariantRule& rule : model.invariant_rules) {
    record_value_atoms(model, axes, rule.entity, rule.when_atoms);
    record_value_atoms(model, axes, rule.entity, rule.then_atoms);
    for (const ComparisonProposition& c : rule.when_comparisons) record_comparison(model, axes, rule.entity, c);
    for (const ComparisonProposition& c : rule.then_comparisons) record_comparison(model, axes, rule.entity, c);
  }
  for (const auto* table : {&model.forbidden_rules, &model.required_rules, &model.exclusive_rules})
    for (const EntityRule& rule : *table) {
      record_value_atoms(model, axes, rule.entity, rule.condition.atoms);
      for (const ComparisonProposition& c : rule.condition.comparisons)
        record_comparison(model, axes, rule.entity, c);
    }
  // A comparison an effect drives is read from its columns as well: the
  // effect constrains them, and every other write of them moves it too.
  for (const ComparisonEffect& effect : model.comparison_effects)
    if (with_lifecycle.count(effect.entity)) record_comparison(model, axes, effect.entity, effect.proposition);
  for (const MultiEntityForbidden& constraint : model.multi_entity_forbidden)
    record_cross_atoms(model, axes, constraint.condition);
  for (const MultiEntityInvariant& constraint : model.multi_entity_invariants) {
    record_cross_atoms(model, axes, constraint.when);
    record_cross_atoms(model, axes, constraint.then);
  }
  for (const QuantifiedConstraint& constraint : model.quantified_constraints) {
    record_cross_atoms(model, axes, constraint.when);
    record_cross_atoms(model, axes, constraint.where);
  }
  for (const AfterAssertion& assertion : model.after_assertions) record_cross_atoms(model, axes, assertion.condition);
  // A qualifier names the first entity of that id.
  std::unordered_map<std::string_view, EntityKey> first_by_id;
  for (auto [key, entity] : model.entities) first_by_id.emplace(entity.id, key);
  for (const auto& [entity_id, column] : temporal_qualified_refs(model.temporal_properties)) {
    auto found = first_by_id.find(entity_id);
    if (found == first_by_id.end()) continue;
    const ColumnDef* def = find_column(model.entities.get(found->second), column);
    if (is_numeric(def)) axes.record_column(found->second, column);
    if (def && def->column_type.kind == ColumnTypeKind::Enum) axes.record_enum(found->second, column);
  }
  // A date that defaults to now holds the day its row is made: rows made at
  // different times need the clock to tell their dates apart.
  for (const auto& [entity, columns] : axes.columns) {
    if (axes.uses_clock) break;
    const std::vector<EntityAccess> accesses = entity_accesses(model, entity);
    if (std::none_of(accesses.begin(), accesses.end(),
                     [](const EntityAccess& access) { return access.kind == StepKind::Create; }))
      continue;
    for (const std::string& column : columns)
      if (const ColumnDef* def = find_column(model.entities.get(entity), column);
          def && def->default_val && type_category(def->column_type) == TypeCategory::Temporal &&
          equal_ignoring_ascii_case(*def->default_val, "now"))
        axes.uses_clock = true;
  }
  return axes;
}

namespace {

// A use case an event triggers: the state analysis runs it only where what
// the event leaves holds; the module runs it wherever it can run, which
// allows more runs, and says so.
void warn_trigger_guards(const Model& model, const std::vector<TlaEntity>& entities,
                         const std::vector<TlaAction>& steps, std::vector<std::string>& warnings) {
  std::unordered_set<UseCaseKey> stepping;
  for (const TlaEntity& entity : entities)
    for (const TlaAction& action : entity.actions) stepping.insert(action.runs.begin(), action.runs.end());
  for (const TlaAction& step : steps) stepping.insert(step.runs.begin(), step.runs.end());
  for (const Predicate& predicate : model.predicates) {
    if (predicate.kind != EdgeKind::Triggers) continue;
    std::optional<EventKey> event = predicate.subject.as<NodeKind::Event>();
    std::optional<UseCaseKey> usecase = predicate.object.as<NodeKind::UseCase>();
    if (!event || !usecase || !stepping.count(*usecase)) continue;
    warnings.push_back(fmt::format("event {} triggers usecase {}: `states` lets it run only where what {} leaves "
                                   "holds, the module wherever it can run; a counterexample may run it elsewhere",
                                   model.events.get(*event).id, model.usecases.get(*usecase).id,
                                   model.events.get(*event).id));
  }
}

// Of each use case, the entities it updates or deletes rows of and does not
// make, which the model may leave without rows (a use case makes or deletes
// them, or deletes them with a row they belong to): it runs only on such a
// row.
std::map<UseCaseKey, std::vector<EntityKey>> rows_needed(const Model& model, const TlaIndex& index) {
  std::map<UseCaseKey, std::vector<EntityKey>> needs;
  for (auto [entity, record] : model.entities) {
    if (!index.deleted.count(entity) && !index.created.count(entity)) continue;
    const std::vector<EntityAccess> accesses = entity_accesses(model, entity);
    std::set<UseCaseKey> creators;
    for (const EntityAccess& access : accesses)
      if (access.kind == StepKind::Create) creators.insert(access.usecase);
    for (const EntityAccess& access : accesses)
      if (access.kind != StepKind::Create && !creators.count(access.usecase)) {
        std::vector<EntityKey>& list = needs[access.usecase];
        if (list.empty() || list.back() != entity) list.push_back(entity);
      }
  }
  return needs;
}

// A use case that needs a row of an entity (rows_needed) runs only where
// one is. Where an action of it does not ask for one on every way through
// it (it changes nothing of that entity, or works on other entities only,
// or on a way that needs none): where the module holds the entity's made
// flags, the action asks for a made row of it; where it does not, weak
// fairness must not force the action, since that would force runs the
// model does not have, and an eventually the model breaks would hold. A
// warning names each of those.
void ask_for_needed_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         std::vector<TlaAction>& steps) {
  const std::map<UseCaseKey, std::vector<EntityKey>> needs = rows_needed(context.model, context.index);
  if (needs.empty()) return;
  std::unordered_map<EntityKey, const TlaEntity*> held;
  for (const TlaEntity& entity : entities)
    if (entity.made) held.emplace(entity.entity, &entity);
  // The guard that some row of the entity is made.
  std::unordered_map<EntityKey, std::string> made_rows;
  auto some_row = [&](const TlaEntity& entity) -> const std::string& {
    auto [found, added] = made_rows.try_emplace(entity.entity);
    if (!added) return found->second;
    if (!context.multi_instance) {
      found->second = *entity.made;
    } else {
      const std::string row = context.names.claim(entity.binder + "_2");
      found->second = fmt::format("\\E {0} \\in {1}: {2}[{0}]", row, entity.id_set, *entity.made);
    }
    return found->second;
  };
  std::set<std::pair<UseCaseKey, EntityKey>> told;
  auto ask = [&](TlaAction& action) {
    for (UseCaseKey usecase : action.runs) {
      auto found = needs.find(usecase);
      if (found == needs.end()) continue;
      for (EntityKey key : found->second) {
        if (std::find(action.asks.begin(), action.asks.end(), key) != action.asks.end()) continue;
        if (auto entity = held.find(key); entity != held.end()) {
          action.guards.push_back(some_row(*entity->second));
          action.asks.push_back(key);
          continue;
        }
        action.partial = true;
        if (told.emplace(usecase, key).second)
          context.warnings.push_back(fmt::format("usecase {} updates or deletes {}, of which a use case may leave "
                                                 "no row; the module lets it run without one, and weak fairness "
                                                 "never forces it",
                                                 context.model.usecases.get(usecase).id,
                                                 context.model.entities.get(key).id));
      }
    }
  };
  for (TlaEntity& entity : entities)
    for (TlaAction& action : entity.actions) ask(action);
  for (TlaAction& step : steps) ask(step);
}

// Each use case some action is a run of, with the names of its whole step
// and of the part weak fairness may force, and the rows it works on: the
// entities the module holds two rows of that some action of it has a
// binder of which does not only make a row there. A row one use case makes
// is no row it works on; a row it makes where it also works on others of
// the entity (a slot it renews) is. Fairness is per row of each such
// entity apart, not per tuple of rows: a bike whose repair stays possible
// with one mechanic or another is repaired in the end, whichever mechanic
// is free; so a use case working on rows of several entities has one step
// per entity, each named after it and on its row, the others' free. Of an
// entity held in one row, that step is on its one row: the whole step, which
// a use case that works on it beside rows of another entity held in two
// rows has as well, so that it is taken where it stays possible on that
// row with one row of the other or another.
std::vector<TlaFairStep> fair_steps(const Model& model, const TlaModel& tla, TlaNameTable& names) {
  std::set<UseCaseKey> running;
  std::map<UseCaseKey, std::set<std::string>> worked;  // the id sets of the rows each works on
  std::map<UseCaseKey, std::set<std::string>> worked_single;  // of those held in one row
  std::set<std::string> single;
  for (const TlaEntity& entity : tla.entities)
    if (entity.one_row) single.insert(entity.id_set);
  const auto add = [&](const TlaAction& action) {
    running.insert(action.runs.begin(), action.runs.end());
    for (const TlaBinder& binder : action.binders)
      if (!binder.makes_only)
        for (UseCaseKey usecase : action.runs)
          (single.count(binder.id_set) ? worked_single : worked)[usecase].insert(binder.id_set);
  };
  for (const TlaEntity& entity : tla.entities)
    for (const TlaAction& action : entity.actions) add(action);
  for (const TlaAction& step : tla.steps) add(step);
  // One parameter per entity serves every use case: each is bound in its
  // own definition or quantifier.
  std::map<std::string, std::string> parameters;
  std::vector<TlaFairStep> steps;
  for (auto [key, usecase] : model.usecases) {
    if (!running.count(key)) continue;
    const std::string base = "Run_" + sanitize_tla_ident(usecase.id);
    std::vector<const TlaEntity*> rows;
    if (auto found = worked.find(key); found != worked.end())
      for (const TlaEntity& entity : tla.entities)
        if (found->second.count(entity.id_set)) rows.push_back(&entity);
    if (rows.empty()) {
      const std::string name = names.claim(base);
      steps.push_back({key, name, names.claim(name + "_forced")});
      continue;
    }
    for (const TlaEntity* entity : rows) {
      auto [parameter, fresh] = parameters.try_emplace(entity->id_set);
      if (fresh) parameter->second = names.claim(entity->binder + "_row");
      const std::string name = names.claim(rows.size() == 1 ? base : base + "_" + sanitize_tla_ident(entity->entity_id));
      steps.push_back({key, name, names.claim(name + "_forced"), {{entity->entity, entity->id_set, parameter->second}}});
    }
    auto alone = worked_single.find(key);
    if (alone == worked_single.end()) continue;
    std::vector<std::string> ids;
    for (const TlaEntity& entity : tla.entities)
      if (alone->second.count(entity.id_set)) ids.push_back(sanitize_tla_ident(entity.entity_id));
    const std::string name = names.claim(fmt::format("{}_{}", base, fmt::join(ids, "_")));
    steps.push_back({key, name, names.claim(name + "_forced")});
  }
  return steps;
}

// The entities the rules over several entities relate, all of them.
std::unordered_set<EntityKey> related_entities(const Model& model) {
  std::unordered_set<EntityKey> related;
  const auto add_rules = [&](RuleTable table, size_t count) {
    for (uint32_t i = 0; i < count; ++i)
      for (EntityKey key : tla_rule_related_entities(model, {table, i})) related.insert(key);
  };
  add_rules(RuleTable::CrossForbidden, model.multi_entity_forbidden.size());
  add_rules(RuleTable::CrossInvariant, model.multi_entity_invariants.size());
  add_rules(RuleTable::Quantifier, model.quantified_constraints.size());
  return related;
}

// Rows there from the start of two entities a mandatory 1:1 joins are
// partners, each with one no other row has: where one side holds two rows,
// so does the other, or the module would have no state to start in. The
// entities of `two`, and each joined so to one of them.
void add_start_partners(const Model& model, const TlaIndex& index, std::unordered_set<EntityKey>& two) {
  for (bool grew = !two.empty(); grew;) {
    grew = false;
    for (const Predicate& predicate : model.predicates) {
      const std::optional<TlaRelationSides> sides = tla_relation_sides(predicate);
      if (!sides || sides->kind != TlaLinkKind::Partner || predicate.optional || index.created.count(sides->member) ||
          index.created.count(sides->owner))
        continue;
      if (two.count(sides->member) != two.count(sides->owner)) {
        two.insert(sides->member);
        two.insert(sides->owner);
        grew = true;
      }
    }
  }
}

TlaModel build_pass(const Model& model, const TlaIndex& index, const std::vector<EntityLifecycle>& lifecycles,
                    bool include_data_axes, TlaRows rows, const std::set<EntityKey>* two_rows,
                    TlaContradictedAsserts contradicted, const std::vector<SourceFile>* sources,
                    TlaNameTable& names, std::vector<std::string>& warnings) {
  TlaModel tla;
  // Two rows of the entities a check over several entities relates: every
  // rule's own, or those given.
  const bool spans =
      (tla_rules_span_entities(model) || (rows == TlaRows::Related && two_rows && !two_rows->empty())) &&
      rows != TlaRows::One;
  tla.multi_instance = spans || !index.second_row.empty();
  const IntegerAxes axes = tla_integer_axes(model, lifecycles);
  std::unordered_set<EntityKey> related;
  if (rows == TlaRows::Related)
    related = two_rows ? std::unordered_set<EntityKey>(two_rows->begin(), two_rows->end()) : related_entities(model);
  const bool every_row = spans && rows == TlaRows::Every;
  if (tla.multi_instance && !every_row) {
    related.insert(index.second_row.begin(), index.second_row.end());
    add_start_partners(model, index, related);
  }
  TlaBuildContext context{model,    index,   axes,  include_data_axes, tla.multi_instance,
                          every_row, related, names, warnings};
  context.contradicted_asserts = contradicted;
  context.sources = sources;
  // Null of a nullable integer column: a name the module defines.
  for (const auto& [entity, columns] : axes.columns)
    for (const std::string& column : columns)
      if (const ColumnDef* found = find_column(model.entities.get(entity), column);
          found && found->is_nullable && include_data_axes && !context.int_null)
        context.int_null = names.claim("Null");

  const std::unordered_map<EntityKey, std::string> binders =
      instance_binders(model, lifecycles, tla.multi_instance, names);
  for (const EntityLifecycle& lifecycle : lifecycles)
    if (std::optional<TlaEntity> entity = tla_entity_definitions(context, lifecycle, binders.at(lifecycle.entity)))
      tla.entities.push_back(std::move(*entity));
  tla_warn_null_starts(context, tla.entities);
  if (tla.entities.empty() && !model.temporal_properties.empty())
    warnings.push_back("temporal properties declared but no entity lifecycle (status Enum + states) found");
  if (tla.multi_instance) tla.links = owner_links(model, tla.entities, names, warnings);
  tla_free_spent_slots(context, tla.entities, tla.links);
  tla_relate_new_rows(context, tla.entities, tla.links);
  tla_belonging_flags(context, tla.entities, tla.links);
  tla.beyond_flags = tla_beyond_flags(context, tla.entities, tla.links, spans);
  tla_delete_related_rows(context, tla.entities, tla.links, tla.beyond_flags);
  tla_renewal_flags(context, tla.entities);
  tla.steps = tla_usecase_steps(context, tla.entities, tla.links, tla.beyond_flags, tla.notes);
  warn_trigger_guards(model, tla.entities, tla.steps, warnings);
  ask_for_needed_rows(context, tla.entities, tla.steps);
  std::vector<TlaProperty> after_properties =
      tla_after_asserts(context, tla.entities, tla.steps, tla.asserts_asking_nothing);
  if (spans) CrossDefinitions(context, tla.entities, tla.links, tla.beyond_flags).add_all(tla.definitions);
  warn_skipped_rules(model, tla.entities, warnings);

  tla.uses_clock = axes.uses_clock;
  bool int_variables = false;
  for (const TlaEntity& entity : tla.entities)
    for (const TlaVariable& variable : entity.variables) int_variables |= variable.kind == TlaVarKind::Int;
  tla.needs_int_range = axes.has_integer || int_variables || axes.uses_clock;
  tla.extra_int_values = tla_int_range_extras(model, index, axes, tla.entities, tla.clock_top, warnings);
  if (context.int_null) {
    // Below IntRange, or above it where TLC's integers end below.
    const int64_t low = tla.extra_int_values.empty() ? 0 : std::min<int64_t>(0, tla.extra_int_values.front());
    const int64_t high = tla.extra_int_values.empty() ? kTlaIntMax
                                                      : std::max<int64_t>(kTlaIntMax, tla.extra_int_values.back());
    tla.int_null = {*context.int_null, low > kTlcIntMin ? low - 1 : high + 1};
  }

  const TemporalColumns columns = build_temporal_columns(model, tla.entities, tla.multi_instance);
  const std::vector<TlaChange> changes = tla_model_changes(model, index);
  TemporalLimits limits;
  for (const TlaEntity& entity : tla.entities) limits.deletable.push_back(index.deleted.count(entity.entity) != 0);
  limits.unseen = tla_unseen_change(model, changes, tla.entities);
  limits.predicates = &model.predicates;
  limits.links = &tla.links;
  limits.model = &model;
  limits.sources = sources;
  for (const TlaAction& step : tla.steps)
    if (!step.renews.empty()) limits.renewing.push_back(&step);
  tla.properties = tla_temporal_properties(model.temporal_properties, columns, tla.entities, limits,
                                           tla.multi_instance, names, warnings, tla.watches);
  tla.needs_fairness = tla_checks_runs(model);
  if (tla.needs_fairness) tla.fair_steps = fair_steps(model, tla, names);
  for (TlaProperty& property : after_properties) tla.properties.push_back(std::move(property));
  return tla;
}

// Which use cases change each entity: those that work on its rows, move
// them by transitions (as the raisers of their events), or state effects
// on them.
std::unordered_map<EntityKey, std::set<UseCaseKey>> runs_changing(const Model& model, const TlaIndex& index) {
  std::unordered_map<EntityKey, std::set<UseCaseKey>> changing;
  for (auto [entity, record] : model.entities) {
    std::set<UseCaseKey>& touching = changing[entity];
    if (auto accessed = index.accessed_by.find(entity); accessed != index.accessed_by.end())
      touching = accessed->second;
    const EntityStatements& statements = index.statements(entity);
    auto by = [&](NodeId source) {
      if (std::optional<UseCaseKey> usecase = source.as<NodeKind::UseCase>()) touching.insert(*usecase);
      if (std::optional<EventKey> event = source.as<NodeKind::Event>())
        if (auto raisers = index.raisers.find(*event); raisers != index.raisers.end())
          touching.insert(raisers->second.begin(), raisers->second.end());
    };
    for (const StateTransition* transition : statements.transitions) by(NodeId(transition->event));
    for (const SetEffect* effect : statements.set_effects) by(effect->actor);
    for (const ComparisonEffect* effect : statements.comparison_effects) by(effect->actor);
  }
  return changing;
}

// A run that deletes a row of an entity and makes a row that must belong
// to a made row of it runs only where another row of it stays: one row
// each would never let it run. The entities of `held` that need a second
// row for it, and, where the row is deleted through cascades, each entity
// up the cascade, so that the row that stays may belong to one that stays.
std::unordered_set<EntityKey> second_rows(const TlaIndex& index, const std::unordered_set<EntityKey>& held) {
  std::unordered_set<EntityKey> two;
  for (const auto& [usecase, made] : index.makes) {
    const std::set<EntityKey>& direct = index.deletes.at(usecase);
    if (made.empty() || direct.empty()) continue;
    // Each entity the run deletes rows of, and the cascade it goes by.
    std::map<EntityKey, std::optional<size_t>> deleted;
    for (EntityKey entity : direct) deleted.emplace(entity, std::nullopt);
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t c = 0; c < index.cascades.size(); ++c)
        if (deleted.count(index.cascades[c].owner)) grew |= deleted.emplace(index.cascades[c].member, c).second;
    }
    for (EntityKey member : made) {
      auto owners = index.owners_needed.find(member);
      if (!held.count(member) || owners == index.owners_needed.end()) continue;
      for (EntityKey owner : owners->second) {
        if (!held.count(owner) || !deleted.count(owner)) continue;
        for (std::optional<EntityKey> at = owner; at && held.count(*at);) {
          two.insert(*at);
          const std::optional<size_t> through = deleted.at(*at);
          at = through ? std::optional<EntityKey>(index.cascades[*through].owner) : std::nullopt;
        }
      }
    }
  }
  return two;
}

// The lifecycles, and one for each entity without a lifecycle whose
// columns are state the module must hold: one that comparison effects
// change, and one that a rule (of its own or over several entities), a
// quantifier, an after-assertion or a property reads. Its columns keep the values the
// model gives them (as made by its creators), and the rule is checked over
// them instead of refused. An entity a rule reads holds its first Enum
// column, a status-like one first, as its status. An entity whose made
// rows a held one's new rows need is held as well, and so is one whose new
// rows wait so, made by a run that changes a held entity
// (`held_for_guards`).
std::vector<EntityLifecycle> exported_lifecycles(const Model& model, TlaIndex& index,
                                                const std::vector<EntityLifecycle>& lifecycles) {
  std::unordered_set<EntityKey> read, changed;
  auto add = [&](EntityKey entity) { read.insert(entity); };
  // The entities of these records hold those their atoms name.
  for (const MultiEntityForbidden& constraint : model.multi_entity_forbidden)
    for (EntityKey entity : constraint.entities) add(entity);
  for (const MultiEntityInvariant& constraint : model.multi_entity_invariants)
    for (EntityKey entity : constraint.entities) add(entity);
  // A path through an entity the rule does not name reads its rows.
  for (EntityKey entity : index.on_paths) add(entity);
  for (const AfterAssertion& assertion : model.after_assertions)
    for (EntityKey entity : assertion.entities) add(entity);
  for (const InvariantRule& rule : model.invariant_rules) add(rule.entity);
  for (const auto* table : {&model.forbidden_rules, &model.required_rules, &model.exclusive_rules})
    for (const EntityRule& rule : *table) add(rule.entity);
  for (const QuantifiedConstraint& constraint : model.quantified_constraints) {
    add(constraint.from_entity);
    add(constraint.to_entity);
    for_each_atom_entity(constraint.when, add);
    for_each_atom_entity(constraint.where, add);
  }
  std::unordered_map<std::string_view, std::vector<EntityKey>> by_id;
  for (auto [key, entity] : model.entities) by_id[entity.id].push_back(key);
  for (const auto& [entity_id, column] : temporal_qualified_refs(model.temporal_properties)) {
    auto found = by_id.find(entity_id);
    if (found != by_id.end())
      for (EntityKey entity : found->second) add(entity);
  }
  for (const ComparisonEffect& effect : model.comparison_effects) changed.insert(effect.entity);
  // A deleted row others are deleted with: its deletion is their step.
  for (const TlaCascade& cascade : index.cascades)
    if (index.deleted.count(cascade.owner)) changed.insert(cascade.owner);
  // Rows some use case makes and another deletes, for ever: the module sees
  // those steps where it checks runs.
  if (tla_checks_runs(model))
    for (auto [key, entity] : model.entities) {
      bool created = false, deleted = false;
      for (const EntityAccess& access : entity_accesses(model, key)) {
        created |= access.kind == StepKind::Create;
        deleted |= access.kind == StepKind::Delete;
      }
      if (created && deleted) changed.insert(key);
    }
  // A new row of a held entity waits for a made row of each entity it must
  // belong to: those rows are held too, where use cases make or delete them
  // (else they are all there from the start), and so on for their own. A
  // run that changes a held entity and makes a row that waits so happens
  // only where that row can be made: its entity is held as well.
  auto may_lack = [&](EntityKey entity) { return index.created.count(entity) || index.deleted.count(entity); };
  auto waits = [&](EntityKey member) {
    auto owners = index.owners_needed.find(member);
    return index.created.count(member) && owners != index.owners_needed.end() &&
           std::any_of(owners->second.begin(), owners->second.end(), may_lack);
  };
  const std::unordered_map<EntityKey, std::set<UseCaseKey>> changing = runs_changing(model, index);
  std::vector<EntityKey> waiting;
  for (const EntityLifecycle& lifecycle : lifecycles) waiting.push_back(lifecycle.entity);
  waiting.insert(waiting.end(), read.begin(), read.end());
  waiting.insert(waiting.end(), changed.begin(), changed.end());
  std::unordered_set<EntityKey> held(waiting.begin(), waiting.end());
  auto hold = [&](EntityKey entity) {
    if (!held.insert(entity).second) return;
    index.held_for_guards.insert(entity);
    changed.insert(entity);
    waiting.push_back(entity);
  };
  // Where the model checks runs, a run that changes a held entity and
  // needs a row of another that may have none is possible only where one
  // is: that entity's made flags are held too, so that weak fairness forces
  // the run where it is possible and not elsewhere.
  const std::map<UseCaseKey, std::vector<EntityKey>> needs =
      tla_checks_runs(model) ? rows_needed(model, index) : std::map<UseCaseKey, std::vector<EntityKey>>{};
  while (!waiting.empty()) {
    const EntityKey entity = waiting.back();
    waiting.pop_back();
    if (waits(entity))
      for (EntityKey owner : index.owners_needed.at(entity))
        if (may_lack(owner)) hold(owner);
    auto touching = changing.find(entity);
    if (touching == changing.end()) continue;
    for (UseCaseKey usecase : touching->second) {
      for (EntityKey made : index.makes.at(usecase))
        if (waits(made)) hold(made);
      if (auto needed = needs.find(usecase); needed != needs.end())
        for (EntityKey row : needed->second) hold(row);
    }
  }
  index.second_row = second_rows(index, held);
  for (const EntityLifecycle& lifecycle : lifecycles) {
    read.erase(lifecycle.entity);
    changed.erase(lifecycle.entity);
  }
  if (read.empty() && changed.empty()) return lifecycles;
  std::vector<EntityLifecycle> all = lifecycles;
  for (auto [key, entity] : model.entities) {
    if (!read.count(key) && !changed.count(key)) continue;
    EntityLifecycle plain;
    plain.entity = key;
    for (bool status_like : {true, false}) {
      if (!read.count(key)) break;  // comparison effects alone: no status
      for (const ColumnDef& column : entity.columns)
        if (column.column_type.kind == ColumnTypeKind::Enum && (!status_like || is_status_like(column.name))) {
          plain.column = column.name;
          break;
        }
      if (!plain.column.empty()) break;
    }
    all.push_back(std::move(plain));
  }
  std::stable_sort(all.begin(), all.end(), [&](const EntityLifecycle& a, const EntityLifecycle& b) {
    return model.entities.get(a.entity).id < model.entities.get(b.entity).id;
  });
  return all;
}

}  // namespace

std::set<EntityKey> tla_rule_entities(const Model& model, RuleRef rule) {
  std::set<EntityKey> related;
  const auto add = [&](EntityKey entity) { related.insert(entity); };
  const auto add_along = [&](const std::optional<std::vector<EntityKey>>& along) {
    if (along) related.insert(along->begin(), along->end());
  };
  switch (rule.table) {
    case RuleTable::CrossForbidden: {
      const MultiEntityForbidden& constraint = model.multi_entity_forbidden[rule.index];
      related.insert(constraint.entities.begin(), constraint.entities.end());
      for_each_atom_entity(constraint.condition, add);
      add_along(constraint.along);
      break;
    }
    case RuleTable::CrossInvariant: {
      const MultiEntityInvariant& constraint = model.multi_entity_invariants[rule.index];
      related.insert(constraint.entities.begin(), constraint.entities.end());
      for_each_atom_entity(constraint.when, add);
      for_each_atom_entity(constraint.then, add);
      add_along(constraint.along);
      break;
    }
    case RuleTable::Quantifier: {
      const QuantifiedConstraint& constraint = model.quantified_constraints[rule.index];
      add(constraint.from_entity);
      add(constraint.to_entity);
      for_each_atom_entity(constraint.when, add);
      for_each_atom_entity(constraint.where, add);
      break;
    }
    // A property over several entities asks of tuples of their rows
    // (related rows, where a relation joins them), as a rule over several
    // entities does: those it names. A property of one entity is read with
    // one row of each.
    case RuleTable::Property: {
      const PropertyFormula& formula = model.temporal_properties[rule.index].formula;
      const auto add_named = [&](const TemporalExpr& expr) {
        for (const TemporalExpr::Node& node : expr.nodes)
          if (const auto* atom = std::get_if<TemporalExpr::Atom>(&node))
            for (auto [key, entity] : model.entities)
              if (atom->atom.entity ? entity.id == *atom->atom.entity
                                    : find_column(entity, atom->atom.column) != nullptr)
                add(key);
      };
      if (const auto* leads_to = std::get_if<PropertyFormula::LeadsTo>(&formula.formula)) {
        add_named(leads_to->antecedent);
        add_named(leads_to->consequent);
      } else if (const auto* always = std::get_if<PropertyFormula::Always>(&formula.formula)) {
        add_named(always->expr);
      } else {
        add_named(std::get<PropertyFormula::Eventually>(formula.formula).expr);
      }
      break;
    }
    case RuleTable::Forbidden: add(model.forbidden_rules[rule.index].entity); break;
    case RuleTable::Required: add(model.required_rules[rule.index].entity); break;
    case RuleTable::Invariant: add(model.invariant_rules[rule.index].entity); break;
    case RuleTable::Exclusive: add(model.exclusive_rules[rule.index].entity); break;
    case RuleTable::After: {
      const AfterAssertion& assertion = model.after_assertions[rule.index];
      related.insert(assertion.entities.begin(), assertion.entities.end());
      for_each_atom_entity(assertion.condition, add);
      break;
    }
  }
  return related;
}

std::set<EntityKey> tla_rule_related_entities(const Model& model, RuleRef rule) {
  switch (rule.table) {
    case RuleTable::CrossForbidden:
    case RuleTable::CrossInvariant:
    case RuleTable::Quantifier: return tla_rule_entities(model, rule);
    // A property of one entity is read with one row of each.
    case RuleTable::Property: {
      std::set<EntityKey> named = tla_rule_entities(model, rule);
      if (named.size() < 2) named.clear();
      return named;
    }
    case RuleTable::Forbidden:
    case RuleTable::Required:
    case RuleTable::Invariant:
    case RuleTable::Exclusive:
    case RuleTable::After:
      break;
  }
  return {};
}

std::set<EntityKey> tla_entities_checks_read(const Model& model) {
  std::set<EntityKey> read;
  const auto add_table = [&](RuleTable table, size_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const std::set<EntityKey> entities = tla_rule_entities(model, {table, i});
      read.insert(entities.begin(), entities.end());
    }
  };
  add_table(RuleTable::Forbidden, model.forbidden_rules.size());
  add_table(RuleTable::Required, model.required_rules.size());
  add_table(RuleTable::Invariant, model.invariant_rules.size());
  add_table(RuleTable::Exclusive, model.exclusive_rules.size());
  add_table(RuleTable::CrossForbidden, model.multi_entity_forbidden.size());
  add_table(RuleTable::CrossInvariant, model.multi_entity_invariants.size());
  add_table(RuleTable::Quantifier, model.quantified_constraints.size());
  add_table(RuleTable::After, model.after_assertions.size());
  add_table(RuleTable::Property, model.temporal_properties.size());
  return read;
}


bool tla_checks_span_entities(const Model& model) {
  if (tla_rules_span_entities(model)) return true;
  for (uint32_t i = 0; i < model.temporal_properties.size(); ++i)
    if (!tla_rule_related_entities(model, {RuleTable::Property, i}).empty()) return true;
  return false;
}

bool tla_rules_span_entities(const Model& model) {
  return !model.multi_entity_forbidden.empty() || !model.multi_entity_invariants.empty() ||
         !model.quantified_constraints.empty();
}

TlaModel build_tla_model(const Model& model, const std::vector<EntityLifecycle>& given, bool include_data_axes,
                         std::vector<std::string>& warnings, TlaRows rows, const std::set<EntityKey>* two_rows,
                         TlaContradictedAsserts contradicted, const std::vector<SourceFile>* sources) {
  TlaIndex index = build_tla_index(model);
  const std::vector<EntityLifecycle> lifecycles = exported_lifecycles(model, index, given);
  std::vector<std::string> first_warnings;
  TlaNameTable first_names;
  TlaModel first = build_pass(model, index, lifecycles, include_data_axes, rows, two_rows, contradicted, sources,
                              first_names, first_warnings);
  if (!first_names.renamed()) {
    warnings.insert(warnings.end(), std::make_move_iterator(first_warnings.begin()),
                    std::make_move_iterator(first_warnings.end()));
    return first;
  }
  // Some name had to give way: build again, and let a renamed item take no
  // name another item asks for, so that each name TLC reports is that of
  // the item the user gave it.
  TlaNameTable names;
  names.keep_for_their_own(first_names.requested());
  return build_pass(model, index, lifecycles, include_data_axes, rows, two_rows, contradicted, sources, names,
                    warnings);
}

}  // namespace trovlet
