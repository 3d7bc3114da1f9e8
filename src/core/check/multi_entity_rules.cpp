// The multi-entity rules: forbidden and invariant over several entities,
// after-assertions and the to-many quantifiers of `when`, `has` and `none`.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/check/argument_text.h"
#include "core/check/qualified_atom.h"
#include "core/check/rule_handlers.h"
#include "core/diagnostics/push_at.h"

namespace trovlet {

namespace {

// The entities a record concerns, each once, in the order first met. Most
// records name two or three, found by a scan of the list; a set takes over
// only for a long one, so that no statement costs quadratic time.
class EntityList {
 public:
  void add(EntityKey entity) {
    if (keys_.size() < kScanned) {
      if (std::find(keys_.begin(), keys_.end(), entity) != keys_.end()) return;
    } else {
      if (seen_.empty()) seen_.insert(keys_.begin(), keys_.end());
      if (!seen_.insert(entity).second) return;
    }
    keys_.push_back(entity);
  }
  // Each atom's entity, then the entity of a column on its right.
  void add_atom_entities(const std::vector<ConditionAtom>& atoms) {
    for_each_atom_entity(atoms, [this](EntityKey entity) { add(entity); });
  }
  const std::vector<EntityKey>& keys() const { return keys_; }
  // The keys, for the record that keeps them; the list is spent.
  std::vector<EntityKey> take() { return std::move(keys_); }
  bool empty() const { return keys_.empty(); }

 private:
  static constexpr size_t kScanned = 16;
  std::vector<EntityKey> keys_;
  std::unordered_set<EntityKey> seen_;  // filled once keys_ is long
};

// One argument where an entity is expected; none after one error at it.
std::optional<EntityKey> resolve_entity_arg(const Model& model, std::string_view predicate, const Arg& arg,
                                            uint32_t file, Diagnostics& diagnostics) {
  switch (arg.kind()) {
    case ArgKind::Ref: return resolve_entity_ref(model, predicate, std::get<QRef>(arg.value), file, diagnostics);
    case ArgKind::Str:
      push_diagnostic_for_arg(file, diagnostics, arg,
                              diag::type_mismatch(predicate, std::get<Arg::Str>(arg.value).text, "literal", "entity"));
      return std::nullopt;
    case ArgKind::Expr:
      push_diagnostic_for_arg(file, diagnostics, arg, diag::type_mismatch(predicate, "<expr>", "expression", "entity"));
      return std::nullopt;
    case ArgKind::Transition:
    case ArgKind::Text:
      push_diagnostic_for_arg(file, diagnostics, arg, diag::type_mismatch(predicate, "<arg>", "argument", "entity"));
      return std::nullopt;
  }
  return std::nullopt;
}

// The leading reference arguments as entities, and how many there are
// (resolved or not).
size_t collect_leading_entities(const Model& model, const Statement& statement, uint32_t file,
                                Diagnostics& diagnostics, EntityList& entities) {
  size_t count = 0;
  for (const Arg& arg : statement.args) {
    if (arg.kind() != ArgKind::Ref) break;
    ++count;
    if (std::optional<EntityKey> entity = resolve_entity_arg(model, statement.name, arg, file, diagnostics))
      entities.add(*entity);
  }
  return count;
}

// Lowers each argument against the scope; failed ones are left out.
std::vector<ConditionAtom> lower_atoms(const Model& model, const EntityScope& scope, std::string_view predicate,
                                       std::span<const Arg> args, uint32_t file, Diagnostics& diagnostics) {
  std::vector<ConditionAtom> atoms;
  atoms.reserve(args.size());
  for (const Arg& arg : args)
    if (std::optional<ConditionAtom> atom = check_qualified_comparison(model, scope, predicate, arg, file, diagnostics))
      atoms.push_back(std::move(*atom));
  return atoms;
}

// The resolved entities of the first `along` call in argument order,
// repeats kept; none without such a call.
std::optional<std::vector<EntityKey>> find_along_path(const Model& model, const Statement& statement, uint32_t file,
                                                      Diagnostics& diagnostics) {
  for (const ChainedCall& call : statement.calls) {
    if (call.name != "along") continue;
    std::vector<EntityKey> path;
    for (const Arg& arg : call.args)
      if (std::optional<EntityKey> entity = resolve_entity_arg(model, statement.name, arg, file, diagnostics))
        path.push_back(*entity);
    return path;
  }
  return std::nullopt;
}

// Warns at `at` that a statement (or call) checks nothing, unless one of
// its parts was reported as wrong since the list had `first` entries:
// that error already says what to mend.
void warn_unless_reported(uint32_t file, Diagnostics& diagnostics, size_t first, Span at, DiagnosticKind kind) {
  if (has_errors_since(diagnostics, first)) return;
  push_warning(file, diagnostics, at.start, at.end, std::move(kind));
}

// One `has` or `none` call from `from`. The target is its first argument
// when that is a reference; otherwise the first entity other than `from`
// that its conditions name (or `from` itself when they name only it). A
// call that names only the target asks for some related row (`has`) or
// none (`none`): its `where` is empty.
void register_quantified_constraint(Model& model, const ChainedCall& call, EntityKey from,
                                    const std::vector<ConditionAtom>& when, uint32_t file, Diagnostics& diagnostics) {
  const size_t first = diagnostics.size();
  std::optional<EntityKey> target;
  std::span<const Arg> conditions(call.args);
  if (!call.args.empty() && call.args.front().kind() == ArgKind::Ref) {
    target = resolve_entity_arg(model, call.name, call.args.front(), file, diagnostics);
    if (!target) return;
    conditions = conditions.subspan(1);
  } else {
    // A first lowering, without scope, only to find the target. When it
    // finds one, the lowering against the target below reports whatever is
    // wrong, so this one's findings are kept only when there is no target:
    // each problem is reported once.
    Diagnostics probe;
    EntityList named;
    named.add_atom_entities(lower_atoms(model, {}, call.name, conditions, file, probe));
    for (EntityKey entity : named.keys()) {
      if (entity == from) continue;
      target = entity;
      break;
    }
    if (!target && !named.empty()) target = from;
    if (!target) {
      diagnostics.insert(diagnostics.end(), std::make_move_iterator(probe.begin()),
                         std::make_move_iterator(probe.end()));
      return warn_unless_reported(file, diagnostics, first, call.span, diag::quantifier_without_target(call.name));
    }
  }
  std::vector<ConditionAtom> where = lower_atoms(model, {*target}, call.name, conditions, file, diagnostics);
  if (where.empty() && !conditions.empty())
    return warn_unless_reported(file, diagnostics, first, call.span,
                                diag::quantifier_condition_unread(call.name, model.entities.get(*target).id));
  model.quantified_constraints.push_back(QuantifiedConstraint{
      when, std::move(where), from, *target, call.name == "has" ? QuantifierKind::Has : QuantifierKind::None});
}

bool is_quantifier_call(const ChainedCall& call) { return call.name == "has" || call.name == "none"; }

}  // namespace

void register_multi_entity_forbidden(Model& model, const Statement& statement, uint32_t file,
                                     Diagnostics& diagnostics) {
  EntityList entities;
  const size_t first = diagnostics.size();
  const size_t leading = collect_leading_entities(model, statement, file, diagnostics, entities);
  std::span<const Arg> conditions = std::span<const Arg>(statement.args).subspan(leading);
  std::vector<ConditionAtom> atoms = lower_atoms(model, entities.keys(), statement.name, conditions, file, diagnostics);
  if (atoms.empty())
    return warn_unless_reported(file, diagnostics, first, statement.span, diag::cross_forbidden_without_condition());
  entities.add_atom_entities(atoms);
  std::optional<std::vector<EntityKey>> along = find_along_path(model, statement, file, diagnostics);
  model.multi_entity_forbidden.push_back(MultiEntityForbidden{entities.take(), std::move(atoms), std::move(along)});
}

void register_multi_entity_invariant(Model& model, const Statement& statement, uint32_t file,
                                     Diagnostics& diagnostics) {
  // Every argument names an entity; the conditions are in the chained calls.
  const size_t first = diagnostics.size();
  EntityList entities;
  for (const Arg& arg : statement.args)
    if (std::optional<EntityKey> entity = resolve_entity_arg(model, statement.name, arg, file, diagnostics))
      entities.add(*entity);
  // Nothing is added to the list until the calls are lowered.
  const EntityScope& scope = entities.keys();
  std::vector<ConditionAtom> when;
  std::vector<ConditionAtom> then;
  bool quantified = false;
  for (const ChainedCall& call : statement.calls) {
    if (call.name == "when" || call.name == "then") {
      std::vector<ConditionAtom> atoms = lower_atoms(model, scope, statement.name, call.args, file, diagnostics);
      std::vector<ConditionAtom>& side = call.name == "when" ? when : then;
      if (side.empty())
        side = std::move(atoms);
      else
        side.insert(side.end(), std::make_move_iterator(atoms.begin()), std::make_move_iterator(atoms.end()));
    } else if (is_quantifier_call(call)) {
      if (scope.empty()) {
        warn_unless_reported(file, diagnostics, first, call.span, diag::quantifier_not_read(call.name));
        continue;
      }
      quantified = true;
      register_quantified_constraint(model, call, scope.front(), when, file, diagnostics);
    }
  }
  if (when.empty() || then.empty()) {
    // Without a `then`, the `when` conditions may serve the quantifiers; a
    // `then` without a `when`, or neither, checks nothing.
    if (!then.empty() || !quantified)
      warn_unless_reported(file, diagnostics, first, statement.span,
                           diag::cross_invariant_without_condition(when.empty() ? "when" : "then"));
    return;
  }
  entities.add_atom_entities(when);
  entities.add_atom_entities(then);
  std::optional<std::vector<EntityKey>> along = find_along_path(model, statement, file, diagnostics);
  model.multi_entity_invariants.push_back(
      MultiEntityInvariant{entities.take(), std::move(when), std::move(then), std::move(along)});
}

void process_after(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                   Diagnostics& diagnostics) {
  if (resolved.empty() || !resolved.front()) return;
  const std::optional<UseCaseKey> usecase = resolved.front()->as<NodeKind::UseCase>();
  if (!usecase) return;
  // Every column must name its entity: the scope is empty.
  const size_t first = diagnostics.size();
  std::vector<ConditionAtom> atoms;
  for (const ChainedCall& call : statement.calls) {
    if (call.name != "assert") continue;
    std::vector<ConditionAtom> asserted = lower_atoms(model, {}, statement.name, call.args, file, diagnostics);
    atoms.insert(atoms.end(), std::make_move_iterator(asserted.begin()), std::make_move_iterator(asserted.end()));
  }
  if (atoms.empty())
    return warn_unless_reported(file, diagnostics, first, statement.span,
                                diag::after_without_assertion(model.usecases.get(*usecase).id));
  EntityList entities;
  entities.add_atom_entities(atoms);
  model.after_assertions.push_back(AfterAssertion{entities.take(), std::move(atoms), *usecase});
}

void process_when(Model& model, const Statement& statement, uint32_t file, Diagnostics& diagnostics) {
  const size_t first = diagnostics.size();
  EntityList entities;
  const size_t leading = collect_leading_entities(model, statement, file, diagnostics, entities);
  std::vector<ConditionAtom> atoms = lower_atoms(model, entities.keys(), statement.name,
                                                 std::span<const Arg>(statement.args).subspan(leading), file,
                                                 diagnostics);
  if (atoms.empty())
    return warn_unless_reported(file, diagnostics, first, statement.span, diag::when_without_condition());
  entities.add_atom_entities(atoms);
  if (entities.empty()) return;  // every atom names its entity
  const EntityKey from = entities.keys().front();
  bool quantified = false;
  for (const ChainedCall& call : statement.calls) {
    if (!is_quantifier_call(call)) continue;
    quantified = true;
    register_quantified_constraint(model, call, from, atoms, file, diagnostics);
  }
  if (!quantified)
    warn_unless_reported(file, diagnostics, first, statement.span, diag::when_without_quantifier());
}

}  // namespace trovlet
