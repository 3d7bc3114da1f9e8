#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/temp_file.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

using FileIoTest = TempDirTest;
using FileIoDeathTest = TempDirTest;

size_t entries_in(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(FileIoTest, AtomicWriteKeepsModeAndLeavesNoTemporary) {
  fs::path file = dir_ / "a.trov";
  ASSERT_TRUE(write_file_atomic(file, "old").ok());
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(write_file_atomic(file, "new").ok());
  EXPECT_EQ(*read_file(file), "new");
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, WritesThroughSymlink) {
  fs::path target = dir_ / "real.trov";
  ASSERT_TRUE(write_file_atomic(target, "x").ok());
  fs::create_symlink(target, dir_ / "link.trov");
  ASSERT_TRUE(write_file_atomic(dir_ / "link.trov", "y").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.trov"));
  EXPECT_EQ(*read_file(target), "y");
}

// Links are followed as the kernel follows them for an open: never another
// user's link in a sticky, world-writable directory, unless that user owns
// the directory. Links of another user need root to make.
TEST_F(FileIoTest, FollowsLinksTheKernelWouldFollow) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const fs::path target = dir_ / "target.csv";
  struct Case {
    const char* name;
    mode_t dir_mode;
    uid_t dir_owner, link_owner;
    bool followed;
  } cases[] = {
      {"own link in a shared directory", 01777, 0, 0, true},
      {"planted link in a shared directory", 01777, 0, 4242, false},
      {"link of the shared directory's owner", 01777, 4242, 4242, true},
      {"other user's link in a world-writable directory without the sticky bit", 0777, 0, 4242, true},
      {"other user's link in a sticky directory others cannot write", 01775, 0, 4242, true},
  };
  for (const Case& c : cases) {
    const fs::path shared = dir_ / "shared";
    fs::remove_all(shared);
    ASSERT_TRUE(write_file_atomic(target, "old").ok());
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.dir_mode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.dir_owner, 0), 0);
    fs::create_symlink(target, shared / "out.csv");
    ASSERT_EQ(::lchown((shared / "out.csv").c_str(), c.link_owner, 0), 0);
    // Reached directly and through a link of the caller's own elsewhere.
    fs::create_symlink(shared / "out.csv", dir_ / "own-link.csv");
    for (const fs::path& written : {shared / "out.csv", dir_ / "own-link.csv"}) {
      Status status = write_file_atomic(written, "new");
      EXPECT_EQ(status.ok(), c.followed) << c.name << " via " << written;
      EXPECT_EQ(*read_file(target), c.followed ? "new" : "old") << c.name;
      EXPECT_TRUE(fs::is_symlink(shared / "out.csv")) << c.name;
      if (!c.followed && !status.ok()) {
        EXPECT_EQ(status.error().message(),
                  "refusing to follow the symbolic link " + (shared / "out.csv").string() +
                      ": it belongs to another user in a sticky, world-writable directory");
      }
      ASSERT_TRUE(write_file_atomic(target, "old").ok());
    }
    fs::remove(dir_ / "own-link.csv");
    EXPECT_EQ(entries_in(shared), 1u) << c.name;
  }
}

// The same rule holds for every link met on the way, not only the last
// name: a planted link to a directory, reached directly, through the
// caller's own links, or inside another link's target, is refused wherever
// it stands in the path; links the kernel would follow there are followed.
TEST_F(FileIoTest, FollowsLinksInDirectoriesOfThePathAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim";
  struct Case {
    const char* name;
    uid_t dir_owner, link_owner;
    const char* written;  // under dir_
    bool followed;
  } cases[] = {
      {"planted directory link", 0, 4242, "shared/dirlink/t.csv", false},
      {"planted directory link, then up again", 0, 4242, "shared/dirlink/../victim/t.csv", false},
      {"planted directory link reached through the caller's own link", 0, 4242, "own/dirlink/t.csv", false},
      {"planted directory link inside the target of the caller's link", 0, 4242, "through.csv", false},
      {"planted directory link inside a relative target", 0, 4242, "relative.csv", false},
      {"caller's own directory link", 0, 0, "shared/dirlink/t.csv", true},
      {"directory link of the shared directory's owner", 4242, 4242, "shared/dirlink/t.csv", true},
  };
  for (const Case& c : cases) {
    for (const fs::path& path : {shared, victim}) fs::remove_all(path);
    for (const char* name : {"own", "through.csv", "relative.csv"}) fs::remove(dir_ / name);
    fs::create_directory(shared);
    fs::create_directory(victim);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.dir_owner, 0), 0);
    fs::create_symlink(victim, shared / "dirlink");
    ASSERT_EQ(::lchown((shared / "dirlink").c_str(), c.link_owner, 0), 0);
    fs::create_symlink(shared, dir_ / "own");
    fs::create_symlink(shared / "dirlink" / "t.csv", dir_ / "through.csv");
    fs::create_symlink("shared/dirlink/t.csv", dir_ / "relative.csv");

    Status status = write_file_atomic(dir_ / c.written, "new");
    EXPECT_EQ(status.ok(), c.followed) << c.name;
    if (c.followed) {
      EXPECT_EQ(*read_file(victim / "t.csv"), "new") << c.name;
    } else {
      EXPECT_EQ(entries_in(victim), 0u) << c.name;
      if (!status.ok()) {
        EXPECT_EQ(status.error().message(), "refusing to follow the symbolic link " + (shared / "dirlink").string() +
                                                ": it belongs to another user in a sticky, world-writable directory")
            << c.name;
      }
    }
    EXPECT_TRUE(fs::is_symlink(shared / "dirlink")) << c.name;
  }
}

// A path resolves as the kernel resolves it: ".." after a link to a
// directory leads to the parent of the link's target, not back to where the
// link stands.
TEST_F(FileIoTest, ResolvesDotDotAfterALinkToTheTargetsParent) {
  fs::create_directories(dir_ / "a" / "b");
  fs::create_directory(dir_ / "c");
  fs::create_symlink(dir_ / "a" / "b", dir_ / "c" / "link");
  ASSERT_TRUE(write_file_atomic(dir_ / "c" / "link" / ".." / "t.csv", "x").ok());
  EXPECT_EQ(*read_file(dir_ / "a" / "t.csv"), "x");
  EXPECT_FALSE(fs::exists(dir_ / "c" / "t.csv"));
  Result<fs::path> resolved = resolve_write_path(dir_ / "c" / "link" / "." / ".." / "b" / "t.csv");
  ASSERT_TRUE(resolved.ok());
  EXPECT_EQ(*resolved, dir_ / "a" / "b" / "t.csv");
  // A relative target is read from the link's own directory.
  fs::create_symlink("../a/b", dir_ / "c" / "relative");
  ASSERT_TRUE(write_file_atomic(dir_ / "c" / "relative" / "t.csv", "y").ok());
  EXPECT_EQ(*read_file(dir_ / "a" / "b" / "t.csv"), "y");
}

// A link that leads nowhere is replaced by the file; a loop is an error.
TEST_F(FileIoTest, DanglingLinkIsReplacedAndALoopRefused) {
  fs::create_symlink(dir_ / "missing" / "x.csv", dir_ / "dangling.csv");
  ASSERT_TRUE(write_file_atomic(dir_ / "dangling.csv", "x").ok());
  EXPECT_FALSE(fs::is_symlink(dir_ / "dangling.csv"));
  EXPECT_EQ(*read_file(dir_ / "dangling.csv"), "x");
  fs::create_symlink("b.csv", dir_ / "a.csv");
  fs::create_symlink("a.csv", dir_ / "b.csv");
  Status looped = write_file_atomic(dir_ / "a.csv", "x");
  ASSERT_FALSE(looped.ok());
  EXPECT_EQ(looped.error().message(), Error::os(ELOOP).message());
}

TEST_F(FileIoTest, FailedWriteLeavesNothing) {
  auto r = write_file_atomic(dir_ / "missing" / "a.csv", "x");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "No such file or directory (os error 2)");
}

// Only regular files are read; nothing else may block or read forever.
TEST_F(FileIoTest, ReadsOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.trov").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.trov");
  fs::create_symlink(dir_ / "fifo.trov", dir_ / "fifo-link.trov");
  fs::create_directory(dir_ / "dir.trov");
  ASSERT_TRUE(write_file_atomic(dir_ / "plain.trov", "text").ok());
  struct Case {
    const char* name;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {"fifo.trov", "not a regular file"},
      {"fifo-link.trov", "not a regular file"},
      {"zero.trov", "not a regular file"},
      {"dir.trov", "Is a directory (os error 21)"},
      {"none", "No such file or directory (os error 2)"},
      {"plain.trov", ""},
  };
  for (const Case& c : cases) {
    Result<std::string> r = read_file(dir_ / c.name);
    EXPECT_EQ(r.ok() ? std::string() : r.error().message(), c.error) << c.name;
    Result<std::string> start = read_file_start(dir_ / c.name, 2);
    EXPECT_EQ(start.ok() ? std::string() : start.error().message(), c.error) << c.name;
  }
  EXPECT_EQ(*read_file(dir_ / "plain.trov"), "text");
}

// The start of a file is read without the rest: of a sparse file of
// terabytes, a few bytes; of a shorter file, all of it.
TEST_F(FileIoTest, ReadsTheStartOfAFileAlone) {
  ASSERT_NE(make_sparse_file(dir_ / "big", "head"), 0u);
  EXPECT_EQ(*read_file_start(dir_ / "big", 4), "head");
  EXPECT_EQ(*read_file_start(dir_ / "big", 6), std::string("head\0\0", 6));
  EXPECT_EQ(*read_file_start(dir_ / "big", 0), "");
  ASSERT_TRUE(write_file_atomic(dir_ / "small", "abc").ok());
  EXPECT_EQ(*read_file_start(dir_ / "small", 100000), "abc");
}

// A file of several links is rewritten in place: every name sees the new
// text, and no temporary file stays.
TEST_F(FileIoTest, RewriteKeepsHardLinksTogether) {
  fs::path a = dir_ / "a.trov";
  ASSERT_TRUE(write_file_atomic(a, "old text").ok());
  fs::create_hard_link(a, dir_ / "b.trov");
  struct stat before {};
  ::stat(a.c_str(), &before);
  for (const char* text : {"new", "a longer new text than before"}) {
    ASSERT_TRUE(write_file_atomic(dir_ / "b.trov", text).ok());
    EXPECT_EQ(*read_file(a), text);
    struct stat after {};
    ::stat(a.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
  }
  EXPECT_EQ(entries_in(dir_), 2u);
}

// Owner and group stay; only root may give a file to another user.
TEST_F(FileIoTest, RewriteKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
  fs::path file = dir_ / "a.trov";
  ASSERT_TRUE(write_file_atomic(file, "old").ok());
  ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
  ::chmod(file.c_str(), 02640);
  ASSERT_TRUE(write_file_atomic(file, "new").ok());
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
}

// What is no regular file is never replaced, and never waited on.
TEST_F(FileIoTest, WriteRefusesSpecialFiles) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  Status written = write_file_atomic(dir_ / "fifo", "x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(), "not a regular file");
  EXPECT_EQ(entries_in(dir_), 1u);
}

// A write stopped by a signal, or beyond the file-size limit, leaves the
// original as it was and no temporary file. Each runs in a child process.
TEST_F(FileIoDeathTest, StoppedWriteLeavesNoTemporary) {
  const fs::path file = dir_ / "a.trov";
  ASSERT_TRUE(write_file_atomic(file, "original").ok());
  EXPECT_EXIT(
      {
        Result<TempFile> temp = TempFile::create_beside(file);
        if (!temp) std::_Exit(3);
        ::raise(SIGTERM);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 4;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Status written = write_file_atomic(file, "more than four bytes");
        std::_Exit(!written.ok() && written.error().message() == "File too large (os error 27)" ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(*read_file(file), "original");
  EXPECT_EQ(entries_in(dir_), 1u);
}

// A group of files is written whole or not at all. The old pair stands in
// a folder; what stands where the second file goes decides whether the
// group may be written, and a refused group leaves the old pair and no
// temporary file.
class FileGroupTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    module_ = dir_ / "Spec.tla";
    config_ = dir_ / "Spec.cfg";
    ASSERT_TRUE(write_file_atomic(module_, "old module").ok());
    ASSERT_TRUE(write_file_atomic(config_, "old config").ok());
  }

  Status write_pair(const GroupWriteProbe& probe = {}) {
    const FileWrite pair[] = {{module_, "new module"}, {config_, "new config"}};
    return write_files_atomic(pair, probe);
  }

  // The folder's names, each with its text or what it is.
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      Result<std::string> text = read_file(entry.path());
      names[entry.path().filename().string()] =
          entry.is_symlink() ? "link" : entry.is_directory() ? "directory" : text ? *text : "other";
    }
    return names;
  }

  fs::path module_;
  fs::path config_;
};

TEST_F(FileGroupTest, WritesEveryFile) {
  ASSERT_TRUE(write_pair().ok());
  EXPECT_EQ(folder(), (std::map<std::string, std::string>{{"Spec.cfg", "new config"}, {"Spec.tla", "new module"}}));
  fs::remove(module_);
  fs::remove(config_);
  ASSERT_TRUE(write_pair().ok());
  EXPECT_EQ(folder(), (std::map<std::string, std::string>{{"Spec.cfg", "new config"}, {"Spec.tla", "new module"}}));
}

TEST_F(FileGroupTest, RefusedSecondFileLeavesTheOldPair) {
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside");
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* error;
  } cases[] = {
      {"directory", [&] { fs::create_directory(config_); }, "not a regular file"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(config_.c_str(), 0600), 0); }, "not a regular file"},
      {"link to a directory", [&] { fs::create_symlink(outside, config_); }, "not a regular file"},
      {"link that loops", [&] { fs::create_symlink("Spec.cfg", config_); },
       "Too many levels of symbolic links (os error 40)"},
      {"the module itself, through a link", [&] { fs::create_symlink("Spec.tla", config_); },
       "it is the same file as "},
      {"the module itself, through a hard link", [&] { fs::create_hard_link(module_, config_); },
       "it is the same file as "},
  };
  fs::create_directory(outside);
  for (const Case& c : cases) {
    fs::remove_all(config_);
    ASSERT_TRUE(write_file_atomic(module_, "old module").ok());
    c.plant();
    const std::map<std::string, std::string> before = folder();
    Status written = write_pair();
    ASSERT_FALSE(written.ok()) << c.name;
    EXPECT_EQ(written.error().message(), "failed to write " + config_.string()) << c.name;
    EXPECT_TRUE(written.error().causes().front().starts_with(c.error)) << c.name << ": " << written.error().causes().front();
    EXPECT_EQ(folder(), before) << c.name;
    EXPECT_EQ(*read_file(module_), "old module") << c.name;
  }
  EXPECT_EQ(entries_in(outside), 0u);
  fs::remove_all(outside);
}

// A link where the second file goes that leads nowhere is replaced by the
// file: nothing is made where it leads.
TEST_F(FileGroupTest, DanglingLinkIsReplaced) {
  fs::create_directory(dir_ / "elsewhere");
  fs::remove(config_);
  fs::create_symlink(dir_ / "elsewhere" / "missing.cfg", config_);
  ASSERT_TRUE(write_pair().ok());
  EXPECT_EQ(folder(), (std::map<std::string, std::string>{
                          {"Spec.cfg", "new config"}, {"Spec.tla", "new module"}, {"elsewhere", "directory"}}));
  EXPECT_EQ(entries_in(dir_ / "elsewhere"), 0u);
}

// A planted link where the second file goes is refused, and nothing is
// written where it leads, outside the folder.
TEST_F(FileGroupTest, PlantedLinkIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const fs::path outside = dir_ / "elsewhere" / "victim.cfg";
  fs::create_directory(dir_ / "elsewhere");
  ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
  fs::remove(config_);
  fs::create_symlink(outside, config_);
  ASSERT_EQ(::lchown(config_.c_str(), 4242, 0), 0);
  Status written = write_pair();
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().causes().front(),
            "refusing to follow the symbolic link " + config_.string() +
                ": it belongs to another user in a sticky, world-writable directory");
  EXPECT_EQ(*read_file(module_), "old module");
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(entries_in(dir_), 3u);
}

// A file that could go into place and then cannot (something took its place
// meanwhile) has the files placed before it put back: the old file itself
// where the file system swaps two names, its text where it cannot.
TEST_F(FileGroupTest, FailedPlacingPutsTheFirstFileBack) {
  for (bool without_exchange : {false, true}) {
    for (bool module_existed : {true, false}) {
      fs::remove_all(config_);
      ASSERT_TRUE(write_file_atomic(config_, "old config").ok());
      fs::remove(module_);
      if (module_existed) {
        ASSERT_TRUE(write_file_atomic(module_, "old module").ok());
      }
      ::chmod(module_.c_str(), 0640);
      struct stat before {};
      ::stat(module_.c_str(), &before);
      GroupWriteProbe probe;
      probe.without_exchange = without_exchange;
      probe.before_placing = [&](size_t index) {
        if (index != 1) return;
        fs::remove(config_);
        fs::create_directories(config_ / "inside");
      };
      Status written = write_pair(probe);
      const std::string name = fmt::format("exchange {}, module existed {}", !without_exchange, module_existed);
      ASSERT_FALSE(written.ok()) << name;
      EXPECT_EQ(written.error().message(), "failed to write " + config_.string()) << name;
      EXPECT_EQ(written.error().causes(), std::vector<std::string>{Error::os(EISDIR).message()}) << name;
      std::map<std::string, std::string> expected = {{"Spec.cfg", "directory"}};
      if (module_existed) expected["Spec.tla"] = "old module";
      EXPECT_EQ(folder(), expected) << name;
      if (!module_existed) continue;
      struct stat after {};
      ::stat(module_.c_str(), &after);
      EXPECT_EQ(after.st_mode & 07777, 0640u) << name;
      if (!without_exchange) {
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
      }
    }
  }
}

// A file of several links is rewritten in place, and put back in place.
TEST_F(FileGroupTest, HardLinkedFileIsPutBackInPlace) {
  fs::create_hard_link(module_, dir_ / "Other.tla");
  GroupWriteProbe probe;
  probe.before_placing = [&](size_t index) {
    if (index != 1) return;
    EXPECT_EQ(*read_file(dir_ / "Other.tla"), "new module");
    fs::remove(config_);
    fs::create_directories(config_ / "inside");
  };
  ASSERT_FALSE(write_pair(probe).ok());
  EXPECT_EQ(folder(), (std::map<std::string, std::string>{
                          {"Other.tla", "old module"}, {"Spec.cfg", "directory"}, {"Spec.tla", "old module"}}));
  fs::remove_all(config_);
  ASSERT_TRUE(write_pair().ok());
  EXPECT_EQ(*read_file(dir_ / "Other.tla"), "new module");
}

// A stop signal that comes while the files go into place waits until the
// last is placed; the process then ends, leaving the new pair and nothing
// else.
TEST_F(FileGroupTest, StopSignalWaitsForTheWholeGroup) {
  EXPECT_EXIT(
      {
        GroupWriteProbe probe;
        probe.before_placing = [](size_t index) {
          if (index == 1) ::raise(SIGTERM);
        };
        (void)write_pair(probe);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(folder(), (std::map<std::string, std::string>{{"Spec.cfg", "new config"}, {"Spec.tla", "new module"}}));
}

}  // namespace
}  // namespace trovlet
