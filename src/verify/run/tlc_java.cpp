#include "verify/run/tlc_java.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "support/file_io.h"

namespace trovlet {

namespace fs = std::filesystem;

namespace {

// A folder this user may trust not to change under it: this user's or
// root's, and writable by no one else unless sticky.
bool safe_folder(const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

// Each folder from `folder` up to the root is safe (symbolic links on the
// way resolved first).
bool safe_path(const fs::path& folder) {
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  if (ec) return false;
  for (fs::path at = real;; at = at.parent_path()) {
    struct stat info {};
    if (stat(at.c_str(), &info) != 0 || !safe_folder(info)) return false;
    if (at == at.root_path() || at.parent_path() == at) return true;
  }
}

// The folder, made with mode 0700 with any missing folder above it.
bool make_private(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (!folder.has_parent_path() || folder.parent_path() == folder || !make_private(folder.parent_path())) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

fs::path absolute_from(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return {};
  const fs::path path(value);
  return path.is_absolute() ? path : fs::path();
}

// FNV-1a: the same name for the same program on every run.
uint64_t name_hash(std::string_view text, uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// The JVM reads JAVA_TOOL_OPTIONS split at white space, and an -Xlog
// option's file name up to a colon or a comma: a path of any of these is
// never passed.
bool passable(const fs::path& path) {
  return path.native().find_first_of(" \t\n\v\f\r\"',:=") == std::string::npos;
}

// A lock older than this was left by a run that died; it is taken over.
constexpr auto kStaleLock = std::chrono::minutes(30);

// The lock of the archive's making, where no one else holds it.
bool take_lock(const fs::path& lock) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    if (errno != EEXIST) return false;
    std::error_code ec;
    const auto changed = fs::last_write_time(lock, ec);
    if (ec || fs::file_time_type::clock::now() - changed < kStaleLock) return false;
    fs::remove(lock, ec);
  }
  return false;
}

// The user chose how the JVM shares classes.
bool user_chooses_sharing(std::string_view options) {
  return options.find("-Xshare") != std::string_view::npos ||
         options.find("SharedArchiveFile") != std::string_view::npos ||
         options.find("ArchiveClassesAtExit") != std::string_view::npos ||
         options.find("AutoCreateSharedArchive") != std::string_view::npos;
}

// The JVM's note that the archive did not load.
constexpr std::string_view kPassedOver = "Unable to use shared archive";

}  // namespace

std::optional<fs::path> private_cache_folder() {
  fs::path base = absolute_from("XDG_CACHE_HOME");
  if (base.empty()) {
    const fs::path home = absolute_from("HOME");
    if (home.empty()) return std::nullopt;
    base = home / ".cache";
  }
  const fs::path folder = base / "trovlet";
  if (!make_private(folder)) return std::nullopt;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return std::nullopt;
  if (!safe_path(folder)) return std::nullopt;
  return folder;
}

bool private_file(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_size > 0;
}

fs::path tlc_archive_path(const fs::path& cache, const std::string& tlc) {
  struct stat info {};
  std::string identity = tlc;
  if (stat(tlc.c_str(), &info) == 0)
    identity += fmt::format("\n{}\n{}.{}", info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  return cache / fmt::format("tlc-{:016x}.jsa", name_hash(identity));
}

TlcJavaStart::TlcJavaStart(const std::string& tlc, std::string_view user_options,
                           const std::optional<fs::path>& directory, bool small) {
  std::string options;
  const auto add = [&](std::string_view option) {
    if (!options.empty()) options += ' ';
    options += option;
  };
  if (small) {
    // A run of few states ends before the optimising compiler would pay.
    add("-XX:TieredStopAtLevel=1");
    add("-XX:CICompilerCount=1");
    add("-XX:ParallelGCThreads=1");
  }
  const std::optional<fs::path> cache = user_chooses_sharing(user_options) ? std::nullopt : private_cache_folder();
  if (cache) {
    const fs::path archive = tlc_archive_path(*cache, tlc);
    std::error_code ec;
    if (passable(archive) && private_file(archive)) {
      add("-XX:SharedArchiveFile=" + archive.native());
      // Its notes go to a file of the run's own, not among TLC's output.
      add("-Xlog:cds*=off");
      if (directory && passable(*directory)) {
        notes_ = *directory / "java-archive.log";
        add("-Xlog:cds+dynamic=warning:file=" + notes_.native());
      }
      archive_ = archive;
    } else if (passable(archive) && !fs::exists(fs::symlink_status(archive, ec)) &&
               take_lock(fs::path(archive.native() + ".lock"))) {
      lock_ = archive.native() + ".lock";
      made_ = fs::path(archive.native() + fmt::format(".{}.new", getpid()));
      archive_ = archive;
      // A JVM too old to archive at exit ignores the option (and only this
      // run then ignores an option it does not know); the archive's
      // notes on classes it leaves out are of no interest.
      add("-XX:+IgnoreUnrecognizedVMOptions");
      add("-XX:ArchiveClassesAtExit=" + made_.native());
      add("-Xlog:cds*=off");
    }
  }
  options_ = std::move(options);
}

void TlcJavaStart::ended() {
  done_ = true;
  std::error_code ec;
  if (!lock_.empty()) {
    // The JVM writes the archive as it exits, with the mode of a file of
    // its own; one it did not finish is not there or does not load.
    if (private_file(made_)) fs::rename(made_, archive_, ec);
    if (ec || !private_file(archive_)) fs::remove(made_, ec);
    fs::remove(lock_, ec);
    return;
  }
  if (notes_.empty()) return;
  Result<std::string> notes = read_file(notes_);
  if (notes && notes->find(kPassedOver) != std::string::npos) fs::remove(archive_, ec);
}

TlcJavaStart::~TlcJavaStart() {
  if (done_ || lock_.empty()) return;
  std::error_code ec;
  fs::remove(made_, ec);
  fs::remove(lock_, ec);
}

}  // namespace trovlet
