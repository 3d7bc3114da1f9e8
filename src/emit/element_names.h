#pragma once
// The names under which an output writes elements of several kinds, where a
// reader keys rows, lists or pairs by them: each element's id, except that
// of an id two modules share within one kind, the later elements go by
// "{id}_2", "{id}_3", ... (DistinctIds over all elements of the kind in id
// order, so every output that names a kind this way names it alike). It
// remembers the renamed elements it gave out, for the warnings.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/model/model.h"
#include "core/query/order_by_id.h"
#include "emit/distinct_ids.h"

namespace trovlet {

enum class IdNaming {
  AsDeclared,  // every element by its id, shared or not
  Distinct,    // shared ids told apart as above
};

class ElementNames {
 public:
  ElementNames(const Model& model, IdNaming naming) : model_(&model), naming_(naming) {}

  template <NodeKind K>
  std::string_view operator()(ElementKey<K> key) {
    if (naming_ == IdNaming::AsDeclared) return arena_of<K>(*model_).get(key).id;
    std::optional<DistinctIds>& names = kinds_[static_cast<size_t>(K)];
    if (!names) names.emplace(*model_, keys_by_id<K>(*model_));
    if (names->is_renamed(key)) written_.insert(key);
    return names->name_of(key);
  }

  // One warning per renamed element given out, the kinds in kind order and
  // each kind's elements in id order; `written_as(kind, name)` turns the new
  // name into what the output shows.
  template <class WrittenAs>
  std::vector<std::string> warnings(std::string_view output, WrittenAs written_as) const {
    std::vector<std::string> out;
    for (NodeKind kind : kAllNodeKinds) {
      const std::optional<DistinctIds>& names = kinds_[static_cast<size_t>(kind)];
      if (!names) continue;
      for (std::string& warning : names->warnings(
               output, [&](std::string_view name) { return written_as(kind, name); },
               [&](NodeId node) { return written_.count(node) > 0; }))
        out.push_back(std::move(warning));
    }
    return out;
  }

 private:
  const Model* model_;
  IdNaming naming_;
  std::array<std::optional<DistinctIds>, kNodeKindCount> kinds_;
  // The renamed elements given out.
  std::unordered_set<NodeId> written_;
};

}  // namespace trovlet
