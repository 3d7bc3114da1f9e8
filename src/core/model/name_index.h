#pragma once
// NameIndex: every element id with the elements declared under it, so that
// references can be resolved by id, by module and by kind.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/model/node_id.h"
#include "support/text_hash.h"

namespace trovlet {

struct NameCandidate {
  // The module path of the declaring file; none when the file declares no
  // module, and for elements a statement pass creates.
  std::optional<std::string> module;
  NodeId node;

  friend bool operator==(const NameCandidate&, const NameCandidate&) = default;
};

// Element id -> candidates in insertion order; every list is non-empty.
// Only looked up, never walked, so hash order shows nowhere.
struct NameIndex {
  std::unordered_map<std::string, std::vector<NameCandidate>, TextHash, std::equal_to<>> entries;
};

struct NameAbsent {
  friend bool operator==(const NameAbsent&, const NameAbsent&) = default;
};
// The single candidate.
struct NameOne {
  NodeId node;
  friend bool operator==(const NameOne&, const NameOne&) = default;
};
// The kind words of all candidates, in candidate order.
struct NameMany {
  std::vector<std::string_view> kind_words;
  friend bool operator==(const NameMany&, const NameMany&) = default;
};
using NameLookup = std::variant<NameAbsent, NameOne, NameMany>;

// Adds a candidate and returns false; returns true and adds nothing when the
// id already has a candidate of the same kind and the same module.
bool name_index_insert(NameIndex& index, std::string_view id, NodeId node, std::optional<std::string> module);

NameLookup lookup_name(const NameIndex& index, std::string_view id);
// The only candidate of `id` whose module is `module`; none for zero or several.
std::optional<NodeId> lookup_name_filtered(const NameIndex& index, std::string_view id, std::string_view module);
// The only candidate of `id` of kind `kind`; none for zero or several.
std::optional<NodeId> lookup_name_filtered_by_kind(const NameIndex& index, NodeKind kind, std::string_view id);
// The first candidate of `id` of kind `kind`, whatever its module.
std::optional<NodeId> first_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id);
// The first candidate of `id` of kind `kind` whose module is `module`.
std::optional<NodeId> find_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id,
                                          std::string_view module);

}  // namespace trovlet
