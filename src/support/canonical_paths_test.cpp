/*
 * Builds a small tree of files, folders and symbolic links in a temporary folder, then compares
 * CanonicalPaths with the library on absolute, relative, linked and failing paths.
 */
#include "support/canonical_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace trovlet {
namespace {

// Every answer, path or error, is the one std::filesystem::canonical gives;
// asked twice, so that the second answer comes from the folder already
// resolved.
TEST(CanonicalPaths, SameAnswersAsTheLibrary) {
  const fs::path root = fs::temp_directory_path() / ("trovlet_canonical_" + std::to_string(::getpid()));
  // Clears leftovers of an earlier run that had the same process id.
  fs::remove_all(root);
  fs::create_directories(root / "real" / "sub");
  std::ofstream(root / "real" / "a.trov") << "x";
  std::ofstream(root / "real" / "sub" / "b.trov") << "x";
  // A file reached through this link is itself no link, so only the resolved parent folder can
  // turn linked/a.trov into real/a.trov.
  fs::create_directory_symlink(root / "real", root / "linked");
  fs::create_symlink(root / "real" / "a.trov", root / "real" / "link.trov");
  // The target is never created: lstat on the link succeeds, yet canonicalising it must fail.
  fs::create_symlink(root / "nowhere.trov", root / "real" / "dangling.trov");
  const fs::path saved = fs::current_path();
  // The relative cases resolve against this folder.
  fs::current_path(root / "real");

  const fs::path cases[] = {
      root / "real" / "a.trov",           root / "linked" / "a.trov",      root / "real" / "sub" / ".." / "a.trov",
      root / "real" / "link.trov",        root / "real" / "dangling.trov", root / "real" / "missing.trov",
      root / "missing" / "a.trov",        root / "real" / "sub" / "b.trov", root / "linked" / "sub" / "b.trov",
      "a.trov",                           "./a.trov",                      "sub/../a.trov",
      "sub/b.trov",                       "../linked/a.trov",              root / "real" / "a.trov" / ".",
      root / "real" / "sub" / "..",       root / "real" / "sub" / "",      root / "real" / "a.trov" / "x.trov",
  };
  CanonicalPaths paths;
  for (int round = 0; round < 2; ++round) {
    for (const fs::path& path : cases) {
      std::error_code expected_error;
      const fs::path expected = fs::canonical(path, expected_error);
      // Starts as a failure, so a success that forgot to clear the caller's error code would show.
      std::error_code error = std::make_error_code(std::errc::interrupted);
      const fs::path got = paths.canonical(path, error);
      EXPECT_EQ(error, expected_error) << path;
      if (!expected_error) {
        EXPECT_EQ(got, expected) << path;
      }
    }
  }
  // Step out of the tree before deleting it.
  fs::current_path(saved);
  fs::remove_all(root);
}

}  // namespace
}  // namespace trovlet
