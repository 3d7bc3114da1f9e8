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
  TROVLET_CHECK(entries_.size() < UINT32_MAX, "too many bindings");
  const Entry entry{local, name, module};
  auto [position, inserted] = positions_.insert(entry.local, static_cast<uint32_t>(entries_.size()));
  if (inserted) {
    entries_.push_back(entry);
    return false;
  }
  Entry& earlier = entries_[*position];
  const bool other = earlier.name != entry.name || earlier.module != entry.module;
  earlier = entry;
  return other;
}

Binding NameBindings::binding_of(const Entry& entry) const {
  Binding binding{names_->text(entry.name), std::nullopt};
  if (entry.module != kNoModule) binding.module = names_->text(entry.module);
  return binding;
}

void NameBindings::reserve(size_t count) {
  positions_.reserve(count);
  entries_.reserve(count);
}

std::optional<NameBindings::BoundIds> NameBindings::find_ids(std::string_view local) const {
  const std::optional<uint32_t> id = names_->find(local);
  if (!id) return std::nullopt;
  const uint32_t* position = positions_.find(*id);
  if (!position) return std::nullopt;
  const Entry& entry = entries_[*position];
  return BoundIds{entry.name, entry.module};
}

std::optional<Binding> NameBindings::find(std::string_view local) const {
  const std::optional<BoundIds> ids = find_ids(local);
  if (!ids) return std::nullopt;
  return binding_of(Entry{0, ids->name, ids->module});
}

bool operator==(const NameBindings& a, const NameBindings& b) {
  if (a.size() != b.size()) return false;
  for (const NameBindings::Entry& entry : a.entries_)
    if (b.find(a.names_->text(entry.local)) != a.binding_of(entry)) return false;
  return true;
}

DeclaredNames::DeclaredNames(std::initializer_list<std::string_view> texts)
    : DeclaredNames(std::make_shared<NameTable>(), {}) {
  for (std::string_view text : texts) ids_.push_back(names_->intern(text));
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

DeclaredNames::DeclaredNames(SharedNames names, std::vector<uint32_t> ids)
    : names_(std::move(names)), ids_(std::move(ids)) {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

bool DeclaredNames::contains_id(uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

bool DeclaredNames::contains(std::string_view text) const {
  if (!names_) return false;
  const std::optional<uint32_t> id = names_->find(text);
  return id && contains_id(*id);
}

bool operator==(const DeclaredNames& names, const std::set<std::string>& texts) {
  if (names.size() != texts.size()) return false;
  for (const std::string& text : texts)
    if (!names.contains(text)) return false;
  return true;
}

const FileScope& file_scope_of(const ModuleScope& scope, uint32_t file) {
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
