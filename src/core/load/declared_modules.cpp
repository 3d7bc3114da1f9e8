#include "core/load/declared_modules.h"

#include <algorithm>

#include "support/ascii_case.h"

namespace fs = std::filesystem;

namespace trovlet {

namespace {

// Outside these lengths texts are near only by case or by their last
// segment: in a shorter one, one byte changes too much to be a slip, and a
// longer one would cost too much to index by every byte left out.
constexpr size_t kEditedMin = 5;
constexpr size_t kEditedMax = 64;

bool may_be_edited(std::string_view text) { return text.size() >= kEditedMin && text.size() <= kEditedMax; }

std::string_view last_segment(std::string_view module) {
  const size_t dot = module.rfind('.');
  return dot == std::string_view::npos ? module : module.substr(dot + 1);
}

// Each text with one byte left out, in order of the byte left out.
template <class Visit>
void for_each_less_one(const std::string& text, Visit visit) {
  std::string less;
  for (size_t i = 0; i < text.size(); ++i) {
    less.assign(text, 0, i);
    less.append(text, i + 1);
    visit(less);
  }
}

void keep_least(std::optional<uint32_t>& best, const std::unordered_map<std::string, uint32_t>& table,
                const std::string& key) {
  auto it = table.find(key);
  if (it != table.end() && (!best || it->second < *best)) best = it->second;
}

}  // namespace

const ModuleDecl* declared_module(const std::vector<Declaration>& declarations) {
  const ModuleDecl* module = nullptr;
  for (const Declaration& declaration : declarations)
    if (const auto* m = std::get_if<ModuleDecl>(&declaration.value)) module = m;
  return module;
}

void DeclaredModules::declare(std::string_view module, const fs::path& file) {
  if (by_module_.count(module)) return;
  const Entry& entry = entries_.emplace_back(Entry{std::string(module), file});
  by_module_.emplace(entry.module, static_cast<uint32_t>(entries_.size() - 1));
}

void DeclaredModules::declare_of(const std::vector<Declaration>& declarations, const fs::path& file) {
  if (const ModuleDecl* module = declared_module(declarations)) declare(module_path_text(module->path), file);
}

const fs::path* DeclaredModules::find(std::string_view module) const {
  auto it = by_module_.find(module);
  return it == by_module_.end() ? nullptr : &entries_[it->second].file;
}

void DeclaredModules::index_near_names() {
  for (; near_indexed_ < entries_.size(); ++near_indexed_) {
    const auto at = static_cast<uint32_t>(near_indexed_);
    const std::string folded = ascii_lowered(entries_[at].module);
    by_folded_.try_emplace(folded, at);
    by_folded_last_.try_emplace(std::string(last_segment(folded)), at);
    if (may_be_edited(folded))
      for_each_less_one(folded, [&](const std::string& less) { by_folded_less_one_.try_emplace(less, at); });
  }
}

std::optional<DeclaredModules::Near> DeclaredModules::nearest(std::string_view module) {
  index_near_names();
  const std::string folded = ascii_lowered(module);
  std::optional<uint32_t> best;
  keep_least(best, by_folded_, folded);
  if (!best && may_be_edited(folded)) {
    // One byte dropped from the declared text, from the asked one, or from
    // both at one place (a byte changed or moved).
    keep_least(best, by_folded_less_one_, folded);
    for_each_less_one(folded, [&](const std::string& less) {
      if (may_be_edited(less)) keep_least(best, by_folded_, less);
      keep_least(best, by_folded_less_one_, less);
    });
  }
  if (!best) keep_least(best, by_folded_last_, std::string(last_segment(folded)));
  if (!best) return std::nullopt;
  const Entry& entry = entries_[*best];
  return Near{entry.module, &entry.file};
}

}  // namespace trovlet
