#pragma once
// Predicate: one relation of the model.

#include <cstdint>
#include <optional>
#include <string>

#include "core/diagnostics/diagnostic.h"
#include "core/model/edge_kind.h"
#include "core/model/node_id.h"

namespace trovlet {

// What a relate statement says beside its entities and cardinality: its
// referential actions, and where it was written (for what is said of it
// once every statement is read, such as a foreign key that conflicts).
// Only relate predicates have one, so they live beside the predicates
// (Model::relate_actions), not in each one.
struct RelateActions {
  std::optional<std::string> on_delete;
  std::optional<std::string> on_update;
  std::optional<SourceSpan> written;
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
