/*
 * Builds debug text in two layers, the key's text inside the kind's variant name, and uses it to
 * report a node whose kind is not the expected one.
 */
#include "core/model/node_id.h"

#include <fmt/format.h>

#include "support/check.h"

namespace trovlet {

std::string key_text(NodeKind kind, uint32_t index, uint32_t version) {
  return fmt::format("{}({}v{})", node_kind_key_name(kind), index, version);
}

std::string node_id_text(NodeId id) {
  return fmt::format("{}({})", node_kind_variant_name(id.kind), key_text(id.kind, id.index, id.version));
}

// NodeId::key relies on this not returning, since it builds the key right after the call.
void node_id_kind_mismatch(NodeId id, NodeKind expected) {
  check_failed(__FILE__, __LINE__, "id.kind == expected",
               fmt::format("{} is not a {}", node_id_text(id), node_kind_variant_name(expected)));
}

}  // namespace trovlet
