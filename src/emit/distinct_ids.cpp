/*
 * Finds the elements whose id was already taken by an earlier one and stores a new name for those
 * alone; lookups fall back to the model's id for the rest.
 */
#include "emit/distinct_ids.h"

#include <fmt/format.h>

#include "support/unique_names.h"

namespace trovlet {

DistinctIds::DistinctIds(const Model& model, std::span<const NodeId> nodes) : model_(&model) { name(nodes); }

void DistinctIds::name(std::span<const NodeId> nodes) {
  // Every id first, so that a new name never takes a declared one.
  UniqueNames names;
  std::vector<bool> repeats(nodes.size());
  // For ids A, A, A_2 this pass takes A and A_2 and marks the second A; the next pass then finds
  // A_2 taken and gives A_3.
  for (size_t i = 0; i < nodes.size(); ++i) repeats[i] = !names.take(element_id(*model_, nodes[i]));
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!repeats[i]) continue;
    renamed_at_.emplace(nodes[i], renamed_.size());
    renamed_.push_back({nodes[i], names.claim(element_id(*model_, nodes[i]))});
  }
}

std::string_view DistinctIds::name_of(NodeId node) const {
  auto found = renamed_at_.find(node);
  // A new name is a view into renamed_, so it must not outlive this object.
  return found == renamed_at_.end() ? element_id(*model_, node) : std::string_view(renamed_[found->second].name);
}

std::string DistinctIds::warning(std::string_view output, const Renamed& renamed, std::string_view written_as) const {
  const std::string_view id = element_id(*model_, renamed.node);
  const std::optional<std::string_view> module = declaring_module(model_->name_index, id, renamed.node);
  return fmt::format("{}: {} '{}' is declared in more than one module; the one {} is written as {}", output,
                     node_kind_word(renamed.node.kind), id,
                     module ? fmt::format("of module {}", *module) : std::string("outside any module"), written_as);
}

}  // namespace trovlet
