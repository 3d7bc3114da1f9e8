#include "support/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/utf8.h"

namespace trovlet {

namespace {

constexpr const char* kNotRegularFile = "not a regular file";

// Closes the descriptor when the scope ends, whatever path leaves it.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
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
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::os(errno);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  Result<std::string> text = read_file(path);
  if (text.ok() && !is_valid_utf8(*text)) return Error("stream did not contain valid UTF-8");
  return text;
}

Status write_file_atomic(const std::filesystem::path& given, std::string_view content) {
  // Write through a symbolic link to its target rather than replacing the link.
  std::error_code ec;
  std::filesystem::path path = given;
  if (std::filesystem::is_symlink(given, ec)) {
    auto target = std::filesystem::canonical(given, ec);
    if (!ec) path = target;
  }
  std::filesystem::path dir = path.parent_path();
  std::string tmpl = (dir.empty() ? std::filesystem::path(".") : dir).string() + "/." +
                     path.filename().string() + ".trovlet-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return Error::os(errno);
  FdGuard guard{fd};
  auto fail = [&](int code) -> Status {
    ::unlink(tmpl.c_str());
    return Error::os(code);
  };
  mode_t mode = 0666;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  guard.fd = -1;
  if (::close(fd) != 0) return fail(errno);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace trovlet
