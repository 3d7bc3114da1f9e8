// What a careless or hostile file system and source text must not do to a
// run: block it, make it read forever, reach the terminal as control
// sequences, or end a command any other way than with a status of its own.
// Each case builds its inputs in a fresh directory (FIFOs and links to
// devices cannot live in the repository; megabytes of source are made, not
// kept) and runs the built trovlet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/parallel.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace fs = std::filesystem;

namespace trovlet {
namespace {

enum class EntryKind { File, Fifo, Link };

struct Entry {
  EntryKind kind;
  std::string path;  // relative to the case directory
  std::string data;  // File: the content; Link: the target
};

struct Case {
  const char* name;
  std::vector<Entry> entries;
  std::vector<std::string> args;  // "$DIR" stands for the case directory
  std::string err;                // likewise
  int status;
};

class HostileInput : public TempDirTest {
 protected:
  void run_case(const Case& c) {
    const fs::path dir = dir_ / c.name;
    fs::create_directories(dir);
    for (const Entry& entry : c.entries) {
      const fs::path path = dir / entry.path;
      fs::create_directories(path.parent_path());
      switch (entry.kind) {
        case EntryKind::File: ASSERT_TRUE(write_file_atomic(path, entry.data).ok()); break;
        case EntryKind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case EntryKind::Link: fs::create_symlink(entry.data, path); break;
      }
    }
    const std::string shown = fs::canonical(dir).string();
    ProcessRequest request;
    request.program = TROVLET_BIN;
    for (const std::string& arg : c.args) request.args.push_back(replace_all(arg, "$DIR", shown));
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run->err, replace_all(c.err, "$DIR", shown)) << c.name;
    EXPECT_EQ(run->status, c.status) << c.name;
  }
};

// Only regular files are read: a FIFO or a device named by a walked entry,
// an imported module or fmt's input is refused at once, never waited on.
TEST_F(HostileInput, SpecialFilesAreRefusedWithoutBlocking) {
  const Entry good{EntryKind::File, "m/a.trov", "actor A \"A\"\n"};
  const Case cases[] = {
      {"fifo-walked",
       {good, {EntryKind::Fifo, "m/p.trov", ""}},
       {"check", "$DIR/m"},
       "error: IO error reading '$DIR/m/p.trov': not a regular file\n",
       1},
      {"fifo-module",
       {{EntryKind::File, "m/a.trov", "import p\nactor A \"A\"\n"}, {EntryKind::Fifo, "m/p.trov", ""}},
       {"check", "$DIR/m/a.trov"},
       "error: IO error reading '$DIR/m/p.trov': not a regular file\n"
       "error: $DIR/m/a.trov:1:1: unknown module 'p'\n"
       "  hint: declare `module p` in an included .trov file, or fix the import path\n",
       1},
      {"device-link-walked",
       {good, {EntryKind::Link, "m/z.trov", "/dev/zero"}},
       {"check", "$DIR/m"},
       "error: IO error reading '/dev/zero': not a regular file\n",
       1},
      {"fifo-fmt",
       {good, {EntryKind::Fifo, "m/p.trov", ""}},
       {"fmt", "--check", "$DIR/m"},
       "Error: failed to read $DIR/m/p.trov\n\nCaused by:\n    not a regular file\n",
       1},
  };
  for (const Case& c : cases) run_case(c);
}

// No control character of a source text or a file name reaches the
// terminal unescaped, and file names show as fmt shows them.
TEST_F(HostileInput, ControlCharactersAreEscaped) {
  const Case cases[] = {
      {"nul-and-escape",
       {{EntryKind::File, "n.trov", std::string("\0\x1b", 2)}},
       {"check", "$DIR/n.trov"},
       "error: $DIR/n.trov:1:1: syntax error in '$DIR/n.trov': unexpected character(s) `\\0`\n"
       "error: $DIR/n.trov:1:2: syntax error in '$DIR/n.trov': unexpected character(s) `\\u{1b}`\n",
       1},
      {"carriage-return-in-name",
       {{EntryKind::File, "a\rb.trov", "#"}},
       {"check", "$DIR"},
       "error: $DIR/a\\rb.trov:1:1: syntax error in '$DIR/a\\rb.trov': unexpected character(s) `#`\n",
       1},
      {"name-not-utf8",
       {{EntryKind::File, "bad\xff.trov", "#"}},
       {"check", "$DIR"},
       "error: $DIR/bad\xEF\xBF\xBD.trov:1:1: syntax error in '$DIR/bad\xEF\xBF\xBD.trov': "
       "unexpected character(s) `#`\n",
       1},
      {"escape-in-missing-input",
       {},
       {"check", "$DIR/\x1b[2J.trov"},
       "Error: input path(s) not found: $DIR/\\u{1b}[2J.trov\n",
       1},
      {"escape-in-usage-error",
       {},
       {"check", "--x\x1b[2J", "$DIR"},
       "error: unexpected argument '--x\\u{1b}[2J' found\n\n"
       "  tip: to pass '--x\\u{1b}[2J' as a value, use '-- --x\\u{1b}[2J'\n\n"
       "Usage: trovlet check <INPUTS>...\n\nFor more information, try '--help'.\n",
       2},
  };
  for (const Case& c : cases) run_case(c);
}

// `count` items, `separator` between each two; a "#" in `item` stands for
// the item's number.
std::string repeated(const std::string& item, const std::string& separator, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? separator : "") + replace_all(item, "#", std::to_string(i));
  return out;
}

// A formatted model for the hostile parts to refer to.
constexpr const char* kSmallModel =
    "actor A \"A\"\n\nusecase U \"U\"\n\nevent Ev \"Ev\"\n\n"
    "entity E \"E\" {\n  id: Int @pk\n  s: Enum(a, b) @default(a)\n}\n\n"
    "performs(A, U)\n\ncreates(U, E)\n\nraises(U, Ev)\n";

// One hostile model: what each command must end with, and for a model with
// errors the located error every command that prints diagnostics shows.
struct SizeCase {
  const char* name;
  std::vector<Entry> entries;  // the model is `m.trov` and what it imports
  int model_status;            // of every command but fmt
  int fmt_status;              // of `fmt --check`
  std::string located;         // "$DIR" stands for the case directory
};

// Sizes past what any real model holds, past the counts a narrow field
// would hold (a path of more than 65,535 parts), and deep nesting: every
// command ends with its own status, with no abort and no sanitizer report,
// and fmt rewrites what it reformats into a file that reads back formatted.
TEST_F(HostileInput, NoSizeOrDepthAbortsACommand) {
  const std::string path = repeated("x", ".", 65'537);
  const std::string model = kSmallModel;
  auto file = [](std::string text) { return Entry{EntryKind::File, "m.trov", std::move(text)}; };
  const SizeCase cases[] = {
      {"long-paths",
       {file(model + "\nperforms(A, " + path + ".U)\n\nforbidden(" + path + ".E, s == a, s == b)\n\ntransitions(" +
             path + ".E.s, Ev, a -> b)\n")},
       0, 0, ""},
      // Written with spaces, the path is joined into a text of its own.
      {"long-spaced-path", {file(model + "\nperforms(A, " + repeated("x", " . ", 65'537) + " . U)\n")}, 0, 1, ""},
      {"long-path-unresolved",
       {file("import n\n\n" + model + "\nperforms(A, " + path + ".U)\n"),
        {EntryKind::File, "n.trov", "module n\n\nactor B \"B\"\n"}},
       1, 0, "error: $DIR/m.trov:20:13: undefined symbol: x.x.x."},
      {"long-import-path", {file("import " + path + "\n\n" + model)}, 1, 0, "error: $DIR/m.trov:1:1: IO error reading 'x/x/x/"},
      {"deep-nesting",
       {file(model + "\nproperty P \"P\"\n  always(" + repeated("not (", "", 10'000) + "E.s == a" +
             std::string(10'000, ')') + ")\n")},
       0, 0, ""},
      {"many-variants-and-columns",
       {file("actor A \"A\"\n\nusecase U \"U\"\n\nevent Ev \"Ev\"\n\nentity E \"E\" {\n  id: Int @pk\n  s: Enum(" +
             repeated("v#", ", ", 1'000) + ") @default(v0)\n" + repeated("  c#: Bool\n", "", 1'000) +
             "}\n\nperforms(A, U)\n\ncreates(U, E)\n\nraises(U, Ev)\n\ntransitions(E.s, Ev, v0 -> v1)\n")},
       0, 0, ""},
      {"many-arguments",
       {file(model + "\nperforms(A, " + repeated("U", ", ", 5'000) + ")\n")},
       1, 0, "error: $DIR/m.trov:18:1: predicate 'performs' expects 2 argument(s), got 5001"},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"check"}, {"list"}, {"lint"}, {"fmt", "--check"}, {"states"},
      {"diagram", "--out", "out/d"}, {"csv", "--out", "out/c"}, {"export", "--out", "out/e"},
      {"verify", "--out", "out/v"},
  };
  struct Run {
    const SizeCase* c;
    const std::vector<std::string>* command;
    Result<ProcessOutput> output = Error("not run");
  };
  std::vector<Run> runs;
  for (const SizeCase& c : cases) {
    const fs::path dir = dir_ / c.name;
    fs::create_directories(dir / "out");
    for (const Entry& entry : c.entries) ASSERT_TRUE(write_file_atomic(dir / entry.path, entry.data).ok());
    for (const std::vector<std::string>& command : commands) runs.push_back({&c, &command});
  }
  const std::string tlc_path = (kSourceDir / "tests" / "fake_tlc").string() + ":/usr/bin:/bin";
  run_parallel(
      runs.size(),
      [&](size_t i) {
        ProcessRequest request;
        request.program = TROVLET_BIN;
        request.args = *runs[i].command;
        request.args.push_back("m.trov");
        request.cwd = dir_ / runs[i].c->name;
        request.env = {"PATH=" + tlc_path, "FAKE_TLC_MODE=ok", "TMPDIR=" + dir_.string()};
        runs[i].output = run_process(request);
      },
      tool_runs_at_once());

  for (const Run& run : runs) {
    const std::string& command = run.command->front();
    const std::string at = std::string(run.c->name) + ": " + command;
    ASSERT_TRUE(run.output.ok()) << at;
    const ProcessOutput& output = *run.output;
    EXPECT_FALSE(output.signaled) << at << "\n" << output.err.substr(0, 500);
    for (const char* report : {"internal error", "Sanitizer", "runtime error"})
      EXPECT_EQ(output.err.find(report), std::string::npos) << at << "\n" << output.err.substr(0, 500);
    EXPECT_EQ(output.status, command == "fmt" ? run.c->fmt_status : run.c->model_status)
        << at << "\n" << output.err.substr(0, 500);
    if (run.c->located.empty() || command == "fmt" || command == "lint") continue;
    const std::string shown = fs::canonical(dir_ / run.c->name).string();
    EXPECT_NE(output.err.find(replace_all(run.c->located, "$DIR", shown)), std::string::npos)
        << at << "\n" << output.err.substr(0, 500);
  }

  // What fmt rewrites, it reads back as formatted.
  for (const SizeCase& c : cases) {
    if (c.fmt_status == 0) continue;
    for (const char* mode : {"--write", "--check"}) {
      ProcessRequest request;
      request.program = TROVLET_BIN;
      request.args = {"fmt", mode, "m.trov"};
      request.cwd = dir_ / c.name;
      Result<ProcessOutput> output = run_process(request);
      ASSERT_TRUE(output.ok());
      EXPECT_EQ(output->status, 0) << c.name << " " << mode << "\n" << output->err.substr(0, 500);
    }
  }
}

}  // namespace
}  // namespace trovlet
