#pragma once
// A fresh directory of this process's own under the platform's temporary
// directory: made by mkdtemp (mode 0700, a name no one can guess or plant
// beforehand), so nothing but what this process puts there is in it.

#include <filesystem>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// TMPDIR when set and not empty, else /tmp.
std::filesystem::path temporary_base();

// "{base}/{prefix}XXXXXX" made by mkdtemp; the base is created first when
// missing. Fails with "failed to create {}" around the operating-system
// error.
Result<std::filesystem::path> make_private_directory(std::string_view prefix);

// Owns such a directory: the whole tree is removed when the object ends
// (a failure to remove is ignored), unless it was kept.
class PrivateDirectory {
 public:
  static Result<PrivateDirectory> create(std::string_view prefix);

  PrivateDirectory(PrivateDirectory&& other) noexcept;
  PrivateDirectory& operator=(PrivateDirectory&&) = delete;
  PrivateDirectory(const PrivateDirectory&) = delete;
  ~PrivateDirectory();

  const std::filesystem::path& path() const { return path_; }
  // Leaves the directory and what it holds on disk.
  void keep() { owned_ = false; }

 private:
  explicit PrivateDirectory(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
  bool owned_ = true;
};

}  // namespace trovlet
