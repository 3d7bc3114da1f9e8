/*
 * Gives code that holds a NodeId or a NodeKind one way into arenas that are typed per kind. The
 * switches take their cases from node_kind.def, so a kind added to that table is handled here too.
 * The id, label and description readers go through element_record, which ends the process on a bad
 * node, while find_element_record returns null.
 */
#include "core/model/model.h"

#include <utility>

namespace trovlet {

const ElementRecord& element_record(const Model& model, NodeId node) {
  switch (node.kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                \
    return model.arena.get(node.key<NodeKind::variant>());
#include "syntax/node_kind.def"
  }
  // Reached when the kind's value has no row in the table; ending the process here is why no
  // return follows.
  check_failed(__FILE__, __LINE__, "known kind", "node kind outside the table");
}

const ElementRecord* find_element_record(const Model& model, NodeId node) {
  switch (node.kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                \
    return model.arena.find(node.key<NodeKind::variant>());
#include "syntax/node_kind.def"
  }
  return nullptr;
}

std::string_view element_id(const Model& model, NodeId node) { return element_record(model, node).id; }
std::string_view element_label(const Model& model, NodeId node) { return element_record(model, node).label; }
const std::optional<std::string>& element_description(const Model& model, NodeId node) {
  return element_record(model, node).description;
}

size_t element_count(const Model& model, NodeKind kind) {
  switch (kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                \
    return model.arena.size();
#include "syntax/node_kind.def"
  }
  return 0;
}

void push_entity_diagnostic(const Model& model, Diagnostics& list, std::string_view entity_id, DiagnosticKind kind) {
  push_element_diagnostic(model.span_table, list, "entity", entity_id, std::move(kind), Severity::Error);
}

const RelateActions* relate_actions_of(const Model& model, const Predicate& predicate) {
  // The pointer goes into a vector, so it holds until relate_actions next grows.
  return predicate.actions == kNoRelateActions ? nullptr : &model.relate_actions[predicate.actions];
}

RelateActions& relate_actions_to_fill(Model& model, Predicate& predicate) {
  if (predicate.actions == kNoRelateActions) {
    // The size is taken before the append, so it is the new entry's position: with two entries
    // present the predicate gets 2. Later calls for this predicate then find the same entry.
    predicate.actions = static_cast<uint32_t>(model.relate_actions.size());
    model.relate_actions.emplace_back();
  }
  return model.relate_actions[predicate.actions];
}

}  // namespace trovlet
