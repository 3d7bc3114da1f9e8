#include "support/canonical_paths.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace trovlet {

const CanonicalPaths::Folder& CanonicalPaths::folder(const fs::path& path) {
  auto [it, added] = folders_.try_emplace(path.native());
  if (added) it->second.path = fs::canonical(path.empty() ? fs::path(".") : path, it->second.error);
  return it->second;
}

fs::path CanonicalPaths::canonical(const fs::path& path, std::error_code& ec) {
  const fs::path name = path.filename();
  struct stat st {};
  // A name that is a link, ".", ".." or missing goes the long way, which
  // also gives the error the caller would otherwise get.
  if (name.empty() || name == "." || name == ".." || ::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
    return fs::canonical(path, ec);
  const Folder& parent = folder(path.parent_path());
  if (parent.error) return fs::canonical(path, ec);
  ec.clear();
  return parent.path / name;
}

}  // namespace trovlet
