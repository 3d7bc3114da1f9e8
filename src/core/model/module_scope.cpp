#include "core/model/module_scope.h"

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

std::optional<Binding> NameBindings::find(std::string_view local) const {
  const std::optional<uint32_t> id = names_->find(local);
  if (!id) return std::nullopt;
  const uint32_t* position = positions_.find(*id);
  if (!position) return std::nullopt;
  return binding_of(entries_[*position]);
}

bool operator==(const NameBindings& a, const NameBindings& b) {
  if (a.size() != b.size()) return false;
  for (const NameBindings::Entry& entry : a.entries_)
    if (b.find(a.names_->text(entry.local)) != a.binding_of(entry)) return false;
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

const std::set<std::string>& file_names_of(const ModuleScope& scope, uint32_t file) {
  static const std::set<std::string> kEmpty;
  return file < scope.file_names.size() ? scope.file_names[file] : kEmpty;
}

}  // namespace trovlet
