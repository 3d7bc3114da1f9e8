#include "support/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "support/path_name.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

// Closes the descriptor when the scope ends, whatever path leaves it.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

namespace {

// At most `limit` bytes from the start of a regular file.
Result<std::string> read_regular_file(const std::filesystem::path& path, size_t limit) {
  // Only regular files are read. A FIFO would block the open until a writer
  // came, and a device such as /dev/zero never ends; neither is opened when
  // its status says so, and the opened file's own status is checked again.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return Error(kNotRegularFile);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENXIO ? Error(kNotRegularFile) : Error::os(errno);
  FdGuard guard{fd};
  if (::fstat(fd, &st) != 0) return Error::os(errno);
  if (S_ISDIR(st.st_mode)) return Error::os(EISDIR);
  if (!S_ISREG(st.st_mode)) return Error(kNotRegularFile);
  std::string data;
  if (st.st_size > 0) data.reserve(std::min(static_cast<size_t>(st.st_size), limit));
  char buf[65536];
  while (data.size() < limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - data.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::os(errno);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
  return read_regular_file(path, std::numeric_limits<size_t>::max());
}

Result<std::string> read_file_start(const std::filesystem::path& path, size_t max_bytes) {
  return read_regular_file(path, max_bytes);
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  Result<std::string> text = read_file(path);
  if (text.ok() && !is_valid_utf8(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

namespace {

// The most links followed in resolving one path, as the kernel allows.
constexpr int kMaxLinksFollowed = 40;

// Whether the kernel's protection of shared folders would refuse to follow
// this link: it lies in a sticky, world-writable directory and belongs
// neither to the caller nor to the directory's owner.
bool is_planted_link(const struct stat& link, const std::filesystem::path& dir) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

// The directory above a resolved directory: its parent, as the kernel takes
// ".." once every link on the way is resolved. `dir` is empty for the
// working directory.
std::filesystem::path parent_directory(const std::filesystem::path& dir) {
  if (dir.empty() || dir.filename() == "..") return dir / "..";
  if (dir == dir.root_path()) return dir;
  return dir.parent_path();
}

}  // namespace

Result<std::filesystem::path> resolve_write_path(const std::filesystem::path& given) {
  if (given.empty()) return given;
  // The names still to walk, the next first; a link's target is put in front.
  std::deque<std::string> rest;
  const auto push_names = [&rest](const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const std::filesystem::path& name : path.relative_path())
      if (!name.empty()) names.push_back(name.native());
    rest.insert(rest.begin(), names.begin(), names.end());
  };
  push_names(given);
  // The directory reached so far, with no link left in it.
  std::filesystem::path dir = given.root_path();
  // The link the path ends in, where its chain ends nowhere.
  std::optional<std::filesystem::path> last_link;
  for (int followed = 0; !rest.empty();) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      dir = parent_directory(dir);
      continue;
    }
    const std::filesystem::path here = dir / name;
    struct stat link {};
    if (::lstat(here.c_str(), &link) != 0) {
      // Nothing further exists, so no further link: the write fails or
      // creates the last name. A chain that ends nowhere leaves the link to
      // be replaced.
      if (last_link) return *last_link;
      std::filesystem::path path = here;
      for (const std::string& later : rest) path /= later;
      return path;
    }
    if (!S_ISLNK(link.st_mode)) {
      dir = here;
      continue;
    }
    if (++followed > kMaxLinksFollowed) return Error::os(ELOOP);
    if (is_planted_link(link, dir.empty() ? std::filesystem::path(".") : dir))
      return Error(fmt::format(
          "refusing to follow the symbolic link {}: it belongs to another user in a sticky, world-writable directory",
          display_path(here)));
    if (rest.empty() && !last_link) last_link = here;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(here, ec);
    if (ec) return Error::os(ec.value());
    if (target.is_absolute()) dir = target.root_path();
    push_names(target);
  }
  return dir;
}

}  // namespace trovlet
