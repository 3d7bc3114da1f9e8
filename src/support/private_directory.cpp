#include "support/private_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "support/utf8.h"

namespace trovlet {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& path) { return utf8_lossy(path.native()); }

}  // namespace

fs::path temporary_base() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? fs::path(tmpdir) : fs::path("/tmp");
}

Result<fs::path> make_private_directory(std::string_view prefix) {
  const fs::path base = temporary_base();
  std::error_code ec;
  fs::create_directories(base, ec);
  if (ec) return Error::os(ec.value()).context(fmt::format("failed to create {}", shown(base)));
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).native();
  if (!::mkdtemp(pattern.data())) {
    const int error = errno;
    return Error::os(error).context(fmt::format("failed to create {}", shown(base / (std::string(prefix) + "XXXXXX"))));
  }
  return fs::path(pattern);
}

Result<PrivateDirectory> PrivateDirectory::create(std::string_view prefix) {
  Result<fs::path> made = make_private_directory(prefix);
  if (!made) return std::move(made).error();
  return PrivateDirectory(std::move(made).value());
}

PrivateDirectory::PrivateDirectory(PrivateDirectory&& other) noexcept
    : path_(std::move(other.path_)), owned_(other.owned_) {
  other.owned_ = false;
}

PrivateDirectory::~PrivateDirectory() {
  if (!owned_) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace trovlet
