#pragma once
// NameIndex: every element id with the elements declared under it, so that
// references can be resolved by id, by module and by kind.

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/model/node_id.h"
#include "support/name_table.h"

namespace trovlet {

inline constexpr uint32_t kNoNameId = UINT32_MAX;

struct NameCandidate {
  NodeId node;
  // The name id of the module path of the declaring file; kNoNameId when the
  // file declares no module, and for elements a statement pass creates.
  uint32_t module = kNoNameId;
  // The next candidate of the same element id, kNoNameId after the last.
  uint32_t next = kNoNameId;

  friend bool operator==(const NameCandidate&, const NameCandidate&) = default;
};

// The candidates of one element id, in insertion order.
class NameCandidateList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = NameCandidate;
    using difference_type = std::ptrdiff_t;
    using pointer = const NameCandidate*;
    using reference = const NameCandidate&;

    Iterator() = default;
    Iterator(const std::vector<NameCandidate>* all, uint32_t at) : all_(all), at_(at) {}
    reference operator*() const { return (*all_)[at_]; }
    pointer operator->() const { return &(*all_)[at_]; }
    Iterator& operator++() {
      at_ = (*all_)[at_].next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    const std::vector<NameCandidate>* all_ = nullptr;
    uint32_t at_ = kNoNameId;
  };

  NameCandidateList(const std::vector<NameCandidate>& all, uint32_t first) : all_(&all), first_(first) {}
  Iterator begin() const { return Iterator(all_, first_); }
  Iterator end() const { return Iterator(all_, kNoNameId); }
  bool empty() const { return first_ == kNoNameId; }

 private:
  const std::vector<NameCandidate>* all_;
  uint32_t first_;
};

// Element id -> candidates in insertion order. The ids are interned in a
// name table the span table shares; the candidates of an id are chained
// through one flat vector, the chain ends found by name id.
class NameEntries {
 public:
  NameEntries() : NameEntries(std::make_shared<NameTable>()) {}
  explicit NameEntries(SharedNames names);

  // The candidates of `id`; empty when it has none.
  NameCandidateList at(std::string_view id) const;
  NameCandidateList at_name(uint32_t name) const;

  // Adds a candidate and returns false; returns true and adds nothing when
  // the name already has a candidate of the same kind and the same module.
  bool insert(uint32_t name, NodeId node, uint32_t module);

  // Makes room for `candidates` in all, under name ids below `names`.
  void reserve(size_t candidates, size_t names);
  const SharedNames& names() const { return names_; }

 private:
  SharedNames names_;
  std::vector<NameCandidate> candidates_;
  // By name id: the first candidate, kNoNameId for none. An insert walks
  // the chain for a repeat anyway, so it finds the last one on the way.
  std::vector<uint32_t> first_;
};

struct NameIndex {
  NameEntries entries;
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
bool name_index_insert(NameIndex& index, std::string_view id, NodeId node, std::optional<std::string_view> module);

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
// The module path of the file that declares the element `node` under `id`;
// none when that file declares no module or the element is not indexed.
std::optional<std::string_view> declaring_module(const NameIndex& index, std::string_view id, NodeId node);

}  // namespace trovlet
