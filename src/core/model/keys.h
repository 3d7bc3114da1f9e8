#pragma once
// Arena keys: one key type per element kind, so a key of one kind can never
// index the arena of another. A key is a slot index and a slot version.

#include <cstdint>
#include <functional>
#include <string>

#include "syntax/node_kind.h"

namespace trovlet {

template <NodeKind K>
struct ElementKey {
  static constexpr NodeKind kind = K;

  uint32_t index = 0;
  uint32_t version = 0;

  friend bool operator==(ElementKey, ElementKey) = default;
  friend auto operator<=>(ElementKey, ElementKey) = default;
};

#define NODE_KIND(variant, word, cli, key_type, record, arena) using key_type = ElementKey<NodeKind::variant>;
#include "syntax/node_kind.def"

// "{}v{}" of index and version wrapped in the key type's name: "ActorKey(1v1)".
std::string key_text(NodeKind kind, uint32_t index, uint32_t version);

template <NodeKind K>
std::string key_text(ElementKey<K> key) {
  return key_text(K, key.index, key.version);
}

}  // namespace trovlet

template <trovlet::NodeKind K>
struct std::hash<trovlet::ElementKey<K>> {
  size_t operator()(trovlet::ElementKey<K> key) const noexcept {
    return std::hash<uint64_t>{}((uint64_t{key.index} << 32) | key.version);
  }
};
