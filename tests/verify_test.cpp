// `verify` without --out writes into a directory of its own under TMPDIR:
// private, never a predictable name, removed after an ok result and kept
// after a failure, whose report points at the files in it. TLC itself runs
// in another private directory, which is always removed. TLC's whole output
// is kept beside the module. The fake tlc under tests/fake_tlc stands in
// for TLC, except where the real one (../shared/tools/tla) is named.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class VerifyWorkDirectory : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "tickets.trov") << "entity Ticket \"T\" { id: Int @pk status: Enum(open, closed) }\n"
                                            "event Closed \"C\"\ntransitions(Ticket.status, Closed, open -> closed)\n";
  }

  // Runs verify with TMPDIR inside the test's directory; the work directory
  // it named on its first "wrote" line, if any.
  fs::path verify(const std::string& path, const std::string& mode) {
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"verify", "tickets.trov"};
    request.cwd = dir_;
    request.env = {"TMPDIR=" + (dir_ / "tmp").string(), "PATH=" + path, "FAKE_TLC_MODE=" + mode};
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok());
    if (!run.ok()) return {};
    output_ = *run;
    std::smatch found;
    if (!std::regex_search(output_.out, found, std::regex("wrote (.*)/TrovSpec\\.tla\n"))) return {};
    return fs::path(found[1].str());
  }

  // The names in a directory, sorted.
  static std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string fake_path_ = (kSourceDir / "tests" / "fake_tlc").string() + ":/usr/bin:/bin";
  ProcessOutput output_;
};

TEST_F(VerifyWorkDirectory, RemovedAfterOk) {
  const fs::path work = verify(fake_path_, "ok");
  EXPECT_EQ(output_.status, 0) << output_.err;
  EXPECT_EQ(work.parent_path(), dir_ / "tmp");
  EXPECT_TRUE(work.filename().string().starts_with("trovlet-tlc-")) << work;
  EXPECT_FALSE(fs::exists(work)) << work;
  EXPECT_EQ(entries(dir_ / "tmp"), std::vector<std::string>{});
  // No note names TLC's output: it went with the directory.
  EXPECT_EQ(output_.err, "");
}

TEST_F(VerifyWorkDirectory, KeptPrivateAfterACounterexample) {
  const fs::path work = verify(fake_path_, "trace");
  EXPECT_EQ(output_.status, 1);
  ASSERT_TRUE(fs::is_directory(work)) << work;
  EXPECT_EQ(entries(work), (std::vector<std::string>{"TrovSpec.cfg", "TrovSpec.tla", "TrovSpec.tlc.out"}));
  EXPECT_TRUE(output_.err.starts_with("note: TLC's whole output is in " + (work / "TrovSpec.tlc.out").string() + "\n"))
      << output_.err;
  EXPECT_EQ(entries(dir_ / "tmp"), std::vector<std::string>{work.filename().string()});
  struct stat info {};
  ASSERT_EQ(::stat(work.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(output_.err.find("(spec: " + (work / "TrovSpec.tla").string() + ")"), std::string::npos) << output_.err;
  // A second run never reuses the directory.
  EXPECT_NE(verify(fake_path_, "trace"), work);
}

TEST_F(VerifyWorkDirectory, KeptAfterAToolErrorAndWhenTlcIsMissing) {
  const fs::path failed = verify(fake_path_, "no-fingerprint");
  EXPECT_EQ(output_.status, 1);
  EXPECT_TRUE(fs::exists(failed / "TrovSpec.tla")) << failed;
  const fs::path missing = verify("/usr/bin:/bin", "ok");
  EXPECT_NE(output_.err.find("TLC not found on PATH"), std::string::npos) << output_.err;
  EXPECT_TRUE(fs::exists(missing / "TrovSpec.tla")) << missing;
}

// TLC's whole output is kept beside the module, byte for byte, under a
// first line that marks the file as ours.
class KeptTlcOutput : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "tickets.trov") << "entity Ticket \"T\" { id: Int @pk status: Enum(open, closed) }\n"
                                            "event Closed \"C\"\ntransitions(Ticket.status, Closed, open -> closed)\n";
  }

  ProcessOutput verify(const std::vector<std::string>& args, const std::string& path, const std::string& mode,
                       const std::string& program = TROVLET_BIN) {
    ProcessRequest request;
    request.program = program;
    request.args = args;
    request.cwd = dir_;
    request.env = {"TMPDIR=" + (dir_ / "tmp").string(), "PATH=" + path, "FAKE_TLC_MODE=" + mode};
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok());
    return run.ok() ? *run : ProcessOutput{};
  }

  std::string kept(const fs::path& file) const {
    Result<std::string> text = read_file(dir_ / file);
    return text ? *text : "(missing)";
  }

  static constexpr const char* kHeader = "TLC's output on TrovSpec.tla, kept by trovlet verify\n";
  static constexpr const char* kWrote = "wrote gen/TrovSpec.tla\nwrote gen/TrovSpec.cfg\n";
  const std::string fake_path_ = (kSourceDir / "tests" / "fake_tlc").string() + ":/usr/bin:/bin";
};

// Megabytes on both streams, and bytes that are no UTF-8 or that a terminal
// would obey: the file holds them as TLC wrote them; standard error shows
// them harmless.
TEST_F(KeptTlcOutput, HoldsEveryByteTlcWrote) {
  ProcessOutput run = verify({"verify", "tickets.trov", "--out", "gen"}, fake_path_, "flood");
  EXPECT_EQ(run.status, 0) << run.err;
  std::string out, err;
  for (int i = 0; i < 20000; ++i) {
    out += fmt::format("stdout line {} of a long and chatty model checker run, padded to make the pipe fill up quickly\n", i);
    err += fmt::format("stderr line {} of a long and chatty model checker run, padded to make the pipe fill up quickly\n", i);
  }
  out += "Model checking completed. No error has been found.\n";
  EXPECT_TRUE(kept("gen/TrovSpec.tlc.out") == kHeader + out + err) << "the flood is not kept whole";

  run = verify({"verify", "tickets.trov", "--out", "gen"}, fake_path_, "odd-bytes");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(kept("gen/TrovSpec.tlc.out"),
            std::string(kHeader) +
                "Error: Invariant Safety is violated.\nError: The behavior up to this point is:\n"
                "State 1: <Initial predicate>\n/\\ Doc_title = \"\xff\xfe \x1b[2J\x1b]0;owned\x07\"\n\n"
                "The depth of the complete state graph search is 1.\n");
  EXPECT_NE(run.err.find("  /\\ Doc_title = \"\xef\xbf\xbd\xef\xbf\xbd \\u{1b}[2J\\u{1b}]0;owned\\u{7}\""), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

// Only a plain file that begins with our first line is replaced; anything
// else of that name stays as it was, a link is never followed, and the
// output not kept is told: a warning beside a failed verdict, an error
// after an ok one.
TEST_F(KeptTlcOutput, NeverReplacesWhatIsNotOurs) {
  const fs::path file = dir_ / "gen" / "TrovSpec.tlc.out";
  const std::string old_output = std::string(kHeader) + "old output\n";
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool replaced;
    const char* file;  // what it then holds
    std::string text;
    bool after_ok = false;  // run after an ok verdict too
  } cases[] = {
      {"a file of the user's", [&] { std::ofstream(file) << "my notes\n"; }, false, "gen/TrovSpec.tlc.out",
       "my notes\n"},
      {"a directory", [&] { fs::create_directory(file); }, false, "gen/TrovSpec.tlc.out", "(missing)"},
      {"a link that leads nowhere", [&] { fs::create_symlink(dir_ / "nowhere", file); }, false, "nowhere",
       "(missing)"},
      {"a link to a file of the user's elsewhere",
       [&] {
         std::ofstream(dir_ / "notes.txt") << "my notes\n";
         fs::create_symlink(dir_ / "notes.txt", file);
       },
       false, "notes.txt", "my notes\n"},
      {"a link to an output kept elsewhere",
       [&] {
         std::ofstream(dir_ / "notes.txt") << old_output;
         fs::create_symlink(dir_ / "notes.txt", file);
       },
       false, "notes.txt", old_output, true},
      {"an output kept before", [&] { std::ofstream(file) << old_output; }, true, "gen/TrovSpec.tlc.out", "", true},
  };
  const std::string not_ours = "gen/TrovSpec.tlc.out exists and was not written by trovlet verify";
  for (const Case& c : cases) {
    for (const char* mode : {"no-fingerprint", "ok"}) {
      if (!c.after_ok && std::string(mode) == "ok") continue;
      const std::string name = std::string(c.name) + ", " + mode;
      fs::remove_all(dir_ / "gen");
      fs::remove_all(dir_ / "notes.txt");
      fs::create_directory(dir_ / "gen");
      c.plant();
      ProcessOutput run = verify({"verify", "tickets.trov", "--out", "gen"}, fake_path_, mode);
      const bool ok = std::string(mode) == "ok";
      EXPECT_EQ(run.status, ok && c.replaced ? 0 : 1) << name << ": " << run.err;
      EXPECT_EQ(run.out, std::string(kWrote) + (ok ? "tlc_result: ok\nTLC: OK\n" : "")) << name;
      const bool named = run.err.find("note: TLC's whole output is in gen/TrovSpec.tlc.out\n") != std::string::npos;
      EXPECT_EQ(named, c.replaced) << name << ": " << run.err;
      const std::string told = c.replaced ? ""
                               : ok       ? "Error: TLC's output not kept\n\nCaused by:\n    " + not_ours + "\n"
                                          : "warning: TLC's output not kept: " + not_ours + "\n";
      if (ok) {
        EXPECT_TRUE(run.err.ends_with(told)) << name << ": " << run.err;
      } else {
        EXPECT_NE(run.err.find(told + "tlc_result: tool_error\nError: TLC exited 0 but success fingerprint missing"),
                  std::string::npos)
            << name << ": " << run.err;
      }
      const std::string tlc = ok ? "TLC2 Version (fake)\nModel checking completed. No error has been found.\n"
                                 : "TLC2 Version (fake)\nStarting...\n";
      EXPECT_EQ(kept(c.file), c.replaced ? kHeader + tlc : c.text) << name;
      // A planted link stays a link.
      EXPECT_EQ(fs::symlink_status(file).type() == fs::file_type::symlink,
                std::string(c.file) != "gen/TrovSpec.tlc.out")
          << name;
    }
  }
}

// A foreign file of terabytes (sparse: nothing is written) is refused from
// its first bytes and left as it was, after a failed verdict and after an
// ok one.
TEST_F(KeptTlcOutput, RefusesALargeFileNotOursAtOnce) {
  const fs::path file = dir_ / "gen" / "TrovSpec.tlc.out";
  fs::create_directory(dir_ / "gen");
  ASSERT_NE(make_sparse_file(file, "my notes\n"), 0u);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const std::string not_ours = "gen/TrovSpec.tlc.out exists and was not written by trovlet verify";
  for (const char* mode : {"no-fingerprint", "ok"}) {
    ProcessOutput run = verify({"verify", "tickets.trov", "--out", "gen"}, fake_path_, mode);
    EXPECT_EQ(run.status, 1) << mode << ": " << run.err;
    EXPECT_NE(run.err.find(std::string(mode) == std::string("ok")
                               ? "Error: TLC's output not kept\n\nCaused by:\n    " + not_ours + "\n"
                               : "warning: TLC's output not kept: " + not_ours + "\n"),
              std::string::npos)
        << mode << ": " << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << mode;
    EXPECT_EQ(after.st_size, before.st_size) << mode;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << mode;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << mode;
    Result<std::string> start = read_file_start(file, 16);
    EXPECT_TRUE(start && *start == std::string("my notes\n\0\0\0\0\0\0\0", 16)) << mode;
  }
}

// A write that fails leaves no part of the output and is told, not passed
// off as success: here no file may grow past 4 KiB, and the flood is
// megabytes.
TEST_F(KeptTlcOutput, AFailedWriteIsNoSuccess) {
  fs::create_directory(dir_ / "gen");
  std::ofstream(dir_ / "gen" / "TrovSpec.tlc.out") << kHeader << "old output\n";
  ProcessOutput run =
      verify({"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" verify tickets.trov --out gen", TROVLET_BIN}, fake_path_,
             "flood", "/bin/sh");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, std::string(kWrote) + "tlc_result: ok\nTLC: OK\n");
  EXPECT_EQ(run.err.find("note: TLC's whole output"), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("Error: TLC's output not kept\n\nCaused by:\n    0: failed to write "
                                "gen/TrovSpec.tlc.out\n    1: File too large (os error 27)\n"))
      << run.err;
  EXPECT_EQ(kept("gen/TrovSpec.tlc.out"), std::string(kHeader) + "old output\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "gen")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TrovSpec.cfg", "TrovSpec.tla", "TrovSpec.tlc.out"}));
}

// With the real TLC, on a model of thirteen variables (each read by a rule,
// so that verify keeps it) whose rule breaks four states deep: the first
// steps end inside the first state; a line counts what the summary leaves
// out and names the kept file; the summary shows the breaking state whole;
// the kept file holds TLC's whole output, and standard error names it;
// nothing is left behind. The rules TLC did not come to are named.
TEST_F(KeptTlcOutput, RealTlcShowsTheBreakingState) {
  TROVLET_NEEDS_TLC();
  const fs::path& tools = kTlaTools;
  std::string model =
      "module wide\n\nentity Doc \"Doc\" {\n  id: Int @pk\n  status: Enum(draft, review, approved, published)\n";
  for (int i = 1; i <= 12; ++i) model += fmt::format("  flag{:02}: Bool @default(false)\n", i);
  model +=
      "}\n\n"
      "usecase Submit \"Submit\"\nusecase Approve \"Approve\"\nusecase Publish \"Publish\"\n"
      "event Submitted \"Submitted\"\nevent Approved \"Approved\"\nevent Published \"Published\"\n"
      "raises(Submit, Submitted)\nraises(Approve, Approved)\nraises(Publish, Published)\n"
      "transitions(Doc.status, Submitted, draft -> review)\n"
      "transitions(Doc.status, Approved, review -> approved)\n"
      "transitions(Doc.status, Published, approved -> published)\n"
      "sets(Approve, Doc, flag12 == true)\n\n"
      "forbidden(Doc, status == published, flag12 == true)\n";
  // Rules that hold read the other flags, which verify keeps therefore.
  for (int i = 1; i <= 11; ++i) model += fmt::format("forbidden(Doc, status == draft, flag{:02} == true)\n", i);
  std::ofstream(dir_ / "wide.trov") << model;
  ProcessOutput run = verify({"verify", "wide.trov", "--out", "spec/Wide.tla"}, tools.string() + ":/usr/bin:/bin", "");
  EXPECT_EQ(run.status, 1) << run.err;
  const size_t note = run.err.find("note: ");
  ASSERT_NE(note, std::string::npos) << run.err;
  // TLC lists the variables in an order of its own; each state lists all.
  std::smatch found;
  const std::string report = run.err.substr(note);
  ASSERT_TRUE(std::regex_search(report, found,
                                std::regex("^note: TLC's whole output is in spec/Wide.tlc.out\n"
                                           "tlc_result: counterexample\n"
                                           "Error: TLC verification failed \\(spec: spec/Wide.tla\\)\n"
                                           "rule broken: forbidden\\(Doc, status == published, flag12 == true\\) "
                                           "\\([^)]*/wide\\.trov:\\d+:1\\)\n"
                                           "invariant/property: Error: Invariant Forbidden_Doc_0 is violated.\n"
                                           "counterexample \\(first steps\\):\n"
                                           "  State 1: <Initial predicate>\n"
                                           "(  /\\\\ Doc_\\w+ = \\S+\n){11}"
                                           "  \u2026 2 more lines of State 1 and 2 states left out; "
                                           "the whole trace is in spec/Wide\\.tlc\\.out\n"
                                           "counterexample \\(last state\\):\n"
                                           "  State 4: <Doc_Published_approved_to_published [^>]*>\n"
                                           "((  /\\\\ Doc_\\w+ = \\S+\n){13})"
                                           "verdict per rule:\n"
                                           "  broken: forbidden\\(Doc, status == published, flag12 == true\\) "
                                           "\\([^)]*\\)\n"
                                           "(  not decided: forbidden\\(Doc, status == draft, flag\\d\\d == true\\) "
                                           "\\([^)]*\\): its run stopped at forbidden\\(Doc, status == published, "
                                           "flag12 == true\\) \\([^)]*\\), broken first\n){11}"
                                           "  hint: verify --all-rules decides the 11 rules not decided: at least 1 "
                                           "more run of TLC, each within \\d+ s\n$")))
      << report;
  const std::string last = found[2].str();
  EXPECT_NE(last.find("  /\\ Doc_status = \"published\"\n"), std::string::npos) << last;
  EXPECT_NE(last.find("  /\\ Doc_flag12 = TRUE\n"), std::string::npos) << last;

  const std::string output = kept("spec/Wide.tlc.out");
  EXPECT_TRUE(output.starts_with("TLC's output on Wide.tla, kept by trovlet verify\nTLC2 Version ")) << output;
  for (const char* part : {"Error: Invariant Forbidden_Doc_0 is violated.", "State 1: <Initial predicate>", "State 2: <",
                           "State 3: <", "State 4: <Doc_Published_approved_to_published", "states generated",
                           "Finished in"})
    EXPECT_NE(output.find(part), std::string::npos) << part << " missing from\n" << output;
  std::string each_last_line;
  for (size_t at = 0; at < last.size();) {
    const size_t end = last.find('\n', at);
    EXPECT_NE(output.find("\n" + last.substr(at + 2, end - at - 2) + "\n"), std::string::npos) << last.substr(at, end - at);
    at = end + 1;
  }

  // TLC unpacked its standard modules inside the run's private folder, not
  // in a folder of its own under /tmp that it would leave behind; the
  // folder went with the run, and the JVM's notice of the option is not
  // TLC's output.
  const std::string private_run = "Parsing file " + (dir_ / "tmp").string() + "/trovlet-tlc-run-";
  EXPECT_NE(output.find(private_run), std::string::npos) << output;
  EXPECT_EQ(output.find("Parsing file /tmp/tlc-"), std::string::npos) << output;
  EXPECT_EQ(output.find("Picked up"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  // Nor does it name a trace-exploration module, which would have gone with
  // that folder; TLC parsed no trace module for one either.
  for (const char* gone : {"Trace exploration spec path", "_TTrace_", "_TLCTrace.tla"})
    EXPECT_EQ(output.find(gone), std::string::npos) << gone << " in\n" << output;
}

// With the real TLC, without --out, every rule checked to its end: the run
// that breaks a rule is not the last, and the last holds. The failure keeps
// the work directory and, in it, the broken run's whole output, which the
// summary names.
TEST_F(KeptTlcOutput, KeptAfterACounterexampleInARunBeforeTheLast) {
  TROVLET_NEEDS_TLC();
  const fs::path& tools = kTlaTools;
  // Two panels of nine switches: each rule on the module of its own panel.
  // The left panel's second rule, whose cone lies within the first's but is
  // far smaller, breaks in a run of its own; the right panel's rule, last,
  // holds.
  std::string model;
  for (const char* panel : {"Left", "Right"}) {
    model += fmt::format("entity {0} \"{0}\" {{\n  id: Int @pk\n  jammed: Bool @default(false)\n", panel);
    for (int i = 1; i <= 9; ++i) model += fmt::format("  s{}: Bool @default(false)\n", i);
    model += "}\n";
    for (int i = 1; i <= 9; ++i)
      model += fmt::format("usecase Flip{0}{1} \"F\"\nupdates(Flip{0}{1}, {0})\nsets(Flip{0}{1}, {0}, s{1} == true)\n",
                           panel, i);
    model += fmt::format("forbidden({}, jammed == true, s1 == true, s2 == true, s3 == true, s4 == true, s5 == true, "
                         "s6 == true, s7 == true, s8 == true, s9 == true)\n",
                         panel);
    if (std::string(panel) == "Left") model += "forbidden(Left, s1 == true)\n";
  }
  std::ofstream(dir_ / "panels.trov") << model;
  fs::create_directories(dir_ / "tmp");
  ProcessOutput run = verify({"verify", "panels.trov", "--jobs", "3", "--all-rules"}, tools.string() + ":/usr/bin:/bin",
                             "");
  EXPECT_EQ(run.status, 1) << run.err;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(run.out, found, std::regex("wrote (.*)/TrovSpec_Forbidden_Right_0\\.tla\n")))
      << run.out;
  const fs::path work = found[1].str();
  const fs::path broken = work / "TrovSpec_Forbidden_Left_1.tlc.out";
  EXPECT_NE(run.err.find("note: TLC's whole output is in " + broken.string() + "\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  broken: forbidden(Left, s1 == true) ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  holds: forbidden(Right, jammed == true"), std::string::npos) << run.err;
  Result<std::string> output = read_file(broken);
  ASSERT_TRUE(output.ok()) << broken;
  EXPECT_NE(output->find("Error: Invariant Forbidden_Left_1 is violated."), std::string::npos) << *output;
}

// `--jobs` and TLC's workers default to the cores this process may run on,
// not the machine's: under `taskset` on one core the runs go one after the
// other and a large module gets no workers of its own; on two, two at a
// time, and a large module two workers.
class VerifyJobs : public TempDirTest {
 protected:
  // The first `count` processors this test may run on, as taskset's list;
  // empty where it may run on fewer.
  static std::string processors(int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return "";
    std::vector<std::string> chosen;
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(chosen.size()) < count; ++cpu)
      if (CPU_ISSET(cpu, &set)) chosen.push_back(std::to_string(cpu));
    return static_cast<int>(chosen.size()) == count ? fmt::format("{}", fmt::join(chosen, ",")) : "";
  }

  // verify under `taskset -c {cpus}`, with the fake TLC that counts the runs
  // under way; the counts it saw.
  std::vector<std::string> verify_on(const std::string& cpus, const std::string& model) {
    fs::remove_all(dir_ / "runs");
    fs::create_directories(dir_ / "runs");
    ProcessRequest request;
    request.program = *taskset_;
    request.args = {"-c", cpus, TROVLET_BIN, "verify", model, "--out", "gen"};
    request.cwd = dir_;
    request.env = {"PATH=" + (kSourceDir / "tests" / "fake_tlc").string() + ":/usr/bin:/bin",
                   "FAKE_TLC_MODE=at-once", "FAKE_TLC_RUNS=" + (dir_ / "runs").string()};
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok() && run->status == 0) << (run.ok() ? run->err : run.error().message());
    Result<std::string> counts = read_file(dir_ / "runs" / "at-once");
    std::vector<std::string> seen;
    std::istringstream lines(counts.ok() ? *counts : "");
    for (std::string line; std::getline(lines, line);) seen.push_back(line);
    return seen;
  }

  std::string kept(const std::string& name) const {
    Result<std::string> text = read_file(dir_ / "gen" / name);
    return text.ok() ? *text : "(missing)";
  }

  const std::optional<fs::path> taskset_ = find_on_path("taskset");
};

TEST_F(VerifyJobs, TakeTheCoresTheProcessMayUse) {
  if (!taskset_) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "needs taskset";
    GTEST_SKIP() << "skipped: needs taskset";
  }
  // Three runs: an alarm's and two panels'.
  fs::copy(kSourceDir / "tests/cases/verify/never-ran-beside-a-run-without-steps/panels.trov", dir_ / "panels.trov");
  // One rule over eighteen switches that a use case sets: one large module,
  // checked in one run.
  std::string large = "entity Panel \"P\" {\n  id: Int @pk\n";
  for (int i = 1; i <= 18; ++i) large += fmt::format("  s{}: Bool @default(false)\n", i);
  large += "}\nusecase Flip \"F\"\nupdates(Flip, Panel)\n";
  for (int i = 1; i <= 18; ++i) large += fmt::format("sets(Flip, Panel, s{} == true)\n", i);
  large += "forbidden(Panel";
  for (int i = 1; i <= 18; ++i) large += fmt::format(", s{} == true", i);
  large += ")\n";
  std::ofstream(dir_ / "large.trov") << large;

  const std::string one = processors(1);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(verify_on(one, "panels.trov"), (std::vector<std::string>{"1", "1", "1"}));
  verify_on(one, "large.trov");
  EXPECT_NE(kept("TrovSpec.tlc.out").find("args: -config TrovSpec.cfg TrovSpec.tla -noGenerateSpecTE\n"),
            std::string::npos)
      << kept("TrovSpec.tlc.out");

  const std::string two = processors(2);
  if (two.empty()) GTEST_SKIP() << "this test may run on one processor only";
  for (const std::string& count : verify_on(two, "panels.trov")) EXPECT_TRUE(count == "1" || count == "2") << count;
  verify_on(two, "large.trov");
  EXPECT_NE(kept("TrovSpec.tlc.out").find("args: -config TrovSpec.cfg TrovSpec.tla -workers 2 -noGenerateSpecTE\n"),
            std::string::npos)
      << kept("TrovSpec.tlc.out");
}

}  // namespace
}  // namespace trovlet
