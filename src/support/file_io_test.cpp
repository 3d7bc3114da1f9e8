#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST_F(FileIoTest, ReadingMissingFileIsOsError) {
  auto r = read_file(dir_ / "none");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace trovlet
