#pragma once
// How the JVM of each TLC run `verify` makes starts. Most of a small run's
// processor time is Java's start: reading and checking TLC's classes from
// the jar again, and compiling for a long run. So:
// - TLC's classes are archived once (Java's class-data sharing) into the
//   user's cache folder, by the first run that finds no archive there
//   (-XX:ArchiveClassesAtExit), and every later run maps them from it. The
//   archive is code the JVM runs: it is made and read only in a folder of
//   the user's own that no one else may write, on a path no one else may
//   change. A JVM that does not fit the archive (another Java, another jar)
//   passes it over; the run that finds it passed over removes it, and the
//   next run makes it anew.
// - A run whose module holds few states compiles with the JVM's quick
//   compiler alone, in one thread, and collects garbage in one thread.
// The user's own JAVA_TOOL_OPTIONS come first and win: where they choose
// class sharing themselves (-Xshare, -XX:SharedArchiveFile), no archive is
// made or used.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trovlet {

// The most states a module may hold (its bound, tla_state_bound) for its
// run to count as small: TLC is through such a one in seconds.
inline constexpr double kSmallTlcRun = 100000;

// The folder of trovlet's cache: $XDG_CACHE_HOME/trovlet, or
// $HOME/.cache/trovlet, each only from an absolute path; made (mode 0700)
// where missing. None where neither is set, it cannot be made, or it is not
// private: the folder must be this user's own with no access for others,
// and each folder above it this user's or root's, writable by no one else
// unless sticky (as /tmp is), so that no one else can put another folder
// in its place.
std::optional<std::filesystem::path> private_cache_folder();

// Whether `path` is a regular file of this user's that no one else may
// write, reached through no symbolic link at its last component.
bool private_file(const std::filesystem::path& path);

// What one TLC run adds to JAVA_TOOL_OPTIONS, and what to do once it ended.
class TlcJavaStart {
 public:
  // For a run of `tlc` in `directory` (a private folder of the run, where
  // the JVM's notes on the archive go; none for a folder of the user's),
  // `small` where its module holds few states. `user_options`: the user's
  // own JAVA_TOOL_OPTIONS.
  TlcJavaStart(const std::string& tlc, std::string_view user_options,
               const std::optional<std::filesystem::path>& directory, bool small);
  TlcJavaStart(const TlcJavaStart&) = delete;
  TlcJavaStart& operator=(const TlcJavaStart&) = delete;
  // Where the run did not end (ended() not called), the archive it was to
  // make is given up.
  ~TlcJavaStart();

  // The options, each without white space, joined by spaces; may be empty.
  const std::string& options() const { return options_; }
  // The archive this run made goes into place; one it found passed over
  // goes.
  void ended();

 private:
  std::string options_;
  // Making: the JVM writes `made_`, which goes to `archive_` once the run ended, and
  // `lock_` is held meanwhile. Using: the JVM's notes go to `notes_`.
  std::filesystem::path archive_;
  std::filesystem::path made_;
  std::filesystem::path lock_;
  std::filesystem::path notes_;
  bool done_ = false;
};

// The archive of `tlc`'s classes in `cache`: one per `tlc` program (its
// path, size and time of change).
std::filesystem::path tlc_archive_path(const std::filesystem::path& cache, const std::string& tlc);

}  // namespace trovlet
