/*
 * Runs the model lint rules and turns their hits into review findings. lint_hits computes the
 * connected elements, then drives a Linter through its passes, which append small LintHit records
 * to one shared vector, so the order of the calls is the order of the report. lint_hit_finding
 * takes the rule's text from kLintRules and the subject from the model, which must be the one the
 * hit came from. lint_rules joins the two steps.
 */
#include "core/review/lint_rules.h"

#include <initializer_list>

#include <fmt/format.h>

#include "core/review/connected_elements.h"
#include "core/review/naming.h"

namespace trovlet::review {

namespace {

struct LintRuleInfo {
  std::string_view id;
  // For the two column rules this is a fmt format string that receives the column name; the other
  // rules use it verbatim.
  std::string_view message;
  std::string_view hint;
};

// Filled from the .def file in its order. rule_info indexes the table by enumerator value, so
// LintRule must list its enumerators in that same order.
constexpr LintRuleInfo kLintRules[] = {
#define LINT_RULE(variant, id, message, hint) {id, message, hint},
#include "core/review/lint_rule.def"
};

const LintRuleInfo& rule_info(LintRule rule) { return kLintRules[static_cast<size_t>(rule)]; }

class Linter {
 public:
  Linter(const Model& model, std::vector<LintHit>& hits) : model_(model), hits_(hits) {}

  // The 0 fills the column position, which has no meaning for a rule about a whole element.
  void element_row(NodeId node, LintRule rule) { hits_.push_back({rule, 0, node}); }

  template <NodeKind K>
  void element_pass(const ConnectedElements& connected) {
    // One element can give two hits, the orphan one first. `if constexpr` keeps `derived` out of
    // the passes for other kinds, whose records need no such member.
    for (const auto& entry : arena_of<K>(model_)) {
      // A state made for a transition is named by it and by its entity, and
      // its id is trovlet's form: neither rule is the user's to mend.
      if constexpr (K == NodeKind::State)
        if (entry.record.derived) continue;
      const NodeId node = entry.key;
      if (!is_connected(connected, node)) element_row(node, LintRule::OrphanNode);
      if (!is_upper_camel_case(entry.record.id)) element_row(node, LintRule::NamingId);
    }
  }

  // Whether a predicate of `edge` leads from `node` (or to it, with
  // `incoming`) to an element of one of `others`; any kind when empty.
  bool has_relation(NodeId node, bool incoming, EdgeKind edge, std::initializer_list<NodeKind> others) const {
    for (uint32_t position : incoming ? relations_to(model_, node) : relations_from(model_, node)) {
      const Predicate& predicate = model_.predicates[position];
      if (predicate.kind != edge) continue;
      const NodeKind other = incoming ? predicate.subject.kind : predicate.object.kind;
      // Tested after the edge kind, so an empty list still demands a predicate of `edge`.
      if (others.size() == 0) return true;
      for (NodeKind kind : others)
        if (kind == other) return true;
    }
    return false;
  }

  // `rule` for every element of kind K without a relation of `edge` from it
  // to one of `others`.
  template <NodeKind K>
  void require_outgoing(LintRule rule, EdgeKind edge, std::initializer_list<NodeKind> others) {
    for (const auto& entry : arena_of<K>(model_))
      if (!has_relation(entry.key, false, edge, others)) element_row(entry.key, rule);
  }

  void api_pass() {
    for (const auto& entry : model_.apis) {
      if (!has_relation(entry.key, true, EdgeKind::Invokes, {})) element_row(entry.key, LintRule::ApiUnused);
      const bool method = entry.record.method.has_value();
      const bool path = entry.record.path.has_value();
      // Exactly one of method and path makes the contract incomplete. In the else branch both are
      // equal, so `!method` means neither is set; an api with both gets no contract hit.
      if (method != path)
        element_row(entry.key, LintRule::ApiContractIncomplete);
      else if (!method)
        element_row(entry.key, LintRule::ApiContractMissing);
    }
  }

  void dto_pass() {
    for (const auto& entry : model_.dtos) {
      // One incoming relation of these three kinds is enough, from whatever kind of element.
      const bool used = has_relation(entry.key, true, EdgeKind::Request, {}) ||
                        has_relation(entry.key, true, EdgeKind::Response, {}) ||
                        has_relation(entry.key, true, EdgeKind::ErrorResponse, {});
      if (!used) element_row(entry.key, LintRule::DtoUnused);
    }
  }

  void field_pass() {
    // Collects the mapped fields once, so the loop below needs one lookup per field instead of a
    // scan of the mappings. The extra slot lets an index equal to the field count fit.
    std::vector<bool> mapped(model_.fields.size() + 1, false);
    for (const FieldMapping& mapping : model_.field_mappings)
      if (mapping.field.index < mapped.size()) mapped[mapping.field.index] = true;
    for (const auto& entry : model_.fields) {
      if (!has_relation(entry.key, true, EdgeKind::Contains, {NodeKind::Screen}))
        element_row(entry.key, LintRule::FieldUnplaced);
      if (!mapped[entry.key.index]) element_row(entry.key, LintRule::FieldUnmapped);
    }
  }

  template <NodeKind K, class ColumnsMember>
  void column_pass(LintRule rule, ColumnsMember columns) {
    for (const auto& entry : arena_of<K>(model_)) {
      const std::vector<ColumnDef>& defs = entry.record.*columns;
      // The position i is kept in the hit, and lint_hit_finding uses it to find the column name
      // again. Two badly named columns give two hits on one subject.
      for (size_t i = 0; i < defs.size(); ++i)
        if (!is_snake_case(defs[i].name)) hits_.push_back({rule, static_cast<uint32_t>(i), entry.key});
    }
  }

 private:
  const Model& model_;
  std::vector<LintHit>& hits_;
};

}  // namespace

std::string_view lint_rule_id(LintRule rule) { return rule_info(rule).id; }

std::vector<LintHit> lint_hits(const Model& model) {
  std::vector<LintHit> hits;
  Linter linter(model, hits);
  const ConnectedElements connected = connected_elements(model);
// Expands to one element_pass call for each NODE_KIND entry of the .def file, in its order.
#define NODE_KIND(variant, word, cli, key_type, record, arena) linter.element_pass<NodeKind::variant>(connected);
#include "syntax/node_kind.def"

  linter.require_outgoing<NodeKind::Buc>(LintRule::BucEmpty, EdgeKind::Contains, {NodeKind::UseCase, NodeKind::Flow});
  linter.require_outgoing<NodeKind::Flow>(LintRule::FlowEmpty, EdgeKind::Contains, {NodeKind::Step});
  linter.require_outgoing<NodeKind::Step>(LintRule::StepNoCover, EdgeKind::Covers,
                                          {NodeKind::UseCase, NodeKind::Event, NodeKind::Api});
  linter.api_pass();
  linter.dto_pass();
  linter.field_pass();
  linter.require_outgoing<NodeKind::Screen>(LintRule::ScreenNoFields, EdgeKind::Contains, {NodeKind::Field});
  // The empty list accepts a target of any kind.
  linter.require_outgoing<NodeKind::Requirement>(LintRule::RequirementUntraced, EdgeKind::Motivates, {});
  linter.require_outgoing<NodeKind::Nfr>(LintRule::NfrUnscoped, EdgeKind::AppliesTo, {});
  linter.require_outgoing<NodeKind::Constraint>(LintRule::ConstraintUnscoped, EdgeKind::Constrains, {});
  linter.column_pass<NodeKind::Entity>(LintRule::NamingColumn, &EntityRecord::columns);
  linter.column_pass<NodeKind::Dto>(LintRule::NamingDtoField, &DtoRecord::fields);
  return hits;
}

ReviewFinding lint_hit_finding(const Model& model, const LintHit& hit) {
  const LintRuleInfo& rule = rule_info(hit.rule);
  const NodeId subject = hit.subject;
  const std::string_view kind_word = node_kind_word(subject.kind);
  const std::string_view id = element_id(model, subject);
  // A column-naming row: the subject is the entity or DTO, the message
  // names the column.
  const auto column_finding = [&](std::string_view subject_kind, const std::vector<ColumnDef>& columns) {
    // The message is picked at run time, so fmt::runtime is needed in place of a compile-time
    // checked format string.
    return lint_finding(model, kind_word, subject_kind, id, rule.id,
                        fmt::format(fmt::runtime(rule.message), columns[hit.column].name), rule.hint);
  };
  switch (hit.rule) {
    case LintRule::NamingColumn:
      // NamingColumn hits come from the Entity column_pass, so the subject converts to an entity
      // key here; the Dto case below relies on the same pairing.
      return column_finding("entity-column", model.entities.get(*subject.as<NodeKind::Entity>()).columns);
    case LintRule::NamingDtoField:
      return column_finding("dto-field", model.dtos.get(*subject.as<NodeKind::Dto>()).fields);
    default:
      return lint_finding(model, kind_word, node_kind_cli_name(subject.kind), id, rule.id, std::string(rule.message),
                          rule.hint);
  }
}

ReviewFindings lint_rules(const Model& model) {
  const std::vector<LintHit> hits = lint_hits(model);
  ReviewFindings rows;
  rows.reserve(hits.size());
  for (const LintHit& hit : hits) rows.push_back(lint_hit_finding(model, hit));
  return rows;
}

}  // namespace trovlet::review
