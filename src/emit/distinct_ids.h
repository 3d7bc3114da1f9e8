#pragma once
// Ids are unique per kind and module only, while some outputs need one name
// per element: an OpenAPI schema or operation id, a JSON Schema "$defs" key,
// a CSV header cell. There the first element of an id keeps it, and each
// later one goes by the first "{id}_2", "{id}_3", ... that no element named
// there has as its id and no earlier one was given. Where no id repeats,
// every element goes by its id.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

class DistinctIds {
 public:
  struct Renamed {
    NodeId node;
    std::string name;
  };

  // Names the elements in the order given, which decides who keeps an id.
  DistinctIds(const Model& model, std::span<const NodeId> nodes);
  template <NodeKind K>
  DistinctIds(const Model& model, const std::vector<ElementKey<K>>& keys) : model_(&model) {
    // Given in id order with no id twice (the usual case), nothing is
    // renamed: that takes one look at each pair of neighbours and no memory.
    for (size_t i = 1; i < keys.size(); ++i)
      if (!(element_id(model, keys[i - 1]) < element_id(model, keys[i]))) {
        name(std::vector<NodeId>(keys.begin(), keys.end()));
        return;
      }
  }

  // The element's name: its id unless it was renamed.
  std::string_view name_of(NodeId node) const;
  bool is_renamed(NodeId node) const { return renamed_at_.count(node) > 0; }
  // The elements that go by another name than their id, in the order given.
  const std::vector<Renamed>& renamed() const { return renamed_; }

  // One warning per renamed element: "{output}: {kind} '{id}' is declared in
  // more than one module; the one {of module m} is written as {written_as}",
  // where `written_as` turns the new name into what the output shows.
  template <class WrittenAs>
  std::vector<std::string> warnings(std::string_view output, WrittenAs written_as) const {
    return warnings(output, written_as, [](NodeId) { return true; });
  }
  // The same for the renamed elements that `written` holds.
  template <class WrittenAs, class Written>
  std::vector<std::string> warnings(std::string_view output, WrittenAs written_as, Written written) const {
    std::vector<std::string> out;
    for (const Renamed& renamed : renamed_)
      if (written(renamed.node)) out.push_back(warning(output, renamed, written_as(renamed.name)));
    return out;
  }

 private:
  void name(std::span<const NodeId> nodes);
  std::string warning(std::string_view output, const Renamed& renamed, std::string_view written_as) const;
  const Model* model_;
  std::vector<Renamed> renamed_;
  // Node -> its entry in renamed_.
  std::unordered_map<NodeId, size_t> renamed_at_;
};

}  // namespace trovlet
