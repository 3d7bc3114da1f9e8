#pragma once
// Predicate: one relation of the model.

#include <optional>
#include <string>

#include "core/model/edge_kind.h"
#include "core/model/node_id.h"

namespace trovlet {

struct Predicate {
  // The relate options, read from the statement's chained calls; empty and
  // false for every other kind.
  std::optional<std::string> on_delete;
  std::optional<std::string> on_update;
  bool optional = false;
  NodeId subject;
  NodeId object;
  EdgeKind kind = EdgeKind::Performs;
};

}  // namespace trovlet
