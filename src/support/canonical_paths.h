#pragma once
// CanonicalPaths: std::filesystem::canonical for many files in few folders.
// Canonicalising a path resolves each of its components with a system call;
// here each folder is resolved once, and a file in a resolved folder costs
// one lstat: a file that is no symbolic link is its folder's canonical path
// joined with its name.

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

namespace trovlet {

class CanonicalPaths {
 public:
  // The same path, or the same error, as std::filesystem::canonical.
  std::filesystem::path canonical(const std::filesystem::path& path, std::error_code& ec);

 private:
  struct Folder {
    std::filesystem::path path;
    std::error_code error;
  };
  const Folder& folder(const std::filesystem::path& path);

  std::unordered_map<std::string, Folder> folders_;
};

}  // namespace trovlet
