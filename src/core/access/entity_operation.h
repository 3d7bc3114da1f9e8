#pragma once
// The relation kinds by which an API or use case operates an entity.

#include "core/model/edge_kind.h"

namespace trovlet::access {

// reads, writes, creates, updates or deletes.
inline bool is_entity_operation(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::Reads:
    case EdgeKind::Writes:
    case EdgeKind::Creates:
    case EdgeKind::Updates:
    case EdgeKind::Deletes: return true;
    default: return false;
  }
}

}  // namespace trovlet::access
