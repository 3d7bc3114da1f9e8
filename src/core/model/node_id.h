#pragma once
// NodeId: a reference to one element of any kind, the kind with its key.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/keys.h"

namespace trovlet {

struct NodeId {
  NodeKind kind = NodeKind::Actor;
  uint32_t index = 0;
  uint32_t version = 0;

  NodeId() = default;
  template <NodeKind K>
  NodeId(ElementKey<K> key) : kind(K), index(key.index), version(key.version) {}

  // The key when this names an element of kind K.
  template <NodeKind K>
  std::optional<ElementKey<K>> as() const {
    if (kind != K) return std::nullopt;
    return ElementKey<K>{index, version};
  }
  // The key of kind K; the caller has checked the kind.
  template <NodeKind K>
  ElementKey<K> key() const;

  friend bool operator==(const NodeId&, const NodeId&) = default;
};

// The debug text, the kind's variant name around the key's text:
// "Actor(ActorKey(1v1))". Diagram edges sort by it in byte order.
std::string node_id_text(NodeId id);

[[noreturn]] void node_id_kind_mismatch(NodeId id, NodeKind expected);

template <NodeKind K>
ElementKey<K> NodeId::key() const {
  if (kind != K) node_id_kind_mismatch(*this, K);
  return ElementKey<K>{index, version};
}

}  // namespace trovlet

template <>
struct std::hash<trovlet::NodeId> {
  size_t operator()(const trovlet::NodeId& id) const noexcept {
    uint64_t h = (uint64_t{id.index} << 32) | id.version;
    return std::hash<uint64_t>{}(h) ^ (static_cast<size_t>(id.kind) * 0x9E3779B97F4A7C15ull);
  }
};
