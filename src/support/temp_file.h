#pragma once
// A hidden temporary file beside the file it will replace: writes go there
// first, so that no failure or stop leaves a half-written file in place of a
// good one.

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// ".{name}.trovlet-XXXXXX" in the target's directory. It is removed when the
// object ends, unless kept, and also when SIGINT, SIGTERM or SIGHUP stop the
// process while it exists (the signal then ends the process as it would
// have). While it exists, a write past the file-size limit fails with EFBIG
// instead of ending the process with SIGXFSZ. At most sixteen exist at once.
class TempFile {
 public:
  static Result<TempFile> create_beside(const std::filesystem::path& target);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Appends all of `content`.
  Status write(std::string_view content);
  // Flushes to disk and closes the descriptor.
  Status sync_and_close();
  // The file was renamed into place, or is to stay: it is no longer removed.
  void keep();

 private:
  TempFile(int fd, std::string path, size_t slot) : fd_(fd), path_(std::move(path)), slot_(slot) {}

  int fd_ = -1;
  std::string path_;
  off_t size_ = 0;
  size_t slot_ = 0;  // where the signal handler finds the path
  bool owned_ = true;
};

// Writes all of `content` to `fd` at `offset` (retrying short writes).
Status write_all_at(int fd, std::string_view content, off_t offset);

// Holds SIGINT, SIGTERM and SIGHUP while it lives; one that arrives
// meanwhile is delivered when it ends.
class DeferStopSignals {
 public:
  DeferStopSignals();
  ~DeferStopSignals();
  DeferStopSignals(const DeferStopSignals&) = delete;
  DeferStopSignals& operator=(const DeferStopSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace trovlet
