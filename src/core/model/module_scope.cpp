/*
 * Resolves a file's local names to elements by way of interned ids. Imports are bound first, into
 * entries_ with positions_ as the index; bind_own then lays the file's declared names over them,
 * and lookups ask that overlay before the table. DeclaredNames keeps sorted ids plus their longest
 * consecutive run for quick membership tests. Ids have a meaning just within one name table, so
 * the two equality operators compare by text.
 */
#include "core/model/module_scope.h"

#include <algorithm>

#include "support/check.h"

namespace trovlet {

NameBindings::NameBindings(SharedNames names) : names_(std::move(names)) {}

NameBindings::NameBindings(std::initializer_list<std::pair<std::string_view, Binding>> entries) : NameBindings() {
  for (const auto& [local, binding] : entries) bind(local, binding);
}

bool NameBindings::bind(std::string_view local, const Binding& binding) {
  return bind_ids(names_->intern(local), names_->intern(binding.name),
                  binding.module ? names_->intern(*binding.module) : kNoModule);
}

bool NameBindings::bind_ids(uint32_t local, uint32_t name, uint32_t module) {
  TROVLET_CHECK(entries_.size() < FlatTable::kMaxValue, "too many bindings");
  // An entry added under an own name would be hidden by the overlay yet missing from shadowed_,
  // and size() would count that name twice.
  TROVLET_CHECK(!own_.contains_id(local), "own names are bound last");
  const Entry entry{local, name, module};
  // The value offered is the position the new entry will take, so this must run before the
  // push_back. If the local name is already bound, the position returned is that of its existing
  // entry.
  auto [position, inserted] = positions_.insert(entry.local, static_cast<uint32_t>(entries_.size()));
  if (inserted) {
    entries_.push_back(entry);
    return false;
  }
  Entry& earlier = entries_[*position];
  // Compared before the overwrite below, which would otherwise erase the difference being
  // reported.
  const bool other = earlier.name != entry.name || earlier.module != entry.module;
  earlier = entry;
  return other;
}

std::vector<uint32_t> NameBindings::bind_own(const DeclaredNames& own, uint32_t module) {
  TROVLET_CHECK(own_.size() == 0, "own names are bound once");
  std::vector<uint32_t> rebound;
  // Only names the imports bound too can clash; the rest go in untouched.
  if (!entries_.empty()) {
    for (uint32_t id : own.ids()) {
      const uint32_t* position = positions_.find(id);
      if (!position) continue;
      // Counted even when both bindings agree, because the entry stays in entries_ and size() must
      // not count the name twice.
      ++shadowed_;
      const Entry& earlier = entries_[*position];
      // An own name stands for itself, so the imported entry agrees just when its name id equals
      // the local id and its module is this one. Walking the ids in ascending order keeps the
      // result ascending.
      if (earlier.name != id || earlier.module != module) rebound.push_back(id);
    }
  }
  own_ = own;
  own_module_ = module;
  return rebound;
}

Binding NameBindings::binding_of(const Entry& entry) const {
  Binding binding{names_->text(entry.name), std::nullopt};
  if (entry.module != kNoModule) binding.module = names_->text(entry.module);
  return binding;
}

void NameBindings::reserve(size_t count) {
  positions_.reserve(entries_.size() + count);
  entries_.reserve(entries_.size() + count);
}

std::optional<NameBindings::BoundIds> NameBindings::find_id(uint32_t local) const {
  // The overlay comes first, so an own name wins over an import of the same local name.
  if (own_.contains_id(local)) return BoundIds{local, own_module_};
  const uint32_t* position = positions_.find(local);
  if (!position) return std::nullopt;
  const Entry& entry = entries_[*position];
  return BoundIds{entry.name, entry.module};
}

std::optional<NameBindings::BoundIds> NameBindings::find_ids(std::string_view local) const {
  // A text that was never interned cannot be bound, and find does not add it to the table.
  const std::optional<uint32_t> id = names_->find(local);
  if (!id) return std::nullopt;
  return find_id(*id);
}

std::optional<Binding> NameBindings::find(std::string_view local) const {
  const std::optional<BoundIds> ids = find_ids(local);
  if (!ids) return std::nullopt;
  // The 0 fills the local field, which binding_of does not read.
  return binding_of(Entry{0, ids->name, ids->module});
}

bool operator==(const NameBindings& a, const NameBindings& b) {
  // Local names are distinct on both sides, so with equal sizes it is enough to find each binding
  // of a in b.
  if (a.size() != b.size()) return false;
  for (const NameBindings::Entry& entry : a.entries_) {
    // This entry is hidden by an own name; the loop below compares the binding that is in force.
    if (a.own_.contains_id(entry.local)) continue;
    if (b.find(a.names_->text(entry.local)) != a.binding_of(entry)) return false;
  }
  for (uint32_t id : a.own_.ids())
    if (b.find(a.names_->text(id)) != a.binding_of(NameBindings::Entry{id, id, a.own_module_})) return false;
  return true;
}

std::shared_ptr<const DeclaredNames::Ids> DeclaredNames::ids_of(std::vector<uint32_t> ids) {
  auto out = std::make_shared<Ids>();
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Walks the sorted ids run by run. For 9, 5, 6, 7, 1, 6, 11 the sorted list is 1, 5, 6, 7, 9, 11
  // and the run kept is [5, 8). Of equally long runs the first stays, and an empty list leaves [0,
  // 0).
  for (size_t first = 0; first < ids.size();) {
    size_t end = first + 1;
    while (end < ids.size() && ids[end] == ids[end - 1] + 1) ++end;
    if (end - first > out->run_end - out->run_first) {
      out->run_first = ids[first];
      out->run_end = ids[end - 1] + 1;
    }
    first = end;
  }
  out->sorted = std::move(ids);
  return out;
}

DeclaredNames::DeclaredNames(std::initializer_list<std::string_view> texts) : names_(std::make_shared<NameTable>()) {
  std::vector<uint32_t> ids;
  for (std::string_view text : texts) ids.push_back(names_->intern(text));
  ids_ = ids_of(std::move(ids));
}

DeclaredNames::DeclaredNames(SharedNames names, std::vector<uint32_t> ids)
    : names_(std::move(names)), ids_(ids_of(std::move(ids))) {}

const std::vector<uint32_t>& DeclaredNames::ids() const {
  static const std::vector<uint32_t> kNone;
  return ids_ ? ids_->sorted : kNone;
}

bool DeclaredNames::contains_id(uint32_t id) const {
  if (!ids_) return false;
  // One unsigned comparison tests both ends. With the run [5, 8), id 6 gives 1 < 3, while id 4
  // wraps round to a huge number and fails. An empty run has width 0 and matches nothing.
  if (id - ids_->run_first < ids_->run_end - ids_->run_first) return true;
  return std::binary_search(ids_->sorted.begin(), ids_->sorted.end(), id);
}

bool DeclaredNames::contains(std::string_view text) const {
  if (!names_) return false;
  const std::optional<uint32_t> id = names_->find(text);
  return id && contains_id(*id);
}

bool operator==(const DeclaredNames& names, const std::set<std::string>& texts) {
  // Both sides hold distinct texts, so equal sizes and containment one way prove equality.
  if (names.size() != texts.size()) return false;
  for (const std::string& text : texts)
    if (!names.contains(text)) return false;
  return true;
}

const FileScope& file_scope_of(const ModuleScope& scope, uint32_t file) {
  // Static, so the reference returned for an unknown index stays valid after the call.
  static const FileScope kEmpty{};
  return file < scope.file_scopes.size() ? scope.file_scopes[file] : kEmpty;
}

const std::optional<std::string>& file_module_of(const ModuleScope& scope, uint32_t file) {
  static const std::optional<std::string> kNone;
  return file < scope.file_modules.size() ? scope.file_modules[file] : kNone;
}

const DeclaredNames& file_names_of(const ModuleScope& scope, uint32_t file) {
  static const DeclaredNames kEmpty;
  return file < scope.file_names.size() ? scope.file_names[file] : kEmpty;
}

}  // namespace trovlet
