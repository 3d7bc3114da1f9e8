/*
 * Keeps the candidates of all ids in one flat vector and chains those of the same id by index,
 * with the chain heads held by name id. An insert interns the id and the module path in one name
 * table, then walks the id's chain to find a repeat or the end. Lookups turn the id into a name id
 * without interning it, walk the same chain, and differ in which candidates they accept and
 * whether a second match spoils the answer.
 */
#include "core/model/name_index.h"

#include <utility>

#include "support/check.h"

namespace trovlet {

NameEntries::NameEntries(SharedNames names) : names_(std::move(names)) {}

NameCandidateList NameEntries::at_name(uint32_t name) const {
  // The name table also holds module paths and names interned by others sharing it, so a valid
  // name id can lie beyond first_. Such an id, like kNoNameId itself, gives an empty list.
  return NameCandidateList(candidates_, name < first_.size() ? first_[name] : kNoNameId);
}

NameCandidateList NameEntries::at(std::string_view id) const {
  const std::optional<uint32_t> name = names_->find(id);
  return at_name(name ? *name : kNoNameId);
}

bool NameEntries::insert(uint32_t name, NodeId node, uint32_t module) {
  // A position equal to kNoNameId would read as the end of a chain, and a name of kNoNameId would
  // make name + 1 wrap to zero in the resize.
  TROVLET_CHECK(candidates_.size() < kNoNameId && name != kNoNameId, "too many names to index");
  if (name >= first_.size()) first_.resize(name + 1, kNoNameId);
  // Points at the slot that holds the next position, first the head and then each candidate's
  // next, so an empty chain and a full one are extended by the same write.
  uint32_t* link = &first_[name];
  while (*link != kNoNameId) {
    const NameCandidate& c = candidates_[*link];
    // An absent module is kNoNameId and equals itself, so two candidates of one kind without a
    // module are repeats. The node's index is not compared, and the earlier node stays.
    if (c.node.kind == node.kind && c.module == module) return true;
    link = &candidates_[*link].next;
  }
  *link = static_cast<uint32_t>(candidates_.size());
  // The link is written before this append, because growing the vector can move the candidate that
  // the link points into.
  candidates_.push_back(NameCandidate{node, module, kNoNameId});
  return false;
}

void NameEntries::reserve(size_t candidates, size_t names) {
  candidates_.reserve(candidates);
  first_.reserve(names);
}

namespace {

// The node of the only candidate that `keep` accepts.
template <class Keep>
std::optional<NodeId> only_candidate(const NameIndex& index, std::string_view id, Keep keep) {
  std::optional<NodeId> found;
  for (const NameCandidate& c : index.entries.at(id)) {
    if (!keep(c)) continue;
    // A second match makes the answer ambiguous, so the walk stops without reading the rest.
    if (found) return std::nullopt;
    found = c.node;
  }
  return found;
}

}  // namespace

bool name_index_insert(NameIndex& index, std::string_view id, NodeId node, std::optional<std::string_view> module) {
  // The module path is interned beside the ids, which lets lookups compare modules as integers.
  // The id stays interned even when the insert turns out to be a repeat.
  NameTable& names = *index.entries.names();
  const uint32_t name = names.intern(id);
  return index.entries.insert(name, node, module ? names.intern(*module) : kNoNameId);
}

NameLookup lookup_name(const NameIndex& index, std::string_view id) {
  const NameCandidateList list = index.entries.at(id);
  auto it = list.begin();
  if (it == list.end()) return NameAbsent{};
  // One step past the first candidate tells one from several without counting the chain.
  if (std::next(it) == list.end()) return NameOne{it->node};
  NameMany many;
  for (const NameCandidate& c : list) many.kind_words.push_back(node_kind_word(c.node.kind));
  return many;
}

std::optional<NodeId> lookup_name_filtered(const NameIndex& index, std::string_view id, std::string_view module) {
  // A module path never interned is no candidate's module.
  const std::optional<uint32_t> wanted = index.entries.names()->find(module);
  if (!wanted) return std::nullopt;
  return only_candidate(index, id, [&](const NameCandidate& c) { return c.module == *wanted; });
}

std::optional<NodeId> lookup_name_filtered_by_kind(const NameIndex& index, NodeKind kind, std::string_view id) {
  return only_candidate(index, id, [&](const NameCandidate& c) { return c.node.kind == kind; });
}

std::optional<NodeId> first_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id) {
  // Unlike lookup_name_filtered_by_kind, several matches are no obstacle here: with entities from
  // two modules, the one inserted first is returned.
  for (const NameCandidate& c : index.entries.at(id))
    if (c.node.kind == kind) return c.node;
  return std::nullopt;
}

std::optional<NodeId> find_name_candidate(const NameIndex& index, NodeKind kind, std::string_view id,
                                          std::string_view module) {
  const std::optional<uint32_t> wanted = index.entries.names()->find(module);
  if (!wanted) return std::nullopt;
  // Insertion refuses a repeat of kind and module, so at most one candidate can match and the
  // first hit is the answer.
  for (const NameCandidate& c : index.entries.at(id))
    if (c.node.kind == kind && c.module == *wanted) return c.node;
  return std::nullopt;
}

std::optional<std::string_view> declaring_module(const NameIndex& index, std::string_view id, NodeId node) {
  // The whole node is compared, so a node whose insert was refused as a repeat is not found, even
  // though the id has a candidate of its kind and module.
  for (const NameCandidate& c : index.entries.at(id))
    if (c.node == node && c.module != kNoNameId) return index.entries.names()->text(c.module);
  return std::nullopt;
}

}  // namespace trovlet
