#pragma once
// EdgeKind: the relation kind of a predicate.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trovlet {

enum class EdgeKind : uint8_t {
#define EDGE_KIND(variant, label, cli) variant,
#include "core/model/edge_kind.def"
};

inline constexpr size_t kEdgeKindCount = 0
#define EDGE_KIND(variant, label, cli) +1
#include "core/model/edge_kind.def"
    ;

// Every kind in kind order.
inline constexpr std::array<EdgeKind, kEdgeKindCount> kAllEdgeKinds = {
#define EDGE_KIND(variant, label, cli) EdgeKind::variant,
#include "core/model/edge_kind.def"
};

// The variant name, as in "HasPermission"; the text form used in sort keys.
std::string_view edge_kind_variant_name(EdgeKind kind);
// The word diagrams print on an edge, as in "has_permission" or "N:1".
std::string_view edge_kind_label(EdgeKind kind);
// The word of the edge-kind filter, as in "has-permission" or "n:1".
std::string_view edge_kind_cli_name(EdgeKind kind);
// The kind whose command-line name is `name` exactly.
std::optional<EdgeKind> edge_kind_from_cli_name(std::string_view name);

inline size_t edge_kind_index(EdgeKind kind) { return static_cast<size_t>(kind); }

// The four relate kinds: every kind after Owns.
inline bool is_relate_kind(EdgeKind kind) { return kind > EdgeKind::Owns; }

}  // namespace trovlet
