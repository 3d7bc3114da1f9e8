#pragma once
// Predicate: one relation of the model.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/edge_kind.h"
#include "core/model/node_id.h"

namespace trovlet {

// The referential actions of a relate statement. Few predicates have any, so
// they live beside the predicates (Model::relate_actions), not in each one.
struct RelateActions {
  std::optional<std::string> on_delete;
  std::optional<std::string> on_update;
};

inline constexpr uint32_t kNoRelateActions = UINT32_MAX;

struct Predicate {
  bool optional = false;
  NodeId subject;
  NodeId object;
  EdgeKind kind = EdgeKind::Performs;
  uint32_t actions = kNoRelateActions;  // index into Model::relate_actions, if any
};

}  // namespace trovlet
