#pragma once
// Which elements the model's relations and statements mention at least
// once: the test of the orphan-node lint rule.

#include <array>
#include <vector>

#include "core/model/model.h"

namespace trovlet::review {

// One flag per arena slot of each kind; built once per lint run.
struct ConnectedElements {
  std::array<std::vector<bool>, kNodeKindCount> by_kind;
};

// Marks both ends of every predicate and the elements that the mapping,
// transition, coordination, effect, rule, after, when and outbox statements
// name. The belongs chain's medium, timing and location and the temporal
// properties mark nothing.
ConnectedElements connected_elements(const Model& model);

bool is_connected(const ConnectedElements& connected, NodeId node);

}  // namespace trovlet::review
