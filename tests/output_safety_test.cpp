// End to end, the built trovlet's outputs fail loudly rather than land
// where they should not: a link another user planted in a shared directory
// is never followed by any writer, and a failed write to standard output
// ends with status 1 instead of passing for a whole result.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// In the formatter's layout, so that `fmt --check` passes.
constexpr const char* kModel =
    "entity Ticket \"T\" {\n  id: Int @pk\n  status: Enum(open, closed)\n}\n\n"
    "event Closed \"C\"\n\n"
    "actor agent \"Agent\"\n\n"
    "usecase close \"Close\"\n\n"
    "performs(agent, close)\n\n"
    "transitions(Ticket.status, Closed, open -> closed)\n";

class OutputSafety : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "m.trov") << kModel;
  }

  ProcessOutput run(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = args;
    if (!stdout_to.empty()) {
      request.program = "/bin/sh";
      request.args.insert(request.args.begin(), {"-c", "exec \"$0\" \"$@\" >" + stdout_to, TROVLET_BIN});
    }
    request.cwd = dir_;
    Result<ProcessOutput> ran = run_process(request);
    EXPECT_TRUE(ran.ok());
    return ran.ok() ? *ran : ProcessOutput{};
  }

  static bool has_plantuml() { return fs::exists(kPlantumlJar); }
};

struct Writer {
  const char* name;
  std::vector<std::string> args;  // the model file is added last
  const char* written;            // the first file it writes, under shared/
  bool renders = false;           // needs PlantUML
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"csv", {"csv", "--kind", "entity", "--out", "shared/t.csv"}, "t.csv"},
      {"export", {"export", "--kind", "openapi", "--out", "shared/api.json"}, "api.json"},
      {"export tla", {"export", "--kind", "tla", "--out", "shared/Spec.tla"}, "Spec.tla"},
      {"diagram puml", {"diagram", "--out", "shared/d"}, "d.puml"},
      {"diagram mermaid", {"diagram", "--format", "mermaid", "--out", "shared/d"}, "d.mmd"},
      {"diagram svg", {"diagram", "--format", "svg", "--out", "shared/d"}, "d.svg", true},
      {"diagram png", {"diagram", "--format", "png", "--out", "shared/d"}, "d.png", true},
      {"verify", {"verify", "--out", "shared/Spec.tla"}, "Spec.tla"},
  };
  return all;
}

// Another user's link in a sticky, world-writable directory, as an attacker
// would leave one in /tmp for root to write through: every writer refuses it,
// writes nothing and leaves the link's target alone. Planting it needs root.
TEST_F(OutputSafety, NoWriterFollowsALinkPlantedInASharedDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim";
  for (const Writer& writer : writers()) {
    if (writer.renders && !has_plantuml()) continue;
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(victim) << "secret";
    fs::create_symlink(victim, shared / writer.written);
    ASSERT_EQ(::lchown((shared / writer.written).c_str(), 4242, 4242), 0);

    std::vector<std::string> args = writer.args;
    args.push_back("m.trov");
    ProcessOutput out = run(args);
    EXPECT_EQ(out.status, 1) << writer.name;
    EXPECT_EQ(out.out, "") << writer.name;
    EXPECT_NE(out.err.find("refusing to follow the symbolic link shared/" + std::string(writer.written) +
                           ": it belongs to another user in a sticky, world-writable directory"),
              std::string::npos)
        << writer.name << ": " << out.err;
    EXPECT_EQ(read_file(victim).value(), "secret") << writer.name;
    EXPECT_TRUE(fs::is_symlink(shared / writer.written)) << writer.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1) << writer.name;
  }
}

// The same through another user's link to a directory planted there, as in
// `--out /tmp/dirlink/t.csv`: nothing is written or made in the directory it
// leads to, and the `export --kind tla` and `verify` that would make their
// folder first make none.
TEST_F(OutputSafety, NoWriterFollowsADirectoryLinkPlantedInASharedDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim";
  std::vector<Writer> all = writers();
  all.push_back({"export tla into a new folder", {"export", "--kind", "tla", "--out", "shared/gen"}, "gen"});
  all.push_back({"verify into a new folder", {"verify", "--out", "shared/gen/Spec.tla"}, "gen"});
  for (const Writer& writer : all) {
    if (writer.renders && !has_plantuml()) continue;
    fs::remove_all(shared);
    fs::remove_all(victim);
    fs::create_directory(shared);
    fs::create_directory(victim);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(victim, shared / "dirlink");
    ASSERT_EQ(::lchown((shared / "dirlink").c_str(), 4242, 4242), 0);

    std::vector<std::string> args = writer.args;
    for (std::string& arg : args)
      if (arg.starts_with("shared/")) arg.insert(std::string("shared/").size(), "dirlink/");
    args.push_back("m.trov");
    ProcessOutput out = run(args);
    EXPECT_EQ(out.status, 1) << writer.name;
    EXPECT_EQ(out.out, "") << writer.name;
    EXPECT_NE(out.err.find("refusing to follow the symbolic link shared/dirlink: it belongs to another user in a "
                           "sticky, world-writable directory"),
              std::string::npos)
        << writer.name << ": " << out.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 0) << writer.name;
  }
}

// The caller's own link there is written through, as everywhere else.
TEST_F(OutputSafety, OwnLinkInASharedDirectoryIsWrittenThrough) {
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::ofstream(dir_ / "tables.csv") << "old";
  fs::create_symlink(dir_ / "tables.csv", shared / "t.csv");
  ProcessOutput out = run({"csv", "--kind", "entity", "--out", "shared/t.csv", "m.trov"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "wrote shared/t.csv\n");
  EXPECT_TRUE(fs::is_symlink(shared / "t.csv"));
  EXPECT_NE(read_file(dir_ / "tables.csv").value(), "old");
}

// Every command that prints on standard output, and help, with standard
// output on a full device: status 1 and the report, where /dev/null gives 0.
TEST_F(OutputSafety, FailedWriteToStandardOutputEndsWithStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> commands = {
      {"list", "m.trov"},
      {"list", "--kind", "entity", "--format", "json", "m.trov"},
      {"check", "m.trov"},
      {"lint", "m.trov"},
      {"states", "m.trov"},
      {"fmt", "m.trov"},
      {"fmt", "--check", "m.trov"},
      {"csv", "--out", "t.csv", "m.trov"},
      {"export", "--kind", "dbml", "--out", "s.dbml", "m.trov"},
      {"diagram", "--format", "mermaid", "m.trov"},
      {"--help"},
  };
  for (const std::vector<std::string>& args : commands) {
    const std::string shown = args.front() + (args.size() > 2 ? " " + args[1] : "");
    ProcessOutput fine = run(args, "/dev/null");
    EXPECT_EQ(fine.status, 0) << shown << ": " << fine.err;
    ProcessOutput full = run(args, "/dev/full");
    EXPECT_EQ(full.status, 1) << shown;
    EXPECT_TRUE(full.err.ends_with("Error: failed to write standard output\n\nCaused by:\n"
                                   "    No space left on device (os error 28)\n"))
        << shown << ": " << full.err;
  }
}

}  // namespace
}  // namespace trovlet
