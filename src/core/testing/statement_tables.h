#pragma once
// Test helpers: a model built from texts, and its statement tables written
// as lines so that statement tests can be tables of {model text, diagnostics,
// records}. For unit tests only.

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/testing/model_text.h"

namespace trovlet::testing {

using Files = std::vector<std::pair<std::string, std::string>>;

struct BuiltModel {
  LoadedSources sources;
  ModelBuild build;
  // Syntax errors first, then the build's diagnostics, rendered.
  std::string diagnostics;
};

inline BuiltModel build_texts(const Files& files) {
  BuiltModel out{sources_of(files), {}, {}};
  out.build = build_model(out.sources);
  out.diagnostics = rendered(out.sources, out.sources.diagnostics) + rendered(out.sources, out.build.diagnostics);
  return out;
}

inline BuiltModel build_text(const std::string& text) { return build_texts({{"m.trov", text}}); }

// The first argument of the statement `x(<text>)`: one argument as the
// grammar reads it, a comparison included. Its names are views of the parsed
// text, so every text parsed here is kept until the test program ends.
inline Arg argument_of(const std::string& text) {
  static std::deque<ParsedFile> parsed_texts;
  static std::deque<std::string> missing_texts;
  ParsedFile& parsed = parsed_texts.emplace_back(parse("x(" + text + ")"));
  Statement* statement = parsed.declarations.empty() ? nullptr : std::get_if<Statement>(&parsed.declarations[0].value);
  if (!statement || statement->args.empty())
    return Arg{Arg::Str{missing_texts.emplace_back("<no argument: " + text + ">")}};
  return std::move(statement->args.front());
}

// "entity:Order"; "entity:Order#2" (the arena index) where several elements
// of the kind share the id.
inline std::string node_text(const Model& model, NodeId node) {
  const std::string_view id = element_id(model, node);
  std::string out = fmt::format("{}:{}", node_kind_word(node.kind), id);
  const NameCandidateList candidates = model.name_index.entries.at(id);
  if (candidates.empty()) return out + "#unindexed";
  const auto same_kind = std::count_if(candidates.begin(), candidates.end(),
                                       [&](const NameCandidate& c) { return c.node.kind == node.kind; });
  if (same_kind > 1) out += fmt::format("#{}", node.index);
  return out;
}

inline std::string effect_value_text(const EffectValue& value) {
  if (const auto* v = std::get_if<EffectValue::Variant>(&value.value)) return fmt::format("Variant({})", v->name);
  if (const auto* v = std::get_if<EffectValue::Bool>(&value.value)) return fmt::format("Bool({})", v->value);
  if (const auto* v = std::get_if<EffectValue::Int>(&value.value)) return fmt::format("Int({})", v->value);
  if (std::holds_alternative<EffectValue::Present>(value.value)) return "Present";
  return "Null";
}

inline std::string condition_atom_text(const Model& model, const ConditionAtom& atom) {
  if (const auto* v = std::get_if<ConditionAtom::Value>(&atom.atom))
    return fmt::format("{}.{} = {}", node_text(model, v->entity), v->column, effect_value_text(v->value));
  const auto& c = std::get<ConditionAtom::Compare>(atom.atom);
  std::string rhs = "now";
  if (const auto* column = std::get_if<QualifiedRhs::Column>(&c.rhs.value))
    rhs = fmt::format("{}.{}", node_text(model, column->entity), column->column);
  else if (const auto* number = std::get_if<QualifiedRhs::Int>(&c.rhs.value))
    rhs = fmt::format("Int({})", number->value);
  return fmt::format("{}.{} {} {}", node_text(model, c.entity), c.column, cmp_op_text(c.op), rhs);
}

// One line per record of the tables the effect, mapping and lifecycle
// statements fill, table by table in model order, then every State.
inline std::string statement_tables(const Model& model) {
  std::string out;
  for (const Predicate& p : model.predicates) {
    out += fmt::format("predicate {} {} -> {}", edge_kind_label(p.kind), node_text(model, p.subject),
                       node_text(model, p.object));
    if (const RelateActions* actions = relate_actions_of(model, p)) {
      if (actions->on_delete) out += fmt::format(" on_delete={}", *actions->on_delete);
      if (actions->on_update) out += fmt::format(" on_update={}", *actions->on_update);
    }
    if (p.optional) out += " optional";
    out += '\n';
  }
  for (const Coordination& c : model.coordinations)
    out += fmt::format("coordination {} {} {}\n", node_text(model, c.usecase), node_text(model, c.first),
                       node_text(model, c.second));
  for (const FieldMapping& m : model.field_mappings)
    out += fmt::format("field_mapping {} -> {}.{}\n", node_text(model, m.field), node_text(model, m.entity), m.column);
  for (const ConceptMapping& m : model.concept_mappings)
    out += fmt::format("concept_mapping {} -> {}\n", node_text(model, m.source), node_text(model, m.entity));
  for (EventKey event : model.outbox_events) out += fmt::format("outbox {}\n", node_text(model, event));
  for (const StateTransition& t : model.state_transitions)
    out += fmt::format("transition {}.{} {} -> {} by {}\n", node_text(model, t.entity), t.column, t.from, t.to,
                       node_text(model, t.event));
  for (const SetEffect& e : model.set_effects)
    out += fmt::format("set_effect {} {}.{} = {}\n", node_text(model, e.actor), node_text(model, e.entity), e.column,
                       effect_value_text(e.value));
  for (const ComparisonEffect& e : model.comparison_effects)
    out += fmt::format("comparison_effect {} {} [{}] {}\n", node_text(model, e.actor), node_text(model, e.entity),
                       comparison_key_text(e.proposition), e.value);
  for (const auto& [key, state] : model.states)
    out += fmt::format("state {} \"{}\"\n", node_text(model, key), state.label);
  return out;
}

}  // namespace trovlet::testing
