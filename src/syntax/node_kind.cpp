/*
 * Turns an element kind into its names, and a keyword back into its kind, through one constant
 * table indexed by the kind.
 */
#include "syntax/node_kind.h"

namespace trovlet {

namespace {

struct NodeKindInfo {
  std::string_view variant;
  std::string_view word;
  std::string_view cli;
  std::string_view key;
};

// Rows expand from the same node_kind.def as the enum, so a kind's value is its row number.
constexpr NodeKindInfo kInfo[] = {
#define NODE_KIND(variant, word, cli, key, record, arena) {#variant, word, cli, #key},
#include "syntax/node_kind.def"
};

}  // namespace

std::string_view node_kind_variant_name(NodeKind kind) { return kInfo[node_kind_index(kind)].variant; }
std::string_view node_kind_word(NodeKind kind) { return kInfo[node_kind_index(kind)].word; }
std::string_view node_kind_cli_name(NodeKind kind) { return kInfo[node_kind_index(kind)].cli; }
std::string_view node_kind_key_name(NodeKind kind) { return kInfo[node_kind_index(kind)].key; }

// Compares the whole word, case included; nullopt when no kind has it.
std::optional<NodeKind> node_kind_from_word(std::string_view word) {
  for (NodeKind kind : kAllNodeKinds)
    if (node_kind_word(kind) == word) return kind;
  return std::nullopt;
}

}  // namespace trovlet
