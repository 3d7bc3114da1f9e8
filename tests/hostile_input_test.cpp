// What a careless or hostile file system and source text must not do to a
// run: block it, make it read forever, or reach the terminal as control
// sequences. Each case builds its inputs in a fresh directory (FIFOs and
// links to devices cannot live in the repository) and runs the built trovlet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_io.h"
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

}  // namespace
}  // namespace trovlet
