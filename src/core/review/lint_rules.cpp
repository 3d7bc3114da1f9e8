#include "core/review/lint_rules.h"

#include <initializer_list>

#include <fmt/format.h>

#include "core/review/connected_elements.h"
#include "core/review/naming.h"

namespace trovlet::review {

namespace {

struct LintRuleInfo {
  std::string_view id;
  std::string_view message;
  std::string_view hint;
};

constexpr LintRuleInfo kLintRules[] = {
#define LINT_RULE(variant, id, message, hint) {id, message, hint},
#include "core/review/lint_rule.def"
};

const LintRuleInfo& info(LintRule rule) { return kLintRules[static_cast<size_t>(rule)]; }

class Linter {
 public:
  Linter(const Model& model, ReviewFindings& rows) : model_(model), rows_(rows) {}

  // A row about the element `node` of `rule`, with its fixed message.
  void element_row(NodeId node, LintRule rule) {
    const LintRuleInfo& rule_info = info(rule);
    lint_finding(model_, rows_, node_kind_word(node.kind), node_kind_cli_name(node.kind), element_id(model_, node),
                 rule_info.id, std::string(rule_info.message), rule_info.hint);
  }

  // A column-naming row: the subject is the entity or DTO, the message names
  // the column.
  void column_row(NodeId owner, std::string_view subject_kind, LintRule rule, std::string_view column) {
    const LintRuleInfo& rule_info = info(rule);
    lint_finding(model_, rows_, node_kind_word(owner.kind), subject_kind, element_id(model_, owner), rule_info.id,
                 fmt::format(fmt::runtime(rule_info.message), column), rule_info.hint);
  }

  template <NodeKind K>
  void element_pass(const ConnectedElements& connected) {
    for (const auto& entry : arena_of<K>(model_)) {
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
      if (method != path)
        element_row(entry.key, LintRule::ApiContractIncomplete);
      else if (!method)
        element_row(entry.key, LintRule::ApiContractMissing);
    }
  }

  void dto_pass() {
    for (const auto& entry : model_.dtos) {
      const bool used = has_relation(entry.key, true, EdgeKind::Request, {}) ||
                        has_relation(entry.key, true, EdgeKind::Response, {}) ||
                        has_relation(entry.key, true, EdgeKind::ErrorResponse, {});
      if (!used) element_row(entry.key, LintRule::DtoUnused);
    }
  }

  void field_pass() {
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
  void column_pass(std::string_view subject_kind, LintRule rule, ColumnsMember columns) {
    for (const auto& entry : arena_of<K>(model_))
      for (const ColumnDef& column : entry.record.*columns)
        if (!is_snake_case(column.name)) column_row(entry.key, subject_kind, rule, column.name);
  }

 private:
  const Model& model_;
  ReviewFindings& rows_;
};

}  // namespace

std::string_view lint_rule_id(LintRule rule) { return info(rule).id; }

ReviewFindings lint_rules(const Model& model) {
  ReviewFindings rows;
  Linter linter(model, rows);
  const ConnectedElements connected = connected_elements(model);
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
  linter.require_outgoing<NodeKind::Requirement>(LintRule::RequirementUntraced, EdgeKind::Motivates, {});
  linter.require_outgoing<NodeKind::Nfr>(LintRule::NfrUnscoped, EdgeKind::AppliesTo, {});
  linter.require_outgoing<NodeKind::Constraint>(LintRule::ConstraintUnscoped, EdgeKind::Constrains, {});
  linter.column_pass<NodeKind::Entity>("entity-column", LintRule::NamingColumn, &EntityRecord::columns);
  linter.column_pass<NodeKind::Dto>("dto-field", LintRule::NamingDtoField, &DtoRecord::fields);
  return rows;
}

}  // namespace trovlet::review
