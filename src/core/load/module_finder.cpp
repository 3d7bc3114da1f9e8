#include "core/load/module_finder.h"

#include <algorithm>
#include <utility>

#include "support/ascii_case.h"

namespace fs = std::filesystem;

namespace trovlet {

namespace {

// Module paths are identifiers, so this never rejects what the parser makes;
// it keeps any other text from stepping outside the include roots.
bool is_plain_component(const std::string& segment) {
  return !segment.empty() && segment != "." && segment != ".." && segment.find('/') == std::string::npos &&
         segment.find('\0') == std::string::npos;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<fs::path> find_module_file(const std::vector<std::string>& segments,
                                         const std::vector<fs::path>& include_roots) {
  if (segments.empty()) return std::nullopt;
  fs::path relative;
  for (const std::string& segment : segments) {
    if (!is_plain_component(segment)) return std::nullopt;
    relative /= segment;
  }
  relative += ".trov";
  for (const fs::path& root : include_roots) {
    fs::path candidate = root / relative;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

ModuleFinder::ModuleFinder(std::vector<fs::path> include_roots) : roots_(std::move(include_roots)) {}

void ModuleFinder::list_roots() {
  listed_ = true;
  for (uint32_t root = 0; root < roots_.size(); ++root) {
    std::error_code ec;
    fs::directory_iterator it(roots_[root], ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::vector<uint32_t>& holders = roots_by_entry_[ascii_lowered(it->path().filename().native())];
      // A root listed twice holds its entries once.
      if (holders.empty() || holders.back() != root) holders.push_back(root);
    }
    // A folder that may be searched but not read, or one that failed part
    // way, is asked directly, as before.
    if (ec) unlisted_.push_back(root);
  }
}

std::optional<fs::path> ModuleFinder::search(const std::vector<std::string>& segments) const {
  if (segments.empty()) return std::nullopt;
  const std::string first = segments.size() == 1 ? segments.front() + ".trov" : segments.front();
  // Names beyond ASCII may be folded or normalised by the file system in
  // ways a listing does not show: every root is asked.
  if (!is_ascii(first)) return find_module_file(segments, roots_);
  static const std::vector<uint32_t> kNone;
  auto holders_it = roots_by_entry_.find(ascii_lowered(first));
  const std::vector<uint32_t>& holders = holders_it == roots_by_entry_.end() ? kNone : holders_it->second;
  std::vector<uint32_t> candidates;
  std::merge(holders.begin(), holders.end(), unlisted_.begin(), unlisted_.end(), std::back_inserter(candidates));
  std::vector<fs::path> roots;
  roots.reserve(candidates.size());
  for (uint32_t root : candidates) roots.push_back(roots_[root]);
  return find_module_file(segments, roots);
}

const FoundModule* ModuleFinder::find(const std::vector<std::string>& segments) {
  // Segments of no file are not kept: the joined key could not tell them apart.
  if (segments.empty() || !std::all_of(segments.begin(), segments.end(), is_plain_component)) return nullptr;
  std::string module;
  for (const std::string& segment : segments) {
    if (!module.empty()) module += '/';
    module += segment;
  }
  auto [it, inserted] = answers_.try_emplace(std::move(module));
  if (inserted) {
    if (!listed_) list_roots();
    if (std::optional<fs::path> file = search(segments)) {
      std::error_code ec;
      fs::path key = canonical_.canonical(*file, ec);
      it->second = FoundModule{*file, ec ? *file : std::move(key)};
    }
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace trovlet
