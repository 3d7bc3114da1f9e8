#pragma once
// Reading and writing whole files. Writes are atomic: the new content goes
// to a temporary file beside the target, which is then renamed over it, so a
// failed or interrupted write never leaves a truncated file where a good one
// stood.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/error.h"

namespace trovlet {

// The bytes of a regular file; the error is the operating-system error, or
// "not a regular file" for a FIFO, socket or device, which is never waited on.
Result<std::string> read_file(const std::filesystem::path& path);

// The file's bytes when they are valid UTF-8 text; otherwise the error
// "stream did not contain valid UTF-8".
Result<std::string> read_text_file(const std::filesystem::path& path);

// Replaces the file's content atomically. An existing file keeps what it
// was: its mode, its owner and group where the user may set them, and its
// hard links (a file of several links is rewritten in place, once the new
// text is safely on disk). Refuses an existing file that is not regular or
// that the user may not write. A symbolic link is written through, unless
// it is one the kernel would not follow: another user's link in a sticky,
// world-writable directory such as /tmp is refused, and nothing is written.
Status write_file_atomic(const std::filesystem::path& path, std::string_view content);

}  // namespace trovlet
