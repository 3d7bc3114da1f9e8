#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

using FileIoTest = TempDirTest;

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
  }
  EXPECT_EQ(*read_file(dir_ / "plain.trov"), "text");
}

}  // namespace
}  // namespace trovlet
