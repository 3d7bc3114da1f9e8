#include "core/model/name_index.h"

#include <utility>

namespace trovlet {

namespace {

const std::vector<NameCandidate>* candidates_of(const NameIndex& index, std::string_view id) {
  auto it = index.entries.find(id);
  return it == index.entries.end() ? nullptr : &it->second;
}

bool in_module(const NameCandidate& c, std::string_view module) { return c.module && *c.module == module; }

// The node of the only candidate that `keep` accepts.
template <class Keep>
std::optional<NodeId> only_candidate(const NameIndex& index, std::string_view id, Keep keep) {
  const auto* list = candidates_of(index, id);
  if (!list) return std::nullopt;
  std::optional<NodeId> found;
  for (const NameCandidate& c : *list) {
    if (!keep(c)) continue;
    if (found) return std::nullopt;
    found = c.node;
  }
  return found;
}

}  // namespace

bool name_index_insert(NameIndex& index, std::string_view id, NodeId node, std::optional<std::string> module) {
  auto it = index.entries.find(id);
  if (it == index.entries.end()) it = index.entries.emplace(std::string(id), std::vector<NameCandidate>{}).first;
  std::vector<NameCandidate>& list = it->second;
  for (const NameCandidate& c : list)
    if (c.node.kind == node.kind && c.module == module) return true;
  list.push_back(NameCandidate{std::move(module), node});
  return false;
}

NameLookup lookup_name(const NameIndex& index, std::string_view id) {
  const auto* list = candidates_of(index, id);
  if (!list || list->empty()) return NameAbsent{};
  if (list->size() == 1) return NameOne{list->front().node};
  NameMany many;
  for (const NameCandidate& c : *list) many.kind_words.push_back(node_kind_word(c.node.kind));
  return many;
}

std::optional<NodeId> lookup_name_filtered(const NameIndex& index, std::string_view id, std::string_view module) {
  return only_candidate(index, id, [&](const NameCandidate& c) { return in_module(c, module); });
}

std::optional<NodeId> lookup_name_filtered_by_kind(const NameIndex& index, NodeKind kind, std::string_view id) {
  return only_candidate(index, id, [&](const NameCandidate& c) { return c.node.kind == kind; });
}

std::optional<NodeId> first_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id) {
  const auto* list = candidates_of(index, id);
  if (!list) return std::nullopt;
  for (const NameCandidate& c : *list)
    if (c.node.kind == kind) return c.node;
  return std::nullopt;
}

std::optional<NodeId> find_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id,
                                          std::string_view module) {
  const auto* list = candidates_of(index, id);
  if (!list) return std::nullopt;
  for (const NameCandidate& c : *list)
    if (c.node.kind == kind && in_module(c, module)) return c.node;
  return std::nullopt;
}

}  // namespace trovlet
