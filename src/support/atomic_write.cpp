// Atomic writing of one file or of a group. Each new text goes to a
// temporary file beside its target and is flushed to disk before any target
// is touched; a file of one link is then replaced by a rename, a file of
// several links is rewritten in place.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "support/check.h"
#include "support/file_io.h"
#include "support/path_name.h"
#include "support/temp_file.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

mode_t default_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// How a staged file goes into place.
enum class Placement : uint8_t {
  Create,   // nothing stood there: the temporary file is renamed to it
  Replace,  // a file of one link: the temporary file is renamed over it
  InPlace,  // a file of several links, since a rename would part it from the others
};

// Where the old file of a replaced target waits while later files of its
// group go into place.
enum class OldFile : uint8_t {
  Gone,     // not kept: nothing may call for it
  Swapped,  // its name and the temporary file's were swapped
  Copied,   // its text was copied aside, where the file system cannot swap names
};

// One file of a group, its new text on disk beside it.
struct StagedFile {
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (fd >= 0) ::close(fd);
  }

  fs::path target;  // with no link left in it
  std::string_view content;
  Placement placement = Placement::Create;
  struct stat before {};  // of an existing target
  // The new text; for a file rewritten in place, its journal.
  std::optional<TempFile> text;
  // The temporary file's name was given to the target: nothing stands there.
  bool text_placed = false;
  // In place: the target, open, and its text before.
  int fd = -1;
  std::string original;
  OldFile old = OldFile::Gone;
  std::optional<TempFile> copy;
};

Result<std::string> read_all_at(int fd, size_t size) {
  std::string text(size, '\0');
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? Error::os(errno) : Error("file shrank while being read");
    done += static_cast<size_t>(n);
  }
  return text;
}

// A new file beside `target` holding `content`, flushed to disk, with the
// mode and, where the user may set them, the owner and group of `like`.
Result<TempFile> file_beside(const fs::path& target, std::string_view content, mode_t mode,
                             const struct stat* like) {
  Result<TempFile> temp = TempFile::create_beside(target);
  if (!temp) return temp;
  if (like && ::fchown(temp->fd(), like->st_uid, like->st_gid) != 0) {
    // Not allowed to give the file away: keep at least its group.
    (void)::fchown(temp->fd(), static_cast<uid_t>(-1), like->st_gid);
  }
  // After the owner, which may clear the set-id bits.
  if (::fchmod(temp->fd(), mode) != 0) return Error::os(errno);
  if (Status s = temp->write(content); !s) return std::move(s).error();
  if (Status s = temp->sync_and_close(); !s) return std::move(s).error();
  return temp;
}

// Everything that can be done before a target is touched: the path
// resolved, the target checked, the new text on disk.
Status stage(const fs::path& given, std::string_view content, StagedFile& file) {
  // Write through a symbolic link to its target rather than replacing the link.
  Result<fs::path> resolved = resolve_write_path(given);
  if (!resolved) return std::move(resolved).error();
  file.target = std::move(resolved).value();
  file.content = content;
  const char* path = file.target.c_str();
  mode_t mode = default_file_mode();
  const struct stat* like = nullptr;
  if (::stat(path, &file.before) == 0) {
    // Never replace what is no regular file, nor a file the user may not
    // write: a writable folder would let the rename succeed anyway.
    if (!S_ISREG(file.before.st_mode)) return Error(kNotRegularFile);
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return Error::os(errno);
    file.placement = file.before.st_nlink > 1 ? Placement::InPlace : Placement::Replace;
    mode = file.before.st_mode & 07777;
    like = &file.before;
  }
  if (file.placement != Placement::InPlace) {
    Result<TempFile> text = file_beside(file.target, content, mode, like);
    if (!text) return std::move(text).error();
    file.text.emplace(std::move(text).value());
    return {};
  }
  // The complete new text is on disk before the original is touched.
  Result<TempFile> journal = file_beside(file.target, content, 0600, nullptr);
  if (!journal) return std::move(journal).error();
  file.text.emplace(std::move(journal).value());
  file.fd = ::open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file.fd < 0) return Error::os(errno);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return Error::os(errno);
  if (!S_ISREG(st.st_mode)) return Error(kNotRegularFile);
  Result<std::string> original = read_all_at(file.fd, static_cast<size_t>(st.st_size));
  if (!original) return std::move(original).error();
  file.original = std::move(original).value();
  return {};
}

// Rewrites the open file with `text` and flushes it.
Status overwrite(int fd, std::string_view text) {
  // Room for the new text first, where the file system can promise it.
  (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size()));
  if (Status s = write_all_at(fd, text, 0); !s) return s;
  if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) return Error::os(errno);
  if (::fsync(fd) != 0) return Error::os(errno);
  return {};
}

Status rename_file(const std::string& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Error::os(errno);
  return {};
}

// The old text of `file`'s target copied aside.
Status copy_old_text(StagedFile& file) {
  const int fd = ::open(file.target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Error::os(errno);
  Result<std::string> text = read_all_at(fd, static_cast<size_t>(file.before.st_size));
  ::close(fd);
  if (!text) return std::move(text).error();
  Result<TempFile> copy = file_beside(file.target, *text, file.before.st_mode & 07777, &file.before);
  if (!copy) return std::move(copy).error();
  file.copy.emplace(std::move(copy).value());
  return {};
}

// Puts the new text in place; with `keep_old`, the old file stays at hand
// until the group is done, so that `put_back` can restore it.
Status place(StagedFile& file, bool keep_old, bool can_exchange) {
  switch (file.placement) {
    case Placement::Create: break;
    case Placement::Replace:
      if (!keep_old) break;
      if (can_exchange &&
          ::renameat2(AT_FDCWD, file.text->path().c_str(), AT_FDCWD, file.target.c_str(), RENAME_EXCHANGE) == 0) {
        file.old = OldFile::Swapped;
        return {};
      }
      if (can_exchange && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Error::os(errno);
      // The file system cannot swap two names: the old text is copied aside.
      if (Status copied = copy_old_text(file); !copied) return copied;
      file.old = OldFile::Copied;
      break;
    case Placement::InPlace: {
      Status written = overwrite(file.fd, file.content);
      if (written) return {};
      if (overwrite(file.fd, file.original)) return written;
      file.text->keep();
      return std::move(written).error().context(fmt::format(
          "the file was left partly rewritten; its new text is kept in {}", display_path(file.text->path())));
    }
  }
  if (Status renamed = rename_file(file.text->path(), file.target); !renamed) return renamed;
  file.text_placed = true;
  return {};
}

// Undoes `place`.
Status put_back(StagedFile& file) {
  switch (file.placement) {
    case Placement::Create:
      // The new file goes back to its temporary name, to be removed there.
      if (Status renamed = rename_file(file.target.native(), file.text->path().c_str()); !renamed) return renamed;
      file.text_placed = false;
      return {};
    case Placement::Replace:
      if (file.old == OldFile::Swapped) {
        // The temporary name holds the old file; the new one goes.
        if (Status renamed = rename_file(file.text->path(), file.target); !renamed) return renamed;
        file.text->keep();
      } else {
        if (Status renamed = rename_file(file.copy->path(), file.target); !renamed) return renamed;
        file.copy->keep();
      }
      file.old = OldFile::Gone;
      return {};
    case Placement::InPlace: return overwrite(file.fd, file.original);
  }
  return {};
}

// Where the old text of a file that could not be put back stays.
std::string kept_old_text(StagedFile& file) {
  if (file.placement == Placement::InPlace) {
    Result<TempFile> copy = file_beside(file.target, file.original, 0600, nullptr);
    if (!copy) return "no file: it could not be written either";
    file.copy.emplace(std::move(copy).value());
    file.old = OldFile::Copied;
  }
  switch (file.old) {
    case OldFile::Swapped: file.text->keep(); return display_path(file.text->path());
    case OldFile::Copied: file.copy->keep(); return display_path(file.copy->path());
    case OldFile::Gone: break;
  }
  return "no file";
}

// The placed names are the targets' now; what is left beside them goes.
void finish(StagedFile& file) {
  if (file.text_placed) file.text->keep();
}

// Flushes the directories that hold the targets, so that the new names
// reach the disk before the old files kept for them are removed.
void sync_directories(const std::vector<StagedFile>& files) {
  std::set<fs::path> directories;
  for (const StagedFile& file : files) directories.insert(file.target.parent_path());
  for (const fs::path& directory : directories) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::fsync(fd);
    ::close(fd);
  }
}

// The index of a file that reaches the same file as an earlier one.
std::optional<std::pair<size_t, size_t>> same_file(const std::vector<StagedFile>& files) {
  for (size_t later = 1; later < files.size(); ++later)
    for (size_t earlier = 0; earlier < later; ++earlier) {
      const StagedFile& a = files[earlier];
      const StagedFile& b = files[later];
      const bool both_exist = a.placement != Placement::Create && b.placement != Placement::Create;
      if (both_exist ? a.before.st_dev == b.before.st_dev && a.before.st_ino == b.before.st_ino
                     : a.target == b.target)
        return std::pair{earlier, later};
    }
  return std::nullopt;
}

}  // namespace

Status write_file_atomic(const fs::path& path, std::string_view content) {
  StagedFile file;
  if (Status staged = stage(path, content, file); !staged) return staged;
  DeferStopSignals defer;
  if (Status placed = place(file, false, false); !placed) return placed;
  finish(file);
  return {};
}

Status write_files_atomic(std::span<const FileWrite> files, const GroupWriteProbe& probe) {
  TROVLET_CHECK(files.size() <= 4, "a group write holds at most four files");
  const auto failed = [&files](size_t index, Error error) {
    return std::move(error).context(fmt::format("failed to write {}", display_path(files[index].path)));
  };
  std::vector<StagedFile> staged(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    if (Status s = stage(files[i].path, files[i].content, staged[i]); !s) return failed(i, std::move(s).error());
  if (std::optional<std::pair<size_t, size_t>> same = same_file(staged))
    return failed(same->second,
                  Error(fmt::format("it is the same file as {}", display_path(files[same->first].path))));

  // A stop signal waits until every file is placed or put back.
  DeferStopSignals defer;
  for (size_t i = 0; i < staged.size(); ++i) {
    if (probe.before_placing) probe.before_placing(i);
    Status placed = place(staged[i], i + 1 < staged.size(), !probe.without_exchange);
    if (placed) continue;
    Error error = std::move(placed).error();
    for (size_t j = i; j-- > 0;) {
      Status restored = put_back(staged[j]);
      if (restored) continue;
      error = std::move(error).context(fmt::format("{} could not be put back as it was ({}); its old text is in {}",
                                                   display_path(files[j].path), restored.error().message(),
                                                   kept_old_text(staged[j])));
    }
    return failed(i, std::move(error));
  }
  if (staged.size() > 1) sync_directories(staged);
  for (StagedFile& file : staged) finish(file);
  return {};
}

}  // namespace trovlet
