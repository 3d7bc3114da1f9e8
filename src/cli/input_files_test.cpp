#include "cli/input_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

class InputFilesTest : public TempDirTest {
 protected:
  fs::path touch(const fs::path& relative) {
    fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "";
    return path;
  }
  fs::path mkdir(const fs::path& relative) {
    fs::create_directories(dir_ / relative);
    return dir_ / relative;
  }
  std::vector<fs::path> collected(const std::vector<fs::path>& inputs) {
    Result<InputFiles> found = collect_input_files(inputs);
    EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().message());
    if (!found.ok()) return {};
    EXPECT_EQ(found->unreadable, std::vector<std::string>{});
    return found->files;
  }
};

TEST_F(InputFilesTest, DirectoryWalkTakesTrovNamesDepthFirstByName) {
  fs::path dir = mkdir("w");
  touch("w/b.trov");
  touch("w/a.trov");
  touch("w/B.trov");  // byte order: upper case first
  touch("w/c.TROV");
  touch("w/notes.txt");
  touch("w/.trov");  // only a leading dot: no extension
  touch("w/..trov");
  touch("w/sub/z.trov");
  touch("w/sub/deeper/y.trov");
  touch("w/sub.trov/inner.trov");  // a directory entry is taken by name, and walked
  fs::create_symlink(dir / "a.trov", dir / "link.trov");
  fs::create_symlink(dir / "sub", dir / "linked-dir");  // not followed

  std::vector<fs::path> expected = {dir / "..trov",   dir / "B.trov",      dir / "a.trov",
                                    dir / "b.trov",   dir / "link.trov",   dir / "sub/deeper/y.trov",
                                    dir / "sub/z.trov", dir / "sub.trov",  dir / "sub.trov/inner.trov"};
  EXPECT_EQ(collected({dir}), expected);
}

TEST_F(InputFilesTest, NamedFilesAndDirectoriesInInputOrder) {
  fs::path notes = touch("notes.txt");
  fs::path real = touch("d/real.trov");
  fs::path dir = dir_ / "d";
  // A named file whatever its extension; duplicates stay.
  EXPECT_EQ(collected({notes, dir, real}), (std::vector<fs::path>{notes, real, real}));
  // The starting directory is followed when it is a link, and joined as written.
  fs::create_symlink(dir, dir_ / "alias");
  EXPECT_EQ(collected({dir_ / "alias/"}), (std::vector<fs::path>{dir_ / "alias/real.trov"}));
  // A named directory whose own name ends in .trov is an entry of its walk.
  fs::path models = mkdir("models.trov");
  EXPECT_EQ(collected({models}), (std::vector<fs::path>{models}));
  EXPECT_EQ(collected({mkdir("empty")}), std::vector<fs::path>{});
}

TEST_F(InputFilesTest, MissingInputsReportedTogether) {
  fs::path real = touch("real.trov");
  fs::create_symlink(dir_ / "gone", dir_ / "broken.trov");
  Result<InputFiles> files =
      collect_input_files({dir_ / "missing1", real, dir_ / "broken.trov", dir_ / "caf\xe9"});
  ASSERT_FALSE(files.ok());
  std::string r = dir_.string();
  EXPECT_EQ(files.error().message(), "input path(s) not found: " + r + "/missing1, " + r + "/broken.trov, " + r +
                                         "/caf\xef\xbf\xbd");
}

// A folder the walk cannot open is left out, and named, and the walk goes
// on. Permissions do not bind root, so the folder here is one whose path is
// longer than the system takes (made and removed step by step through
// directory descriptors); the end-to-end cases use permissions.
TEST_F(InputFilesTest, UnreadableFolderIsNamedAndTheWalkGoesOn) {
  touch("w/a.trov");
  touch("w/z.trov");
  const std::string name(250, 'd');
  std::vector<int> fds = {::open((dir_ / "w").c_str(), O_RDONLY | O_DIRECTORY)};
  ASSERT_GE(fds.back(), 0);
  size_t length = (dir_ / "w").native().size();
  while (length <= PATH_MAX) {
    ASSERT_EQ(::mkdirat(fds.back(), name.c_str(), 0755), 0);
    fds.push_back(::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(fds.back(), 0);
    length += 1 + name.size();
  }
  const int file = ::openat(fds.back(), "deep.trov", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ::close(file);

  Result<InputFiles> found = collect_input_files({dir_ / "w"});
  ASSERT_TRUE(found.ok()) << found.error().message();
  EXPECT_EQ(found->files, (std::vector<fs::path>{dir_ / "w/a.trov", dir_ / "w/z.trov"}));
  ASSERT_EQ(found->unreadable.size(), 1u);
  const std::string& warning = found->unreadable.front();
  EXPECT_TRUE(warning.starts_with("could not read " + (dir_ / "w" / name).string() + "/")) << warning;
  EXPECT_TRUE(warning.ends_with(": File name too long (os error 36); the files under it are left out")) << warning;

  ::unlinkat(fds.back(), "deep.trov", 0);
  for (size_t i = fds.size() - 1; i > 0; --i) {
    ::close(fds[i]);
    ::unlinkat(fds[i - 1], name.c_str(), AT_REMOVEDIR);
  }
  ::close(fds.front());
}

TEST_F(InputFilesTest, IncludeRootsFromResolvedPaths) {
  // Paths that do not resolve are taken as they stand.
  EXPECT_EQ(include_roots({"/nonexistent-w/m/a.trov", "/nonexistent-w/m/sub/b.trov"}),
            (std::vector<fs::path>{"/nonexistent-w/m", "/nonexistent-w", "/nonexistent-w/m/sub"}));
  EXPECT_EQ(include_roots({"/a.trov"}), (std::vector<fs::path>{"/"}));

  fs::path real = fs::canonical(dir_);
  touch("m/a.trov");
  mkdir("m/sub");
  fs::create_symlink(dir_ / "m", dir_ / "link");
  EXPECT_EQ(include_roots({dir_ / "m/sub/../a.trov", dir_ / "link/a.trov"}),
            (std::vector<fs::path>{real / "m", real}));
}

}  // namespace
}  // namespace trovlet
