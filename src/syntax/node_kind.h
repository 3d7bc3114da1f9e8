#pragma once
// NodeKind: the element kinds, shared by the syntax tree and the model.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trovlet {

enum class NodeKind : uint8_t {
#define NODE_KIND(variant, word, cli, key, record, arena) variant,
#include "syntax/node_kind.def"
};

inline constexpr size_t kNodeKindCount = 0
#define NODE_KIND(variant, word, cli, key, record, arena) +1
#include "syntax/node_kind.def"
    ;

// Every kind in kind order.
inline constexpr std::array<NodeKind, kNodeKindCount> kAllNodeKinds = {
#define NODE_KIND(variant, word, cli, key, record, arena) NodeKind::variant,
#include "syntax/node_kind.def"
};

// The variant name, as in "UseCase".
std::string_view node_kind_variant_name(NodeKind kind);
// The language keyword, as in "domain_object".
std::string_view node_kind_word(NodeKind kind);
// The command-line name, as in "domain-object".
std::string_view node_kind_cli_name(NodeKind kind);
// The name of the kind's arena key type, as in "UseCaseKey".
std::string_view node_kind_key_name(NodeKind kind);
// The kind whose keyword is `word` exactly.
std::optional<NodeKind> node_kind_from_word(std::string_view word);

inline size_t node_kind_index(NodeKind kind) { return static_cast<size_t>(kind); }

}  // namespace trovlet
