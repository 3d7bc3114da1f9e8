// PlantUML and TLC never outlive trovlet's interest in them: past the time
// limit set through the environment, and when trovlet itself is stopped by
// a signal (SIGKILL included), the tool and what it started are gone, and
// nothing is left half-written or behind in the temporary directory. Fake
// tools that run until stopped stand in for a PlantUML or TLC that would
// run for hours; each writes its own process id and its child's to a file.
// A counterexample in another run ends TLC as surely. No assertion is on a
// duration: the test waits, with a generous bound, for what must happen.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_io.h"
#include "temp_dir.h"

extern char** environ;

namespace trovlet::tool_bounds_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Tool { Tlc, PlantUml };
// How the run ends: at the time limit, or by a signal to trovlet.
constexpr int kTimeLimit = 0;

struct Case {
  Tool tool;
  int ending;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.tool == Tool::Tlc ? "Tlc" : "PlantUml";
  return name + (info.param.ending == kTimeLimit ? "TimeLimit" : std::string(sigabbrev_np(info.param.ending)));
}

std::string text_of(const fs::path& path) {
  Result<std::string> text = read_file(path);
  return text.ok() ? *text : std::string();
}

// Gone, or a zombie no one has reaped yet: either way it runs no more.
bool process_gone(pid_t pid) {
  // A process that ends while its status is read fails the read (ESRCH).
  Result<std::string> stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat.ok()) return true;
  const std::string& text = *stat;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Waits until `done` holds, for at most a bound no sound run comes near.
template <class Done>
bool eventually(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + 120s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class ToolRuns : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "m.trov") << "actor cust \"Customer\"\nusecase place \"Place\"\nperforms(cust, place)\n"
                                      "entity Ticket \"T\" { id: Int @pk status: Enum(open, closed) }\n"
                                      "event Closed \"C\"\ntransitions(Ticket.status, Closed, open -> closed)\n";
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "jdk" / "bin");
    std::ofstream(dir_ / "plantuml.jar") << "not run";
    // Java as the renderer starts it, running PlantUML until stopped.
    const fs::path java = dir_ / "jdk" / "bin" / "java";
    std::ofstream(java) << "#!/bin/sh\nsleep 600 &\necho \"$$ $!\" >\"$FAKE_TOOL_PIDS.new\" && "
                           "mv \"$FAKE_TOOL_PIDS.new\" \"$FAKE_TOOL_PIDS\"\nwait\n";
    ::chmod(java.c_str(), 0755);
  }

  // Starts trovlet with the default signal actions, its output into files.
  pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    std::vector<std::string> all{TROVLET_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string cwd = dir_.string(), out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      if (::chdir(cwd.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }

  std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

class ToolBounds : public ToolRuns, public ::testing::WithParamInterface<Case> {};

TEST_P(ToolBounds, LeaveNothingRunningNorBehind) {
  const Case& c = GetParam();
  const fs::path pids_file = dir_ / "pids";
  std::vector<std::string> env{"TMPDIR=" + (dir_ / "tmp").string(), "FAKE_TOOL_PIDS=" + pids_file.string()};
  std::vector<std::string> args;
  if (c.tool == Tool::Tlc) {
    args = {"verify", "m.trov", "--out", "out/Spec.tla"};
    env.push_back("PATH=" + std::string(TROVLET_SOURCE_DIR) + "/tests/fake_tlc:/usr/bin:/bin");
    env.push_back("FAKE_TLC_MODE=hang");
    if (c.ending == kTimeLimit) env.push_back("TROVLET_TLC_TIMEOUT=1");
  } else {
    args = {"diagram", "m.trov", "--format", "svg", "--out", "out/picture"};
    env.push_back("JAVA_HOME=" + (dir_ / "jdk").string());
    env.push_back("PLANTUML_JAR=" + (dir_ / "plantuml.jar").string());
    if (c.ending == kTimeLimit) env.push_back("TROVLET_PLANTUML_TIMEOUT=1");
    std::ofstream(dir_ / "out" / "picture.svg") << "<svg>the good picture of an earlier run</svg>\n";
  }
  const pid_t trovlet = start(args, env);
  ASSERT_GT(trovlet, 0);
  int status = 0;
  bool ended = false;
  ASSERT_TRUE(eventually([&] {
    ended = ended || ::waitpid(trovlet, &status, WNOHANG) == trovlet;
    return ended || fs::exists(pids_file);
  }));
  ASSERT_TRUE(fs::exists(pids_file)) << "the tool never ran: " << text_of(dir_ / "stderr");
  pid_t tool = 0, child = 0;
  std::ifstream(pids_file) >> tool >> child;
  ASSERT_GT(tool, 0);
  ASSERT_GT(child, 0);

  if (c.ending != kTimeLimit) {
    ASSERT_EQ(::kill(trovlet, c.ending), 0);
  }
  if (!ended) {
    ASSERT_EQ(::waitpid(trovlet, &status, 0), trovlet);
  }
  if (c.ending == kTimeLimit) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string expected =
        c.tool == Tool::Tlc
            ? "note: TLC's whole output is in out/Spec.tlc.out\ntlc_result: tool_error\nError: TLC took longer than 1 "
              "s (spec: out/Spec.tla); set TROVLET_TLC_TIMEOUT to allow it more\n"
            : "Error: plantuml rendering failed\n\nCaused by:\n    plantuml took longer than 1 s; set "
              "TROVLET_PLANTUML_TIMEOUT to allow it more\n";
    EXPECT_EQ(text_of(dir_ / "stderr"), expected);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.ending) << status;
  }

  EXPECT_TRUE(eventually([&] { return process_gone(tool) && process_gone(child); }))
      << "left running: " << tool << " " << child;
  // TLC's private directory goes with it; the picture of the earlier run stays.
  EXPECT_TRUE(eventually([&] { return entries(dir_ / "tmp").empty(); }));
  if (c.tool == Tool::Tlc) {
    // What TLC printed before it was stopped is kept when trovlet lives on.
    std::vector<std::string> expected = {"Spec.cfg", "Spec.tla"};
    if (c.ending == kTimeLimit) expected.push_back("Spec.tlc.out");
    EXPECT_EQ(entries(dir_ / "out"), expected);
  } else {
    EXPECT_EQ(entries(dir_ / "out"), std::vector<std::string>{"picture.svg"});
    EXPECT_EQ(text_of(dir_ / "out" / "picture.svg"), "<svg>the good picture of an earlier run</svg>\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, ToolBounds,
                         ::testing::Values(Case{Tool::Tlc, kTimeLimit}, Case{Tool::Tlc, SIGTERM},
                                           Case{Tool::Tlc, SIGINT}, Case{Tool::Tlc, SIGHUP}, Case{Tool::Tlc, SIGKILL},
                                           Case{Tool::PlantUml, kTimeLimit}, Case{Tool::PlantUml, SIGTERM},
                                           Case{Tool::PlantUml, SIGKILL}),
                         case_name);

// Three runs at once: one hangs, and a counterexample comes once it is under
// way. The hanging TLC and what it started go at once, long before the time
// limit; its rule is not decided, and its kept output says TLC was stopped.
TEST_F(ToolRuns, ACounterexampleEndsTheOtherRuns) {
  fs::copy(fs::path(TROVLET_SOURCE_DIR) / "tests/cases/verify/never-ran-beside-a-run-without-steps/panels.trov",
           dir_ / "panels.trov");
  const fs::path pids_file = dir_ / "pids";
  const pid_t trovlet =
      start({"verify", "panels.trov", "--out", "out/Spec.tla", "--jobs", "3"},
            {"TMPDIR=" + (dir_ / "tmp").string(), "FAKE_TOOL_PIDS=" + pids_file.string(),
             "PATH=" + std::string(TROVLET_SOURCE_DIR) + "/tests/fake_tlc:/usr/bin:/bin", "TROVLET_TLC_TIMEOUT=600",
             "FAKE_TLC_MODES=Spec_Forbidden_Left_0:hang Spec_Forbidden_Alarm_0:ok Spec_Forbidden_Right_0:late-trace"});
  ASSERT_GT(trovlet, 0);
  int status = 0;
  ASSERT_TRUE(eventually([&] { return ::waitpid(trovlet, &status, WNOHANG) == trovlet; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  ASSERT_TRUE(fs::exists(pids_file)) << "the hanging run never started: " << text_of(dir_ / "stderr");
  pid_t tool = 0, child = 0;
  std::ifstream(pids_file) >> tool >> child;
  ASSERT_GT(tool, 0);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(eventually([&] { return process_gone(tool) && process_gone(child); }))
      << "left running: " << tool << " " << child;
  EXPECT_TRUE(eventually([&] { return entries(dir_ / "tmp").empty(); }));
  const std::string err = text_of(dir_ / "stderr");
  EXPECT_NE(err.find("tlc_result: counterexample\n"), std::string::npos) << err;
  EXPECT_NE(err.find("  not decided: forbidden(Left, status == idle, a1 == true"), std::string::npos) << err;
  EXPECT_NE(err.find("): the counterexample in out/Spec_Forbidden_Right_0.tla ended its run\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("no verdict"), std::string::npos) << err;
  const std::string kept = text_of(dir_ / "out" / "Spec_Forbidden_Left_0.tlc.out");
  EXPECT_TRUE(kept.ends_with("trovlet verify stopped TLC here: a counterexample in Spec_Forbidden_Right_0.tla came "
                             "first\n"))
      << kept;
}

}  // namespace
}  // namespace trovlet::tool_bounds_test
