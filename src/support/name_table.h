#pragma once
// NameTable: every distinct name text of a model stored once, each with a
// dense 32-bit id (0, 1, 2, ... in order of first sight). The indexes key
// their entries by these ids, so a name is hashed and compared once per
// lookup however many tables it keys. Texts live in blocks that never move:
// a view handed out stays valid as long as the table.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "support/flat_table.h"

namespace trovlet {

class NameTable {
 public:
  // The id of `text`, stored on first sight.
  uint32_t intern(std::string_view text);
  // The id of `text`; none when it was never interned.
  std::optional<uint32_t> find(std::string_view text) const;
  // The text of an id this table handed out.
  std::string_view text(uint32_t id) const;

  size_t size() const { return texts_.size(); }
  // Makes room for `count` names in all, so that they go in without rehashing.
  void reserve(size_t count);

 private:
  std::string_view stored_copy(std::string_view text);

  // Full 64-bit text hash -> the first id with that hash; later ids with the
  // same hash follow through same_hash_, so a collision costs a comparison,
  // never a wrong id.
  FlatTable by_hash_;
  std::vector<std::string_view> texts_;
  std::vector<uint32_t> same_hash_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t block_left_ = 0;
  char* block_next_ = nullptr;
};

// A default-constructed table per owner, shared where several indexes key by
// the same ids.
using SharedNames = std::shared_ptr<NameTable>;

}  // namespace trovlet
