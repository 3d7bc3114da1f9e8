/*
 * Finds the source files behind the command-line inputs and derives the include roots from them.
 * collect_input_files takes named files directly and sends directories through walk_directory,
 * which lists one directory at a time with sorted_entries and keeps its place on an explicit
 * stack. Unreadable entries become warnings and the walk goes on, while a missing input fails the
 * whole call. include_roots is a separate step over the finished file list.
 */
#include "cli/input_files.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>

#include "support/canonical_paths.h"
#include "support/path_name.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

// The match is case-sensitive, and a name without an extension, such as ".trov", does not match.
bool is_trov_name(std::string_view name) { return file_name_extension(name) == std::string_view("trov"); }

struct DirEntry {
  fs::path path;
  std::string name;
  bool is_directory = false;  // the entry itself, links not followed
};

std::string unreadable_warning(const fs::path& path, const std::error_code& error) {
  return fmt::format("could not read {}: {}; the files under it are left out", display_path(path),
                     Error::os(error.value()).message());
}

// The readable entries of one directory, by file name. What cannot be read
// (the directory itself, the rest of its listing after a failure, an entry
// whose type is unknown) is named in `unreadable`.
std::vector<DirEntry> sorted_entries(const fs::path& dir, std::vector<std::string>& unreadable) {
  std::vector<DirEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  // `ec` is tested first, so a failed open or increment ends the loop; entries listed before the
  // failure are kept.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    // Does not follow links, so a link to a directory is never entered and cannot lead the walk
    // into a cycle.
    fs::file_status status = it->symlink_status(type_ec);
    std::string name = it->path().filename().native();
    if (type_ec) unreadable.push_back(unreadable_warning(dir / name, type_ec));
    // An entry of unknown type is still listed and can match by name, but it is not walked.
    entries.push_back({dir / name, name, !type_ec && status.type() == fs::file_type::directory});
  }
  if (ec) unreadable.push_back(unreadable_warning(dir, ec));
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

// Iterative, so that deep trees cannot exhaust the call stack.
void walk_directory(const fs::path& start, InputFiles& found) {
  std::optional<std::string_view> start_name = path_file_name(start.native());
  if (start_name && is_trov_name(*start_name)) found.files.push_back(start);
  struct Level {
    std::vector<DirEntry> entries;
    size_t next = 0;
  };
  std::vector<Level> stack;
  stack.push_back({sorted_entries(start, found.unreadable)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.entries.size()) {
      stack.pop_back();
      continue;
    }
    // Moved out before the push below, which may reallocate the stack and leave `level` dangling.
    DirEntry entry = std::move(level.entries[level.next++]);
    if (is_trov_name(entry.name)) found.files.push_back(entry.path);
    if (entry.is_directory) stack.push_back({sorted_entries(entry.path, found.unreadable)});
  }
}

// The path without its last component; none for a root or an empty path.
std::optional<fs::path> parent_of(const fs::path& path) {
  // A root has to be caught here, because parent_path of "/" is "/" again.
  if (path.empty() || (path.has_root_path() && path.relative_path().empty())) return std::nullopt;
  return path.parent_path();
}

}  // namespace

Result<InputFiles> collect_input_files(const std::vector<fs::path>& inputs) {
  InputFiles found;
  std::string missing;
  for (const fs::path& input : inputs) {
    std::error_code ec;
    // Follows links, so a broken link ends up among the missing inputs, as does anything that is
    // neither a regular file nor a directory.
    fs::file_status status = fs::status(input, ec);
    if (!ec && fs::is_regular_file(status)) {
      found.files.push_back(input);
    } else if (!ec && fs::is_directory(status)) {
      walk_directory(input, found);
    } else {
      if (!missing.empty()) missing += ", ";
      missing += display_path(input);
    }
  }
  if (!missing.empty()) return Error("input path(s) not found: " + missing);
  return found;
}

std::vector<fs::path> include_roots(const std::vector<fs::path>& files) {
  std::vector<fs::path> roots;
  std::set<fs::path> seen;
  CanonicalPaths canonical_paths;
  auto add = [&](const fs::path& dir) {
    // The set decides what is new; the vector keeps the first-seen order.
    if (seen.insert(dir).second) roots.push_back(dir);
  };
  for (const fs::path& file : files) {
    std::error_code ec;
    fs::path resolved = canonical_paths.canonical(file, ec);
    if (ec) resolved = file;
    std::optional<fs::path> parent = parent_of(resolved);
    if (!parent) continue;
    add(*parent);
    // For "/a.trov" the directory "/" has no parent, so it is offered twice and `seen` drops the
    // second.
    add(parent_of(*parent).value_or(*parent));
  }
  return roots;
}

}  // namespace trovlet
