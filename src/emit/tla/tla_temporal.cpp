#include "emit/tla/tla_temporal.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_conditions.h"
#include "emit/tla/tla_model_words.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

Result<const TemporalTerm*> resolve_column(const TemporalColumns& columns, const std::optional<std::string>& qualifier,
                                           const std::string& column) {
  if (qualifier) {
    if (columns.shared_ids.count(*qualifier))
      return Error(fmt::format("ambiguous entity `{}` in temporal property: entities of several modules have that id",
                               *qualifier));
    std::string key = *qualifier + "." + column;
    auto found = columns.by_key.find(key);
    if (found == columns.by_key.end()) return Error(fmt::format("unresolved column `{}` in temporal property", key));
    return &found->second;
  }
  auto found = columns.by_key.find(column);
  if (found != columns.by_key.end()) return &found->second;
  auto count = columns.column_count.find(column);
  if (count != columns.column_count.end() && count->second > 1)
    return Error(fmt::format("ambiguous column `{}` in temporal property; qualify with Entity.column", column));
  return Error(fmt::format("unresolved column `{}` in temporal property", column));
}

Result<std::string> atom_text(const TemporalAtom& atom, const TemporalColumns& columns, std::vector<size_t>* used) {
  Result<const TemporalTerm*> left = resolve_column(columns, atom.entity, atom.column);
  if (!left) return std::move(left).error();
  if (used) used->push_back((*left)->entity);
  const TlaTerm& term = (*left)->term;
  if (const auto* value = std::get_if<TemporalRhs::Value>(&atom.rhs.value)) {
    std::optional<std::string> text = tla_value_atom(term, value->value);
    if (!text) return tla_wrong_axis(atom.column);
    // `!=` with a value: the value is not held. Each atom is one equality or
    // inequality of the term.
    if (atom.op == CmpOp::Ne) {
      if (*text == "TRUE" || *text == "FALSE")
        *text = *text == "TRUE" ? "FALSE" : "TRUE";
      else
        (*text)[term.text.size() + 1] = (*text)[term.text.size() + 1] == '=' ? '#' : '=';
    }
    return std::move(*text);
  }
  if (const auto* integer = std::get_if<TemporalRhs::Int>(&atom.rhs.value)) {
    if (term.kind != TlaVarKind::Int) return tla_wrong_axis(atom.column);
    return tla_compare_text(term, atom.op, std::to_string(integer->value));
  }
  const auto& column = std::get<TemporalRhs::Column>(atom.rhs.value);
  Result<const TemporalTerm*> right = resolve_column(columns, column.entity, column.column);
  if (!right) return std::move(right).error();
  if (used) used->push_back((*right)->entity);
  std::optional<std::string> text = tla_compare_terms(term, atom.op, (*right)->term);
  if (!text) return tla_wrong_axis(atom.column);
  return std::move(*text);
}

// The expressions of one formula: one, or the two sides of leads_to.
std::vector<const TemporalExpr*> formula_exprs(const PropertyFormula& formula) {
  if (const auto* always = std::get_if<PropertyFormula::Always>(&formula.formula)) return {&always->expr};
  if (const auto* eventually = std::get_if<PropertyFormula::Eventually>(&formula.formula)) return {&eventually->expr};
  const auto& leads_to = std::get<PropertyFormula::LeadsTo>(formula.formula);
  return {&leads_to.antecedent, &leads_to.consequent};
}

using EntitiesById = std::unordered_map<std::string_view, std::vector<size_t>>;

// The exported entities a property quantifies over, in entity order: those
// a left-hand column names, and all of them for an unqualified one.
std::vector<size_t> mentioned_entities(const PropertyFormula& formula, const EntitiesById& by_id, size_t count) {
  std::vector<bool> mentioned(count, false);
  bool all = false;
  for (const TemporalExpr* expr : formula_exprs(formula))
    for (const TemporalExpr::Node& node : expr->nodes) {
      const auto* atom = std::get_if<TemporalExpr::Atom>(&node);
      if (!atom) continue;
      if (!atom->atom.entity) {
        all = true;
        continue;
      }
      auto found = by_id.find(*atom->atom.entity);
      if (found != by_id.end())
        for (size_t i : found->second) mentioned[i] = true;
    }
  std::vector<size_t> out;
  for (size_t i = 0; i < count; ++i)
    if (all || mentioned[i]) out.push_back(i);
  return out;
}

void collect_literals(const PropertyFormula& formula, std::vector<int64_t>& out) {
  for (const TemporalExpr* expr : formula_exprs(formula))
    for (const TemporalExpr::Node& node : expr->nodes)
      if (const auto* atom = std::get_if<TemporalExpr::Atom>(&node))
        if (const auto* integer = std::get_if<TemporalRhs::Int>(&atom->atom.rhs.value)) out.push_back(integer->value);
}

// The relate statements that join each pair of distinct entities, by the
// pair (the lesser key first), in statement order.
using Joins = std::map<std::pair<EntityKey, EntityKey>, std::vector<const Predicate*>>;

Joins relations_joining(const std::vector<Predicate>* predicates) {
  Joins joins;
  if (!predicates) return joins;
  for (const Predicate& predicate : *predicates) {
    if (!is_relate_kind(predicate.kind)) continue;
    const std::optional<EntityKey> a = predicate.subject.as<NodeKind::Entity>();
    const std::optional<EntityKey> b = predicate.object.as<NodeKind::Entity>();
    if (!a || !b || *a == *b) continue;
    joins[std::minmax(*a, *b)].push_back(&predicate);
  }
  return joins;
}

// Of a property over rows of several entities (`used`): that
// its rows are related, for each pair of those entities one relation joins
// (any kind), as the relation is held in each state; with one row each, the
// flag of an optional relation the module holds (a mandatory one holds
// wherever both rows are made). A pair no relation joins, or several, is
// read over every pair of rows, and a warning says so, unless single
// relations join it through the other entities the property reads.
std::vector<std::string> related_rows(std::string_view written, const std::vector<size_t>& used,
                                      const std::vector<TlaEntity>& entities, const Joins& joins,
                                      const TemporalLimits& limits, bool multi_instance,
                                      std::vector<std::string>& warnings) {
  std::vector<std::string> conditions;
  if (used.size() < 2) return conditions;
  static const std::vector<TlaLink> kNone;
  const LinkIndex index(limits.links ? *limits.links : kNone);
  // The entities single relations join, as groups (each its first member).
  std::vector<size_t> group(used.size());
  for (size_t k = 0; k < used.size(); ++k) group[k] = k;
  const auto root = [&](size_t k) {
    while (group[k] != k) k = group[k];
    return k;
  };
  struct Loose {
    size_t a, b;
    const std::vector<const Predicate*>* relations;
  };
  std::vector<Loose> loose;
  for (size_t x = 0; x < used.size(); ++x)
    for (size_t y = x + 1; y < used.size(); ++y) {
      const TlaEntity& a = entities[used[x]];
      const TlaEntity& b = entities[used[y]];
      auto found = joins.find(std::minmax(a.entity, b.entity));
      if (found == joins.end() || found->second.size() != 1) {
        loose.push_back({x, y, found == joins.end() ? nullptr : &found->second});
        continue;
      }
      group[root(y)] = root(x);
      const TlaLink* link = index.find(a.entity, b.entity);
      if (!link) continue;
      if (link->kind == TlaLinkKind::Belongs) {
        conditions.push_back(link->variable);
        continue;
      }
      if (!multi_instance) continue;
      const bool a_member = link->member_key == a.entity;
      conditions.push_back(tla_link_condition(*link, a_member ? a.binder : b.binder, a_member ? b.binder : a.binder));
    }
  for (const Loose& pair : loose) {
    if (root(pair.a) == root(pair.b)) continue;
    const std::string& a = entities[used[pair.a]].entity_id;
    const std::string& b = entities[used[pair.b]].entity_id;
    std::string why = fmt::format("no relation joins {} and {}", a, b);
    if (pair.relations) {
      std::vector<std::string> declared;
      for (const Predicate* relation : *pair.relations)
        declared.push_back(fmt::format("`{}`", tla_relation_text(*limits.model, *relation)));
      const std::string last = declared.back();
      declared.pop_back();
      why = fmt::format("several relations join {} and {}, {} and {}, and the property does not say which", a, b,
                        fmt::join(declared, ", "), last);
    }
    warnings.push_back(fmt::format("{} reads rows of {} and {} over every pair of them: {}", written, a, b, why));
  }
  return conditions;
}

// An eventually or leads_to of rows whose slots may hold new rows once
// deleted. The watch holds, per row (tuple of rows, one per entity the
// property binds), whether the property waits: eventually(P) from the
// moment the row is made until P holds of it, leads_to(P, Q) from each
// moment P holds until Q does. The property: whatever waits stops waiting
// (`_met`), and no row is deleted while it waits (`_kept`), so that a new
// row in its slot never answers for it.
// A step that deletes a watched row and makes a new one in its slot, in one
// step, has the row deleted as the property reads it: no such step is
// taken while the row waits (`_kept`), and the new row's wait starts afresh
// (its own update of the watch).
TlaProperty watched_property(const TemporalProperty& property, const std::string& name,
                             const std::vector<std::string>& texts, const std::string& exist,
                             const std::vector<size_t>& used, const std::vector<size_t>& mentioned,
                             const std::vector<TlaEntity>& entities, const TemporalLimits& limits,
                             TlaNameTable& names, std::vector<TlaWatch>& watches) {
  const bool eventually = std::holds_alternative<PropertyFormula::Eventually>(property.formula.formula);
  std::vector<std::string> binders, sets;
  for (size_t i : mentioned) {
    binders.push_back(entities[i].binder);
    sets.push_back(entities[i].id_set);
  }
  TlaWatch watch;
  watch.name = names.claim(name + "_waiting");
  watch.update = names.claim(watch.name + "_next");
  // A function over the rows bound, or one flag without instances.
  std::string at = watch.name;
  std::string domain = "BOOLEAN";
  auto of_rows = [&](const std::string& body) {
    if (binders.empty()) return fmt::format("({})", body);
    std::vector<std::string> bound;
    for (size_t k = 0; k < binders.size(); ++k) bound.push_back(fmt::format("{} \\in {}", binders[k], sets[k]));
    return fmt::format("[{} |-> {}]", fmt::join(bound, ", "), body);
  };
  if (!binders.empty()) {
    at = fmt::format("{}[{}]", watch.name, fmt::join(binders, ", "));
    domain = fmt::format("[{} -> BOOLEAN]", fmt::join(sets, " \\X "));
  }
  watch.domain = domain;
  // What the watch holds after a step; of a row the step renews
  // (`renewed`), as of a row made in a slot that held none.
  auto next_of = [&](const std::string& renewed) {
    if (eventually)
      return of_rows(fmt::format("({} /\\ ~({}))' /\\ ({} \\/ ~({}){})", exist, texts[0], at, exist,
                                 renewed.empty() ? "" : " \\/ " + renewed));
    return of_rows(fmt::format("({} /\\ ~({}))' /\\ ({} \\/ ({})')", exist, texts[1],
                               renewed.empty() ? at : fmt::format("({} /\\ ~({}))", at, renewed), texts[0]));
  };
  if (eventually)
    watch.init = of_rows(fmt::format("{} /\\ ~({})", exist, texts[0]));
  else
    watch.init = of_rows(fmt::format("{} /\\ ({}) /\\ ~({})", exist, texts[0], texts[1]));
  watch.next = fmt::format("{}' = {}", watch.name, next_of(""));
  // The steps that renew a row of an entity the property reads: each its own
  // update, and what `_kept` asks of it.
  std::vector<std::string> renewals_kept;
  TlaRenewedRows replaced;
  for (const TlaAction* step : limits.renewing) {
    std::vector<size_t> renewed;
    for (size_t i : used)
      if (std::find(step->renews.begin(), step->renews.end(), entities[i].entity) != step->renews.end())
        renewed.push_back(i);
    if (renewed.empty()) continue;
    // Said where it breaks: which use cases may replace a row of which.
    for (UseCaseKey usecase : step->runs)
      if (std::find(replaced.usecases.begin(), replaced.usecases.end(), usecase) == replaced.usecases.end())
        replaced.usecases.push_back(usecase);
    for (size_t i : renewed)
      if (std::find(replaced.entities.begin(), replaced.entities.end(), entities[i].entity) == replaced.entities.end())
        replaced.entities.push_back(entities[i].entity);
    TlaWatch::Renewal renewal;
    renewal.action = step->name;
    const std::string operator_name = names.claim(fmt::format("{}_{}", watch.update, step->name));
    // The step renews a row only on the ways that flip its entity's flag:
    // the others keep the row, which goes on waiting as it did.
    auto flipped = [&](size_t i) -> std::optional<std::string> {
      if (!entities[i].renewal_flag) return std::nullopt;
      return fmt::format("{0}' # {0}", *entities[i].renewal_flag);
    };
    std::vector<std::string> args, params, renewed_at;
    for (size_t i : renewed) {
      const TlaEntity& entity = entities[i];
      if (binders.empty()) {
        renewed_at.push_back(flipped(i).value_or("TRUE"));
        continue;
      }
      const std::string param = names.claim(entity.binder + "_renewed");
      params.push_back(param);
      args.push_back(entity.binder);
      const std::string at_slot = fmt::format("{} = {}", entity.binder, param);
      renewed_at.push_back(flipped(i) ? fmt::format("({} /\\ {})", at_slot, *flipped(i)) : at_slot);
    }
    const std::string condition =
        renewed_at.size() == 1 ? renewed_at.front() : fmt::format("({})", fmt::join(renewed_at, " \\/ "));
    const std::string head = params.empty() ? operator_name : fmt::format("{}({})", operator_name, fmt::join(params, ", "));
    renewal.definition = fmt::format("{} == {}' = {}", head, watch.name, next_of(condition));
    renewal.call = params.empty() ? operator_name : fmt::format("{}({})", operator_name, fmt::join(args, ", "));
    watch.renewals.push_back(std::move(renewal));
    // No row that waits may be deleted so: where it waits, the step cannot
    // take it. A state predicate, since a new row may look as the old one did.
    if (binders.empty()) {
      // Only the ways that renew the row: that it may be kept is no matter.
      const bool ways = std::all_of(renewed.begin(), renewed.end(), [&](size_t i) { return flipped(i).has_value(); });
      renewals_kept.push_back(fmt::format("{} => ~ENABLED({})", at,
                                          ways ? fmt::format("{} /\\ {}", step->name, condition) : step->name));
      continue;
    }
    // Of the slot the step renews, in every tuple it is in.
    std::vector<std::string> waits, slots, inside;
    for (size_t i : renewed) {
      const TlaEntity& entity = entities[i];
      slots.push_back(fmt::format("{} \\in {}", entity.binder, entity.id_set));
      std::vector<std::string> tuple, others;
      for (size_t k : mentioned) {
        if (k == i) {
          tuple.push_back(entity.binder);
          continue;
        }
        const std::string other = names.claim(entities[k].binder + "_2");
        tuple.push_back(other);
        others.push_back(fmt::format("{} \\in {}", other, entities[k].id_set));
      }
      std::string row = fmt::format("{}[{}]", watch.name, fmt::join(tuple, ", "));
      waits.push_back(others.empty() ? row : fmt::format("(\\E {}: {})", fmt::join(others, ", "), row));
    }
    for (const TlaBinder& binder : step->binders)
      if (std::none_of(renewed.begin(), renewed.end(), [&](size_t i) { return entities[i].binder == binder.variable; }))
        inside.push_back(fmt::format("{} \\in {}", binder.variable, binder.id_set));
    std::vector<std::string> conjuncts = step->guards;
    conjuncts.insert(conjuncts.end(), step->updates.begin(), step->updates.end());
    std::vector<std::string> renewing;
    for (size_t i : renewed)
      if (flipped(i)) renewing.push_back(*flipped(i));
    if (renewing.size() == renewed.size())
      conjuncts.push_back(renewing.size() == 1 ? renewing.front()
                                               : fmt::format("({})", fmt::join(renewing, " \\/ ")));
    std::string enabled = tla_conjunction(conjuncts);
    if (!inside.empty()) enabled = fmt::format("\\E {}: {}", fmt::join(inside, ", "), enabled);
    renewals_kept.push_back(fmt::format("\\A {}: {} => ~ENABLED({})", fmt::join(slots, ", "),
                                        waits.size() == 1 ? waits.front() : "(" + fmt::format("{}", fmt::join(waits, " \\/ ")) + ")",
                                        enabled));
  }
  std::string quantifier;
  if (!binders.empty()) {
    std::vector<std::string> bound;
    for (size_t k = 0; k < binders.size(); ++k) bound.push_back(fmt::format("{} \\in {}", binders[k], sets[k]));
    quantifier = fmt::format("\\A {}: ", fmt::join(bound, ", "));
  }
  const std::string met = names.claim(name + "_met");
  const std::string kept = names.claim(name + "_kept");
  TlaProperty out{names.claim(name), fmt::format("{} /\\ {}", kept, met), {}};
  std::string kept_body = fmt::format("[][{}{} => ({})']_vars", quantifier, at, exist);
  if (!renewals_kept.empty()) {
    // A definition of its own, so that TLC names it where it fails.
    const std::string renewed = names.claim(name + "_kept_renewed");
    replaced.part = renewed;
    out.renewed = std::move(replaced);
    out.parts.push_back(TlaDefinition{
        renewed, renewals_kept.size() == 1 ? renewals_kept.front()
                                           : fmt::format("({})", fmt::join(renewals_kept, ") /\\ ("))});
    kept_body += fmt::format(" /\\ []{}", renewed);
  }
  out.parts.push_back(TlaDefinition{kept, kept_body});
  out.parts.push_back(TlaDefinition{met, fmt::format("{}({} ~> ~{})", quantifier, at, at)});
  watches.push_back(std::move(watch));
  return out;
}

}  // namespace

TemporalColumns build_temporal_columns(const Model& model, const std::vector<TlaEntity>& entities,
                                       bool multi_instance) {
  TemporalColumns columns;
  std::unordered_set<std::string_view> ids;
  for (auto [key, entity] : model.entities)
    if (!ids.insert(entity.id).second) columns.shared_ids.insert(entity.id);
  std::unordered_map<std::string, const TemporalTerm*, TextHash, std::equal_to<>> single;
  for (size_t i = 0; i < entities.size(); ++i) {
    const TlaEntity& entity = entities[i];
    for (const TlaVariable& variable : entity.variables) {
      std::string_view column = variable.column;
      if (column.starts_with("__cmp:")) column.remove_prefix(6);
      TemporalTerm term{
          tla_term(variable, multi_instance ? fmt::format("{}[{}]", variable.name, entity.binder) : variable.name), i};
      auto [it, inserted] = columns.by_key.emplace(fmt::format("{}.{}", entity.entity_id, column), std::move(term));
      std::string bare(column);
      if (++columns.column_count[bare] == 1 && inserted)
        single[bare] = &it->second;
      else
        single.erase(bare);
    }
  }
  for (const auto& [column, term] : single) columns.by_key.emplace(column, *term);
  return columns;
}

Result<std::string> tla_temporal_formula(const TemporalExpr& expr, const TemporalColumns& columns,
                                         std::vector<size_t>* used) {
  // Children come before their parent and a left operand before the right
  // one, so the first failing atom in node order is the leftmost.
  std::vector<std::string> atoms(expr.nodes.size());
  for (size_t i = 0; i < expr.nodes.size(); ++i) {
    const auto* atom = std::get_if<TemporalExpr::Atom>(&expr.nodes[i]);
    if (!atom) continue;
    Result<std::string> text = atom_text(atom->atom, columns, used);
    if (!text) return std::move(text).error();
    atoms[i] = std::move(*text);
  }
  // Written with an explicit stack of pieces, so that no depth of nesting
  // recurses or copies a subformula more than once.
  struct Piece {
    uint32_t node = 0;
    std::string_view text;  // written as it stands when not empty
  };
  std::string out;
  std::vector<Piece> stack{{expr.root(), {}}};
  while (!stack.empty()) {
    Piece piece = stack.back();
    stack.pop_back();
    if (!piece.text.empty()) {
      out += piece.text;
      continue;
    }
    const TemporalExpr::Node& node = expr.nodes[piece.node];
    if (std::holds_alternative<TemporalExpr::Atom>(node)) {
      out += atoms[piece.node];
    } else if (const auto* negation = std::get_if<TemporalExpr::Not>(&node)) {
      stack.push_back({0, ")"});
      stack.push_back({negation->operand, {}});
      out += "~(";
    } else {
      const bool conjunction = std::holds_alternative<TemporalExpr::And>(node);
      const uint32_t left =
          conjunction ? std::get<TemporalExpr::And>(node).left : std::get<TemporalExpr::Or>(node).left;
      const uint32_t right =
          conjunction ? std::get<TemporalExpr::And>(node).right : std::get<TemporalExpr::Or>(node).right;
      stack.push_back({0, ")"});
      stack.push_back({right, {}});
      stack.push_back({0, conjunction ? ") /\\ (" : ") \\/ ("});
      stack.push_back({left, {}});
      out += "(";
    }
  }
  return out;
}

std::string tla_forall_instances(bool multi_instance, const TlaEntity& entity, const std::string& formula) {
  std::string body = formula;
  if (std::optional<std::string> made = tla_made_term(entity, multi_instance))
    body = fmt::format("{} => ({})", *made, formula);
  if (!multi_instance) return body;
  return fmt::format("\\A {} \\in {}: ({})", entity.binder, entity.id_set, body);
}

bool tla_checks_runs(const Model& model) {
  for (const TemporalProperty& property : model.temporal_properties)
    if (!std::holds_alternative<PropertyFormula::Always>(property.formula.formula)) return true;
  return false;
}

std::optional<std::string> tla_made_term(const TlaEntity& entity, bool multi_instance, std::string_view binder,
                                         bool primed) {
  if (!entity.made) return std::nullopt;
  const std::string name = primed ? *entity.made + "'" : *entity.made;
  if (!multi_instance) return name;
  return fmt::format("{}[{}]", name, binder.empty() ? std::string_view(entity.binder) : binder);
}

std::vector<std::pair<std::string, std::string>> temporal_column_refs(const TemporalProperty& property) {
  std::vector<std::pair<std::string, std::string>> refs;
  for (const TemporalExpr* expr : formula_exprs(property.formula))
    for (const TemporalExpr::Node& node : expr->nodes) {
      const auto* atom = std::get_if<TemporalExpr::Atom>(&node);
      if (!atom) continue;
      refs.emplace_back(atom->atom.entity.value_or(""), atom->atom.column);
      if (const auto* column = std::get_if<TemporalRhs::Column>(&atom->atom.rhs.value))
        refs.emplace_back(column->entity.value_or(""), column->column);
    }
  return refs;
}

std::vector<std::pair<std::string, std::string>> temporal_qualified_refs(
    const std::vector<TemporalProperty>& properties) {
  std::vector<std::pair<std::string, std::string>> refs;
  for (const TemporalProperty& property : properties)
    for (auto& ref : temporal_column_refs(property))
      if (!ref.first.empty()) refs.push_back(std::move(ref));
  return refs;
}

std::vector<TlaProperty> tla_temporal_properties(const std::vector<TemporalProperty>& properties,
                                                 const TemporalColumns& columns, const std::vector<TlaEntity>& entities,
                                                 const TemporalLimits& limits, bool multi_instance,
                                                 TlaNameTable& names, std::vector<std::string>& warnings,
                                                 std::vector<TlaWatch>& watches) {
  std::vector<TlaProperty> out;
  std::set<std::string, std::less<>> used_names;
  EntitiesById by_id;
  for (size_t i = 0; i < entities.size(); ++i) by_id[entities[i].entity_id].push_back(i);
  const Joins joins = relations_joining(limits.predicates);
  // A property as the warnings name it.
  const auto written_of = [&](const TemporalProperty& property) {
    const RuleRef rule{RuleTable::Property, static_cast<uint32_t>(&property - properties.data())};
    return tla_rule_words(*limits.model, limits.sources, rule);
  };
  for (const TemporalProperty& property : properties) {
    const std::string name = sanitize_tla_ident(property.id);
    if (!used_names.insert(name).second) {
      push_tla_fatal(warnings, TlaFatal::DuplicateProperty,
                     fmt::format("duplicate property id `{}` in TLA export; keeping first only", property.id),
                     "give each property an id of its own (ids that differ only in characters TLA+ cannot write "
                     "meet)");
      continue;
    }
    std::vector<size_t> used;
    std::vector<std::string> texts;
    std::optional<Error> error;
    for (const TemporalExpr* expr : formula_exprs(property.formula)) {
      Result<std::string> text = tla_temporal_formula(*expr, columns, &used);
      if (!text) {
        error = std::move(text).error();
        break;
      }
      texts.push_back(std::move(*text));
    }
    if (error) {
      push_tla_fatal(warnings, TlaFatal::PropertyUnexported,
                     fmt::format("property {}: not exported: {}", property.id, error->message()),
                     "name columns as Entity.column, each an Enum, Bool, number or date column of an entity compared "
                     "with a value or a column its type allows, or a nullable one compared with null or present");
      continue;
    }
    const bool always = std::holds_alternative<PropertyFormula::Always>(property.formula.formula);
    // A step that changes only what the module holds no value of is no
    // step of the module: weak fairness would then force progress that a
    // run taking such steps for ever never makes.
    if (!always && limits.unseen) {
      push_tla_fatal(warnings, TlaFatal::PropertyUnexported,
                     fmt::format("property {}: not exported: {}", property.id, limits.unseen->reason),
                     limits.unseen->hint);
      continue;
    }
    // A property is of the instances made: from the moment the instances it
    // reads of entities some use case creates exist.
    std::vector<std::string> made;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (size_t entity : used)
      if (std::optional<std::string> term = tla_made_term(entities[entity], multi_instance)) made.push_back(*term);
    // Of rows of several entities, a tuple counts while its rows exist and
    // are related: a relation is lost only with a row deleted.
    const std::vector<std::string> related =
        related_rows(written_of(property), used, entities, joins, limits, multi_instance, warnings);
    made.insert(made.end(), related.begin(), related.end());
    const std::string exist = fmt::format("{}", fmt::join(made, " /\\ "));
    const bool eventually = std::holds_alternative<PropertyFormula::Eventually>(property.formula.formula);
    // A row deleted is gone: what a property asks of it, it asks while the
    // row exists. Where its slot may hold a new row later, a watch tells
    // the rows apart (below).
    const bool deletable = std::any_of(used.begin(), used.end(), [&](size_t entity) { return limits.deletable[entity]; });
    const bool reused = std::any_of(used.begin(), used.end(), [&](size_t entity) {
      return limits.deletable[entity] && entities[entity].created;
    });
    std::string body;
    if (std::holds_alternative<PropertyFormula::LeadsTo>(property.formula.formula))
      body = made.empty()  ? fmt::format("({}) ~> ({})", texts[0], texts[1])
             : deletable ? fmt::format("({0} /\\ ({1})) ~> ({0} /\\ ({2}))", exist, texts[0], texts[1])
                         : fmt::format("({} /\\ ({})) ~> ({})", exist, texts[0], texts[1]);
    else if (always && !made.empty())
      body = fmt::format("{} => ({})", exist, texts[0]);
    else if (eventually && !made.empty())
      // Once, from the moment the row is made: `made ~> P` would ask it
      // again of every later state, which a row that moves on from P fails.
      body = fmt::format("(<>({0})) => <>({0} /\\ ({1}))", exist, texts[0]);
    else
      body = texts[0];
    std::string formula;
    const std::vector<size_t> mentioned =
        multi_instance ? mentioned_entities(property.formula, by_id, entities.size()) : std::vector<size_t>{};
    // A term of an entity the quantifier leaves out would name an unbound
    // instance: that happens when a column qualified on the right-hand
    // side is the property's only mention of its entity.
    auto unbound = std::find_if(used.begin(), used.end(), [&](size_t entity) {
      return !mentioned.empty() && !std::binary_search(mentioned.begin(), mentioned.end(), entity);
    });
    const RuleRef rule{RuleTable::Property, static_cast<uint32_t>(&property - properties.data())};
    std::vector<int64_t> literals;
    collect_literals(property.formula, literals);
    if (!always && reused && unbound == used.end()) {
      out.push_back(
          watched_property(property, name, texts, exist, used, mentioned, entities, limits, names, watches));
      warn_out_of_range(warnings, written_of(property), literals);
      out.back().rule = rule;
      out.back().under_fairness = true;
      continue;
    }
    if (!mentioned.empty()) {
      if (unbound != used.end()) {
        const TlaEntity& entity = entities[*unbound];
        push_tla_fatal(warnings, TlaFatal::UnboundBinder,
                       fmt::format("property {}: not exported: it names {} only on the right of comparisons, "
                                   "which leaves open which row of {} it reads",
                                   property.id, entity.entity_id, entity.entity_id),
                       fmt::format("write a column of {} on the left-hand side of a comparison in the property",
                                   entity.entity_id));
        continue;
      }
      std::vector<std::string> bindings;
      for (size_t i : mentioned) bindings.push_back(fmt::format("{} \\in {}", entities[i].binder, entities[i].id_set));
      const std::string quantifier = fmt::format("\\A {}", fmt::join(bindings, ", "));
      if (always)
        formula = fmt::format("[]({}: {})", quantifier, body);
      else if (eventually && made.empty())
        formula = fmt::format("{}: <>({})", quantifier, body);
      else
        formula = fmt::format("{}: ({})", quantifier, body);
    } else {
      formula = always ? fmt::format("[]({})", body) : eventually && made.empty() ? fmt::format("<>({})", body) : body;
    }
    TlaProperty exported{names.claim(name), std::move(formula), {}, rule, !always};
    warn_out_of_range(warnings, written_of(property), literals);
    out.push_back(std::move(exported));
  }
  return out;
}

}  // namespace trovlet
