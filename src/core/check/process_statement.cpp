/*
 * Takes one parsed statement from name lookup to its entry in the model.
 * process_predicate_statement finds the signature, checks the argument count and settles whether
 * the statement spans several entities; record_statement_into then resolves and kind-checks the
 * arguments and switches on the signature's route. An unknown name, a wrong count or a refused
 * contains pair ends the statement, while a kind mismatch is only reported. record_statement wraps
 * that step and compares the rule table sizes before and after, so that added rules get a source
 * span. Warnings about unread chained calls come last.
 */
#include "core/check/process_statement.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "core/check/argument_text.h"
#include "core/check/rule_handlers.h"
#include "core/check/unread_calls.h"
#include "core/diagnostics/push_at.h"

namespace trovlet {

namespace {

// The order matters: Buc, Flow in the list does not admit Flow, Buc.
struct KindPair {
  NodeKind subject;
  NodeKind object;
};

// The pairs `contains` accepts, in the order its mismatch lists them.
constexpr std::array kContainsPairs = {
    KindPair{NodeKind::Buc, NodeKind::UseCase},           KindPair{NodeKind::Buc, NodeKind::Flow},
    KindPair{NodeKind::Flow, NodeKind::Step},             KindPair{NodeKind::Screen, NodeKind::Field},
    KindPair{NodeKind::System, NodeKind::Api},            KindPair{NodeKind::Aggregate, NodeKind::DomainObject},
    KindPair{NodeKind::Aggregate, NodeKind::ValueObject}, KindPair{NodeKind::Aggregate, NodeKind::Concept},
};

// Looks at both ends together, which the per-position kind check cannot do. In contains(Sales,
// Charge) a buc and an api each pass their own position, yet buc -> api is not in the list.
bool contains_pair_allowed(NodeKind subject, NodeKind object) {
  return std::any_of(kContainsPairs.begin(), kContainsPairs.end(),
                     [&](const KindPair& p) { return p.subject == subject && p.object == object; });
}

// Built from the array the check itself reads, so the message follows when a pair is added or
// moved.
std::string contains_pairs_text() {
  std::string out;
  for (const KindPair& p : kContainsPairs) {
    if (!out.empty()) out += '|';
    out += fmt::format("{}->{}", node_kind_word(p.subject), node_kind_word(p.object));
  }
  return out;
}

// The chained calls of `belongs` that name its context, with the kind each
// argument must have.
struct ContextCall {
  std::string_view call;
  // Compared as text with node_kind_word, so it must be spelt exactly as that function spells the
  // kind; otherwise each resolved argument of the call would be reported.
  std::string_view kind_word;
};
// A chained call missing from this list, such as `.other(Order)`, is passed over without a check.
constexpr std::array kBelongsContext = {
    ContextCall{"by", "medium"},
    ContextCall{"when", "timing"},
    ContextCall{"where", "location"},
};

// Marks the whole statement, for problems that no single argument owns: an unknown name, a wrong
// count or a bad contains pair.
void push_at_statement(const Statement& statement, uint32_t file, Diagnostics& diagnostics, DiagnosticKind kind) {
  push_diagnostic(file, diagnostics, statement.span.start, statement.span.end, std::move(kind));
}

// Forbidden and invariant statements over several entities go to their own
// handlers without resolution or kind check.
bool is_multi_entity(const Statement& statement, StatementRoute route) {
  const std::vector<Arg>& args = statement.args;
  // `invariant()` passes its arity rule with no arguments and has no entity to resolve, so it is
  // sent to the multi-entity handler.
  if (route == StatementRoute::Invariant && args.empty()) return true;
  // Only the first position counts here; an expression further back does not make the statement
  // multi-entity.
  if (!args.empty() && args.front().kind() == ArgKind::Expr) return true;
  // One `along` call is enough, even when the head names a single entity.
  for (const ChainedCall& call : statement.calls)
    if (call.name == "along") return true;
  // Counts the unbroken run of references at the front. Two references and then an expression give
  // 2, which is multi-entity; a reference, an expression and another reference give 1, which is
  // not.
  size_t leading_refs = 0;
  while (leading_refs < args.size() && args[leading_refs].kind() == ArgKind::Ref) ++leading_refs;
  return leading_refs >= 2;
}

// A kind mismatch is reported, and the statement goes on with the element as
// it is.
void check_argument_kinds(const PredicateSignature& signature, const Statement& statement,
                          const ResolvedArgs& resolved, uint32_t file, Diagnostics& diagnostics) {
  // Arguments past the last parameter, which the looser arity rules let through, have no kinds to
  // be held against and are left alone.
  const size_t covered = std::min(signature.params.size(), resolved.size());
  for (size_t i = 0; i < covered; ++i) {
    const SignatureParam& param = signature.params[i];
    // An empty entry is skipped because there is no kind to compare: an unresolved name was
    // already reported by resolution, and a string literal resolves to nothing without an error.
    if (is_placeholder(param) || !resolved[i] || allows_kind(param, resolved[i]->kind)) continue;
    // The same index reads `resolved` and `statement.args`, so resolution has to keep one entry
    // per argument, in order, even for those that resolve to nothing.
    push_diagnostic_at_arg(file, diagnostics, statement.args, i,
                           diag::type_mismatch(statement.name, argument_text(statement.args[i]),
                                               node_kind_word(resolved[i]->kind), allowed_names_text(param)));
  }
}

// Appends the relation when both ends resolved; says whether it did.
bool record_relation(Model& model, const ResolvedArgs& resolved, EdgeKind kind) {
  // Adds no message of its own. Kinds are not looked at either: performs(Alice, Order) has been
  // reported by now and still becomes actor:Alice -> entity:Order.
  if (resolved.size() < 2 || !resolved[0] || !resolved[1]) return false;
  model.predicates.push_back(Predicate{false, *resolved[0], *resolved[1], kind});
  return true;
}

void process_contains(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                      Diagnostics& diagnostics) {
  // The pair is judged only when both ends are known. With an end missing, control falls through
  // to record_relation, which then appends nothing, so contains(Web, Nothing) gives just the
  // undefined symbol.
  if (resolved.size() >= 2 && resolved[0] && resolved[1] &&
      !contains_pair_allowed(resolved[0]->kind, resolved[1]->kind)) {
    push_at_statement(statement, file, diagnostics,
                      diag::type_mismatch("contains", "contains pair",
                                          fmt::format("{} -> {}", node_kind_word(resolved[0]->kind),
                                                      node_kind_word(resolved[1]->kind)),
                                          contains_pairs_text()));
    return;
  }
  record_relation(model, resolved, EdgeKind::Contains);
}

// The context calls add nothing to the model; they are only kind-checked.
void process_belongs(Model& model, const Statement& statement, const ResolvedArgs& resolved, uint32_t file,
                     Diagnostics& diagnostics) {
  // The relation goes in before the context calls are checked, so a bad `by` argument is reported
  // without undoing it. A true result also means both ends exist, which the next line relies on.
  if (!record_relation(model, resolved, EdgeKind::Belongs)) return;
  // Mismatched kinds get this far, so they are tested again: belongs(Pay, Retail) with a usecase
  // is recorded, but its context calls are not checked.
  if (resolved[0]->kind != NodeKind::Buc || resolved[1]->kind != NodeKind::Business) return;
  // A call may be repeated; in `.by(Order).by(Phone)` both are checked, and only the first is
  // reported.
  for (const ChainedCall& call : statement.calls) {
    for (const ContextCall& context : kBelongsContext) {
      if (call.name != context.call) continue;
      for (const Arg& arg : call.args) resolve_chain_arguments(model, arg, context.kind_word, file, diagnostics);
    }
  }
}

void process_outbox(Model& model, const ResolvedArgs& resolved) {
  if (resolved.empty() || !resolved[0]) return;
  // An element of another kind yields no event key and is dropped here, its mismatch having been
  // reported earlier. Naming the same event twice leaves one entry.
  if (std::optional<EventKey> event = resolved[0]->as<NodeKind::Event>()) model.outbox_events.insert(*event);
}

// The rule a statement states, which decides the chained calls it reads;
// none for the other statements.
std::optional<RuleForm> rule_form(StatementRoute route, bool multi_entity) {
  // The switch lists each route and has no default, so a compiler that warns about unhandled
  // enumerators will point here when a route is added.
  switch (route) {
    case StatementRoute::Forbidden: return multi_entity ? RuleForm::CrossForbidden : RuleForm::EntityForbidden;
    case StatementRoute::Invariant: return multi_entity ? RuleForm::CrossInvariant : RuleForm::EntityInvariant;
    case StatementRoute::Required: return RuleForm::Required;
    case StatementRoute::Exclusive: return RuleForm::Exclusive;
    case StatementRoute::After: return RuleForm::After;
    case StatementRoute::When: return RuleForm::When;
    case StatementRoute::Relation:
    case StatementRoute::Contains:
    case StatementRoute::Belongs:
    case StatementRoute::Outbox:
    case StatementRoute::MapsTo:
    case StatementRoute::Relate:
    case StatementRoute::MapsField:
    case StatementRoute::Coordinates:
    case StatementRoute::Transitions:
    case StatementRoute::Sets: return std::nullopt;
  }
  return std::nullopt;
}

// Records a statement that passed its signature and arity checks. `when`
// and the multi-entity forms go to their handlers without resolution or
// kind check.
void record_statement_into(Model& model, const Statement& statement, const PredicateSignature& signature,
                      bool multi_entity, uint32_t file, Diagnostics& diagnostics, StatementPass& pass) {
  const StatementRoute route = signature.route;
  // The `when` signature has no parameters to resolve against, so the handler gets the statement
  // as written.
  if (route == StatementRoute::When) return process_when(model, statement, file, diagnostics);
  if (multi_entity && route == StatementRoute::Forbidden)
    return register_multi_entity_forbidden(model, statement, file, diagnostics);
  if (multi_entity && route == StatementRoute::Invariant)
    return register_multi_entity_invariant(model, statement, file, diagnostics);

  // This is the pass's shared buffer and may still hold the previous statement's arguments, so
  // nothing may read it before the resolution call below.
  ResolvedArgs& resolved = pass.resolved;
  resolve_statement_arguments_into(model, statement, signature, file, diagnostics, resolved);
  // Runs before the routes, which puts argument errors ahead of the contains pair error. It stops
  // nothing, so the handlers below must cope with empty entries and with elements of the wrong
  // kind.
  check_argument_kinds(signature, statement, resolved, file, diagnostics);

  const std::vector<Arg>& args = statement.args;
  switch (route) {
    // A signature with this route must have its edge set, as it is read here without a test.
    case StatementRoute::Relation: record_relation(model, resolved, *signature.edge); return;
    case StatementRoute::Contains: return process_contains(model, statement, resolved, file, diagnostics);
    case StatementRoute::Belongs: return process_belongs(model, statement, resolved, file, diagnostics);
    case StatementRoute::Outbox: return process_outbox(model, resolved);
    case StatementRoute::MapsTo: return process_maps_to(model, resolved);
    case StatementRoute::Relate: return process_relate(model, statement, resolved, file, diagnostics);
    case StatementRoute::MapsField: return process_maps_field(model, statement, resolved, file, diagnostics);
    case StatementRoute::Coordinates: return process_coordinates(model, resolved);
    // The column and state tables outlive the statement, so one StatementPass has to serve all
    // statements of a model build.
    case StatementRoute::Transitions:
      return process_transitions(model, statement, resolved, file, diagnostics, pass.transition_columns,
                                 pass.transition_states);
    case StatementRoute::Sets: return process_sets(model, statement, resolved, file, diagnostics);
    case StatementRoute::After: return process_after(model, statement, resolved, file, diagnostics);
    case StatementRoute::Required: return process_required(model, args, resolved, file, diagnostics);
    case StatementRoute::Forbidden: return process_forbidden(model, args, resolved, file, diagnostics);
    case StatementRoute::Invariant: return process_invariant(model, statement, resolved, file, diagnostics);
    case StatementRoute::Exclusive: return process_exclusive(model, args, resolved, file, diagnostics);
    case StatementRoute::When: return;  // handled above
  }
}

// The sizes of the rule tables, in RuleTable order.
std::array<size_t, kRuleTableCount> rule_table_sizes(const Model& model) {
  // record_statement casts the array index to RuleTable, so a size out of place would file spans
  // under the wrong table.
  return {model.forbidden_rules.size(),        model.required_rules.size(),
          model.invariant_rules.size(),        model.exclusive_rules.size(),
          model.multi_entity_forbidden.size(), model.multi_entity_invariants.size(),
          model.quantified_constraints.size(), model.after_assertions.size(),
          model.temporal_properties.size()};
}

// record_statement_into, and where the rules it added were written.
void record_statement(Model& model, const Statement& statement, const PredicateSignature& signature,
                      bool multi_entity, uint32_t file, Diagnostics& diagnostics, StatementPass& pass) {
  const std::array<size_t, kRuleTableCount> before = rule_table_sizes(model);
  record_statement_into(model, statement, signature, multi_entity, file, diagnostics, pass);
  const std::array<size_t, kRuleTableCount> after = rule_table_sizes(model);
  // If a statement takes forbidden_rules from 4 to 6 entries, indexes 4 and 5 get its span. This
  // works only while handlers append; inserting or erasing elsewhere in a table would leave spans
  // on the wrong rules.
  for (size_t table = 0; table < kRuleTableCount; ++table)
    for (size_t index = before[table]; index < after[table]; ++index)
      model.rule_spans.set({static_cast<RuleTable>(table), static_cast<uint32_t>(index)},
                           SourceSpan{statement.span.start, statement.span.end, file});
}

}  // namespace

void resolve_chain_arguments(const Model& model, const Arg& arg, std::string_view expected_kind_word, uint32_t file,
                             Diagnostics& diagnostics) {
  // Resolution reports its own failures, so `.by(Fax)` gives one undefined symbol error and no
  // kind mismatch on top.
  std::optional<NodeId> element = resolve_reference(model, arg, file, diagnostics);
  if (!element || node_kind_word(element->kind) == expected_kind_word) return;
  push_diagnostic_for_arg(file, diagnostics, arg,
                          diag::type_mismatch("belongs context", argument_text(arg), node_kind_word(element->kind),
                                              expected_kind_word));
}

void process_predicate_statement(Model& model, const Statement& statement, uint32_t file, Diagnostics& diagnostics,
                                 StatementPass& pass) {
  const PredicateSignature* signature = predicate_signature(statement.name);
  if (!signature) return push_at_statement(statement, file, diagnostics, diag::unrecognized_predicate(statement.name));
  const StatementRoute route = signature->route;
  // Stops before resolution, so a wrong count brings no further errors about the arguments.
  // Chained calls are not counted: performs(Alice, Pay).by(Phone) has 2.
  if (route != StatementRoute::When && !arity_accepts(*signature, statement.args.size()))
    return push_at_statement(
        statement, file, diagnostics,
        diag::arity_mismatch(statement.name, expected_arity_text(*signature), statement.args.size()));
  // Decided once and passed on, because the choice of handler and the choice of rule form below
  // must agree; otherwise the warnings would describe calls of the other form.
  const bool multi_entity =
      (route == StatementRoute::Forbidden || route == StatementRoute::Invariant) && is_multi_entity(statement, route);
  record_statement(model, statement, *signature, multi_entity, file, diagnostics, pass);
  // Runs even when the handler recorded no rule, and after it, so the handler's own diagnostics
  // come first.
  if (std::optional<RuleForm> form = rule_form(route, multi_entity))
    warn_unread_calls(statement, *form, file, diagnostics);
}

}  // namespace trovlet
