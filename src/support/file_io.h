#pragma once
// Reading and writing whole files. Writes are atomic: the new content goes
// to a temporary file beside the target, which is then renamed over it, so a
// failed or interrupted write never leaves a truncated file where a good one
// stood.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// The error of a read or write refused because the path is no regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// The bytes of a regular file; the error is the operating-system error, or
// "not a regular file" for a FIFO, socket or device, which is never waited on.
Result<std::string> read_file(const std::filesystem::path& path);

// The first `max_bytes` bytes of a regular file, or all of a shorter one,
// read as read_file reads: what a file begins with is known without reading
// the rest, however large.
Result<std::string> read_file_start(const std::filesystem::path& path, size_t max_bytes);

// The file's bytes when they are valid UTF-8 text; otherwise the error
// "stream did not contain valid UTF-8".
Result<std::string> read_text_file(const std::filesystem::path& path);

// Replaces the file's content atomically. An existing file keeps what it
// was: its mode, its owner and group where the user may set them, and its
// hard links (a file of several links is rewritten in place, once the new
// text is safely on disk). Refuses an existing file that is not regular or
// that the user may not write. Symbolic links on the way are followed as
// `resolve_write_path` follows them; a link it refuses writes nothing.
Status write_file_atomic(const std::filesystem::path& path, std::string_view content);

// One file of a group written together.
struct FileWrite {
  std::filesystem::path path;
  std::string_view content;
};

// What a test may change in a group write: a step run just before the file
// of each index goes into place, and a file system that cannot swap names.
struct GroupWriteProbe {
  std::function<void(size_t index)> before_placing;
  bool without_exchange = false;
};

// Writes a group of at most four files whole or not at all, each as
// write_file_atomic writes one. Every new text is on disk beside its file
// before any file is touched; then the files go into place one after the
// other, with the stop signals held, each old file kept until the last new
// one stands. Should one fail to go into place, those placed before it are
// put back as they were. A failure, "failed to write {}" around the cause,
// names the file it concerns. Two names that reach one file are refused.
// The group is not one step for a crash: a power cut or SIGKILL between two
// placings leaves the files placed so far new and the rest old.
Status write_files_atomic(std::span<const FileWrite> files, const GroupWriteProbe& probe = {});

// Where a write to `path` lands, resolved name by name as the kernel resolves
// it, with no symbolic link left in it: each link met, in a directory of the
// path or at its end, reached directly or through other links, is followed,
// unless the kernel's protection of shared folders would refuse it (another
// user's link in a sticky, world-writable directory such as /tmp, where that
// user does not own the directory); such a link is an error. Renaming over
// the resolved path would bypass that protection, so every writer resolves
// here first. When a link at the end leads nowhere, that link is the result,
// to be replaced; past a name that does not exist, the rest is kept as given.
Result<std::filesystem::path> resolve_write_path(const std::filesystem::path& path);

}  // namespace trovlet
