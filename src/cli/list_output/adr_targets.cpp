/*
 * Collects the elements an ADR decides, in a fixed order, and looks up the id, label and sort key
 * of an element reference, each lookup allowing for a reference without a record.
 */
#include "cli/list_output/adr_targets.h"

#include "core/query/order_by_id.h"

namespace trovlet {

std::optional<std::string> node_key_id(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  if (!record) return std::nullopt;
  return record->id;
}

std::optional<std::string> node_key_label(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  if (!record) return std::nullopt;
  return record->label;
}

std::pair<std::string_view, std::string_view> element_sort_key(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  // The id is a view into the model's record, so a key must not outlive it. A missing record gives
  // the empty id and sorts first within its kind.
  return {node_kind_cli_name(node.kind), record ? std::string_view(record->id) : std::string_view()};
}

std::vector<NodeId> adr_targets(const Model& model, AdrKey adr) {
  std::vector<NodeId> targets;
  for (uint32_t position : relations_from(model, adr)) {
    const Predicate& predicate = model.predicates[position];
    if (predicate.kind == EdgeKind::Decides) targets.push_back(predicate.object);
  }
  stable_sort_by_ids(targets, [&](NodeId node) { return element_sort_key(model, node); });
  return targets;
}

}  // namespace trovlet
