#include "verify/run/tlc_java.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/file_io.h"
#include "support/private_directory.h"
#include "verify/run/tlc_process.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// The cache in a fresh private folder (XDG_CACHE_HOME), the variable as it
// was once the test ends.
class TlcJavaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<PrivateDirectory> dir = PrivateDirectory::create("trovlet-java-");
    ASSERT_TRUE(dir.ok());
    dir_.emplace(std::move(dir).value());
    if (const char* before = std::getenv("XDG_CACHE_HOME")) before_ = before;
    setenv("XDG_CACHE_HOME", (root() / "cache").c_str(), 1);
    tlc_ = (root() / "tlc").string();
    ASSERT_TRUE(write_file_atomic(tlc_, "#!/bin/sh\n").ok());
  }
  void TearDown() override {
    if (before_) setenv("XDG_CACHE_HOME", before_->c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
  }
  const fs::path& root() const { return dir_->path(); }
  fs::path archive() const { return tlc_archive_path(root() / "cache" / "trovlet", tlc_); }

  // The path an option of `options` names after `name`=, or none.
  static std::optional<fs::path> named(const std::string& options, const std::string& name) {
    const size_t at = options.find(name + "=");
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + name.size() + 1;
    return fs::path(options.substr(start, options.find(' ', start) - start));
  }

  std::optional<PrivateDirectory> dir_;
  std::optional<std::string> before_;
  std::string tlc_;
};

// The cache folder is made private, and is trusted only while no one else
// can write it or put another in its place.
TEST_F(TlcJavaTest, CacheFolderOnlyWhereNoOneElseCanWrite) {
  const std::optional<fs::path> made = private_cache_folder();
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, root() / "cache" / "trovlet");
  struct stat info {};
  ASSERT_EQ(lstat(made->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::function<void()> mend;
  };
  const fs::path folder = *made;
  const fs::path parent = folder.parent_path();
  const Case cases[] = {
      {"the folder readable by others", [&] { chmod(folder.c_str(), 0755); }, [&] { chmod(folder.c_str(), 0700); }},
      {"the folder another user's", [&] { ASSERT_EQ(chown(folder.c_str(), geteuid() + 4242, -1), 0); },
       [&] { ASSERT_EQ(chown(folder.c_str(), geteuid(), -1), 0); }},
      {"a folder above writable by all", [&] { chmod(parent.c_str(), 0777); }, [&] { chmod(parent.c_str(), 0700); }},
      {"a folder above another user's, writable by its group",
       [&] {
         ASSERT_EQ(chown(parent.c_str(), geteuid() + 4242, -1), 0);
         chmod(parent.c_str(), 0770);
       },
       [&] {
         ASSERT_EQ(chown(parent.c_str(), geteuid(), -1), 0);
         chmod(parent.c_str(), 0700);
       }},
      {"the folder a link to a private one",
       [&] {
         fs::rename(folder, root() / "elsewhere");
         fs::create_directory_symlink(root() / "elsewhere", folder);
       },
       [&] {
         fs::remove(folder);
         fs::rename(root() / "elsewhere", folder);
       }},
  };
  for (const Case& c : cases) {
    c.spoil();
    EXPECT_FALSE(private_cache_folder()) << c.name;
    c.mend();
    EXPECT_TRUE(private_cache_folder()) << c.name;
  }
  // A folder above writable by all but sticky, as /tmp is, cannot be
  // swapped by another.
  chmod(parent.c_str(), 01777);
  EXPECT_TRUE(private_cache_folder());
  chmod(parent.c_str(), 0700);

  // Only from an absolute path; HOME's .cache where XDG_CACHE_HOME is none.
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  const char* home = std::getenv("HOME");
  const std::optional<std::string> home_before = home ? std::optional<std::string>(home) : std::nullopt;
  setenv("HOME", (root() / "home").c_str(), 1);
  EXPECT_EQ(private_cache_folder(), root() / "home" / ".cache" / "trovlet");
  setenv("HOME", "home", 1);
  EXPECT_FALSE(private_cache_folder());
  if (home_before) setenv("HOME", home_before->c_str(), 1);
  else unsetenv("HOME");
}

TEST_F(TlcJavaTest, ArchiveTrustedOnlyAsAPrivateFileOfTheUsers) {
  const fs::path file = root() / "archive";
  ASSERT_TRUE(write_file_atomic(file, "classes").ok());
  chmod(file.c_str(), 0600);
  EXPECT_TRUE(private_file(file));
  chmod(file.c_str(), 0444);
  EXPECT_TRUE(private_file(file));
  chmod(file.c_str(), 0620);
  EXPECT_FALSE(private_file(file)) << "writable by its group";
  chmod(file.c_str(), 0602);
  EXPECT_FALSE(private_file(file)) << "writable by all";
  chmod(file.c_str(), 0600);
  ASSERT_EQ(chown(file.c_str(), geteuid() + 4242, -1), 0);
  EXPECT_FALSE(private_file(file)) << "another user's";
  ASSERT_EQ(chown(file.c_str(), geteuid(), -1), 0);
  fs::create_symlink(file, root() / "link");
  EXPECT_FALSE(private_file(root() / "link")) << "a link";
  ASSERT_TRUE(write_file_atomic(root() / "empty", "").ok());
  EXPECT_FALSE(private_file(root() / "empty")) << "empty";
  EXPECT_FALSE(private_file(root() / "missing"));
}

// The first run makes the archive, alone, and puts it in place once it
// ended; the runs after it map it; one the JVM passed over goes, and the
// next run makes it anew.
TEST_F(TlcJavaTest, MadeOnceThenUsedAndMadeAgainWhenPassedOver) {
  std::optional<fs::path> made;
  {
    TlcJavaStart first(tlc_, "", root(), false);
    made = named(first.options(), "-XX:ArchiveClassesAtExit");
    ASSERT_TRUE(made) << first.options();
    EXPECT_EQ(made->parent_path(), archive().parent_path());
    // Another run meanwhile neither makes nor maps one.
    TlcJavaStart meanwhile(tlc_, "", root(), false);
    EXPECT_EQ(meanwhile.options(), "");
    // The JVM writes it as it exits.
    ASSERT_TRUE(write_file_atomic(*made, "classes").ok());
    first.ended();
  }
  EXPECT_TRUE(private_file(archive()));
  EXPECT_FALSE(fs::exists(*made));

  {
    TlcJavaStart next(tlc_, "", root(), true);
    EXPECT_EQ(named(next.options(), "-XX:SharedArchiveFile"), archive()) << next.options();
    EXPECT_NE(next.options().find("-XX:TieredStopAtLevel=1"), std::string::npos);
    const std::optional<fs::path> notes = named(next.options(), "-Xlog:cds+dynamic=warning:file");
    ASSERT_TRUE(notes) << next.options();
    EXPECT_EQ(notes->parent_path(), root());
    ASSERT_TRUE(write_file_atomic(*notes, "").ok());
    next.ended();
  }
  EXPECT_TRUE(private_file(archive())) << "mapped without a word";

  {
    TlcJavaStart passed_over(tlc_, "", root(), false);
    const std::optional<fs::path> notes = named(passed_over.options(), "-Xlog:cds+dynamic=warning:file");
    ASSERT_TRUE(notes);
    ASSERT_TRUE(write_file_atomic(*notes, "[0.037s][warning][cds,dynamic] Unable to use shared archive. The top "
                                          "archive failed to load: x\n")
                    .ok());
    passed_over.ended();
  }
  EXPECT_FALSE(fs::exists(archive()));
  TlcJavaStart again(tlc_, "", root(), false);
  EXPECT_TRUE(named(again.options(), "-XX:ArchiveClassesAtExit"));
}

// A run that made nothing (a JVM that cannot archive, or a run that never
// ended) leaves no archive and no lock; a lock left by a run that died is
// taken over once it is old.
TEST_F(TlcJavaTest, NothingMadeLeavesNothing) {
  {
    TlcJavaStart first(tlc_, "", root(), false);
    ASSERT_TRUE(named(first.options(), "-XX:ArchiveClassesAtExit"));
    first.ended();
  }
  EXPECT_FALSE(fs::exists(archive()));
  {
    TlcJavaStart never_ended(tlc_, "", root(), false);
    const std::optional<fs::path> made = named(never_ended.options(), "-XX:ArchiveClassesAtExit");
    ASSERT_TRUE(made);
    ASSERT_TRUE(write_file_atomic(*made, "half").ok());
  }
  EXPECT_FALSE(fs::exists(archive()));
  EXPECT_TRUE(fs::is_empty(archive().parent_path()));

  const fs::path lock = archive().native() + ".lock";
  ASSERT_TRUE(write_file_atomic(lock, "").ok());
  EXPECT_EQ(TlcJavaStart(tlc_, "", root(), false).options(), "");
  fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_TRUE(named(TlcJavaStart(tlc_, "", root(), false).options(), "-XX:ArchiveClassesAtExit"));
}

// The user's own class sharing is left as it is; a cache no one can trust,
// or a path the JVM would split, gets no archive; a small run still starts
// as one.
TEST_F(TlcJavaTest, NoArchiveWhereTheUserOrThePathsSayNo) {
  for (const char* own : {"-Xshare:off", "-XX:SharedArchiveFile=/mine.jsa", "-XX:ArchiveClassesAtExit=/x.jsa"}) {
    TlcJavaStart start(tlc_, own, root(), true);
    EXPECT_EQ(start.options(), "-XX:TieredStopAtLevel=1 -XX:CICompilerCount=1 -XX:ParallelGCThreads=1") << own;
  }
  ASSERT_TRUE(private_cache_folder());
  chmod((root() / "cache").c_str(), 0777);
  EXPECT_EQ(TlcJavaStart(tlc_, "", root(), false).options(), "");
  chmod((root() / "cache").c_str(), 0700);
  setenv("XDG_CACHE_HOME", (root() / "a cache").c_str(), 1);
  EXPECT_EQ(TlcJavaStart(tlc_, "", root(), false).options(), "");
  setenv("XDG_CACHE_HOME", (root() / "cache").c_str(), 1);
  // Notes of a folder the JVM would split go nowhere: the archive is
  // mapped all the same.
  ASSERT_TRUE(write_file_atomic(archive(), "classes").ok());
  TlcJavaStart start(tlc_, "", root() / "a, b", false);
  EXPECT_EQ(named(start.options(), "-XX:SharedArchiveFile"), archive());
  EXPECT_FALSE(named(start.options(), "-Xlog:cds+dynamic=warning:file"));
}

// What a TLC run's JVM is given: the start for a short run and the archive
// first, then the user's own options, which win, then TLC's coverage and
// the run's folder for Java's temporary files.
TEST_F(TlcJavaTest, TheUsersOwnOptionsComeAfterAndWin) {
  ASSERT_TRUE(write_file_atomic(tlc_, "#!/bin/sh\nprintf '%s' \"$JAVA_TOOL_OPTIONS\"\n").ok());
  ASSERT_EQ(chmod(tlc_.c_str(), 0700), 0);
  const char* own = std::getenv("JAVA_TOOL_OPTIONS");
  const std::optional<std::string> before = own ? std::optional<std::string>(own) : std::nullopt;
  setenv("JAVA_TOOL_OPTIONS", "-XX:TieredStopAtLevel=4", 1);
  TlcInput input{"M", "---- MODULE M ----\n====\n", "SPECIFICATION Spec\n"};
  input.small = true;
  Result<TlcRun> run = run_tlc_privately(tlc_, input, std::chrono::seconds(60));
  if (before) setenv("JAVA_TOOL_OPTIONS", before->c_str(), 1);
  else unsetenv("JAVA_TOOL_OPTIONS");
  ASSERT_TRUE(run.ok());
  const std::string& options = run->output;
  const size_t quick = options.find("-XX:TieredStopAtLevel=1");
  const size_t making = options.find("-XX:ArchiveClassesAtExit=");
  const size_t users = options.find("-XX:TieredStopAtLevel=4");
  const size_t coverage = options.find("-Dtlc2.TLCGlobals.coverage=1");
  ASSERT_NE(quick, std::string::npos) << options;
  ASSERT_NE(making, std::string::npos) << options;
  ASSERT_NE(users, std::string::npos) << options;
  ASSERT_NE(coverage, std::string::npos) << options;
  EXPECT_LT(quick, users) << options;
  EXPECT_LT(making, users) << options;
  EXPECT_LT(users, coverage) << options;
  EXPECT_NE(options.find("-Djava.io.tmpdir="), std::string::npos) << options;
  // The fake made no archive: none is left, nor its lock.
  EXPECT_TRUE(fs::is_empty(archive().parent_path()));
}

// Another `tlc`, or the same one changed, has an archive of its own.
TEST_F(TlcJavaTest, OneArchivePerProgram) {
  const fs::path cache = root() / "cache";
  const fs::path before = tlc_archive_path(cache, tlc_);
  EXPECT_EQ(before, tlc_archive_path(cache, tlc_));
  EXPECT_NE(before, tlc_archive_path(cache, (root() / "tlc2").string()));
  ASSERT_TRUE(write_file_atomic(tlc_, "#!/bin/sh\nexec java -cp other.jar tlc2.TLC \"$@\"\n").ok());
  EXPECT_NE(before, tlc_archive_path(cache, tlc_));
}

}  // namespace
}  // namespace trovlet
