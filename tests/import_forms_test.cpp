// Entity names under the forms of import. A model that imports its modules
// under aliases and names their entities by bare ids means what the same
// model means with plain imports: the golden cases `entity-names-under-alias`
// hold the output of the aliased form, and the plain form must give the
// same, byte for byte. A qualifier written before an entity must name the
// module that declares it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(TROVLET_SOURCE_DIR) / "tests" / "cases";

std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

class ImportForms : public TempDirTest {};

TEST_F(ImportForms, PlainImportsGiveTheAliasedModelsOutput) {
  struct Case {
    const char* dir;
    std::vector<std::string> args;
    const char* written;  // a file the command writes, or none
  };
  const Case cases[] = {
      {"states/entity-names-under-alias", {"states", "mods"}, nullptr},
      {"export-tla/entity-names-under-alias", {"export", "--kind", "tla", "mods", "--out", "Library.tla"},
       "Library.tla"},
  };
  // The desk's aliases and alias-qualified names, written plainly.
  const std::vector<std::pair<std::string, std::string>> plain = {
      {"import library.catalog as cat", "import library.catalog"},
      {"import library.members as mem", "import library.members"},
      {"cat.Copy", "Copy"},
      {"mem.Member", "Member"},
  };
  for (const Case& c : cases) {
    const fs::path source = kCases / c.dir;
    const fs::path work = dir_ / fs::path(c.dir).parent_path();
    fs::create_directories(work);
    fs::copy(source / "mods", work / "mods", fs::copy_options::recursive);
    const fs::path desk = work / "mods" / "library" / "desk.trov";
    const std::string aliased = read_or_empty(desk);
    ASSERT_NE(aliased.find(" as cat"), std::string::npos) << c.dir;
    ASSERT_TRUE(write_file_atomic(desk, replaced(aliased, plain)).ok());

    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = c.args;
    request.cwd = work;
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok()) << c.dir;
    EXPECT_EQ(std::to_string(run->status) + "\n", read_or_empty(source / "status")) << c.dir;
    EXPECT_EQ(run->out, read_or_empty(source / "stdout")) << c.dir;
    EXPECT_EQ(run->err, read_or_empty(source / "stderr")) << c.dir;
    if (c.written) {
      EXPECT_EQ(read_or_empty(work / c.written), read_or_empty(source / "written" / c.written)) << c.dir;
    }
  }
}

// A qualifier written before an entity in a file with imports is resolved
// as in any other reference: an alias of the file or a module path, which
// must hold the entity. It is never looked past to another module's entity
// of that id, in a transition, the entities of a rule over several, or a
// has, none or along call; the bare id keeps being found model-wide.
TEST_F(ImportForms, WrittenQualifierMustNameTheEntitysModule) {
  struct Case {
    bool two_copies;        // lib.other declares a Copy too
    const char* statement;  // line 6 of the desk
    const char* errors;     // "line:column: message" of each error, first lines only
  };
  const Case cases[] = {
      // Alias of a module without the entity, unknown alias, module paths.
      {false, "transitions(e.Copy.status, Ev, a -> b)", "6:13: undefined symbol: lib.empty.Copy\n"},
      {false, "transitions(zz.Copy.status, Ev, a -> b)", "6:13: undefined symbol: zz.Copy\n"},
      {false, "transitions(lib.empty.Copy.status, Ev, a -> b)", "6:13: undefined symbol: lib.empty.Copy\n"},
      {false, "transitions(lib.nope.Copy.status, Ev, a -> b)", "6:13: undefined symbol: lib.nope.Copy\n"},
      {false, "transitions(c.Copy.status, Ev, a -> b)", ""},
      {false, "transitions(lib.cat.Copy.status, Ev, a -> b)", ""},
      {false, "transitions(Copy.status, Ev, a -> b)", ""},
      // Two modules declare Copy, with different columns: a good alias or
      // path names its module's, a bad one names none.
      {true, "transitions(c.Copy.status, Ev, a -> b)", ""},
      {true, "transitions(o.Copy.phase, Ev, x -> y)", ""},
      {true, "transitions(lib.other.Copy.phase, Ev, x -> y)", ""},
      {true, "transitions(zz.Copy.status, Ev, a -> b)", "6:13: undefined symbol: zz.Copy\n"},
      {true, "transitions(e.Copy.status, Ev, a -> b)", "6:13: undefined symbol: lib.empty.Copy\n"},
      {true, "transitions(Copy.status, Ev, a -> b)",
       "6:13: ambiguous reference: 'Copy' matches multiple declarations (entity, entity)\n"},
      {true, "when(c.Copy, status == a).has(o.Copy, phase == y)", ""},
      {true, "when(c.Copy, status == a).none(zz.Copy, phase == y)", "6:32: undefined symbol: zz.Copy\n"},
      // The other statements that name entities this way.
      {false, "forbidden(zz.Copy, e.Shelf, Copy.status == a, Shelf.kind == s)", "6:11: undefined symbol: zz.Copy\n"},
      {false, "invariant(e.Copy, e.Shelf).when(Shelf.kind == s).then(Copy.status == a)",
       "6:11: undefined symbol: lib.empty.Copy\n"},
      {false, "when(e.Shelf, kind == s).has(zz.Copy, status == a)", "6:30: undefined symbol: zz.Copy\n"},
      {false, "forbidden(c.Copy, e.Shelf, Copy.status == a).along(zz.Copy)", "6:52: undefined symbol: zz.Copy\n"},
      {false, "forbidden(c.Copy, e.Shelf, Copy.status == a, Shelf.kind == s)", ""},
  };
  const fs::path lib = dir_ / "lib";
  fs::create_directories(lib);
  ASSERT_TRUE(write_file_atomic(lib / "cat.trov", "module lib.cat\nentity Copy \"Copy\" {\n  id: Int @pk\n"
                                                  "  status: Enum(a, b)\n}\n")
                  .ok());
  ASSERT_TRUE(write_file_atomic(lib / "empty.trov", "module lib.empty\nentity Shelf \"Shelf\" {\n  id: Int @pk\n"
                                                    "  kind: Enum(s, t)\n}\n")
                  .ok());
  const std::string desk_path = (lib / "desk.trov").string();
  for (const Case& c : cases) {
    const std::string other = std::string("module lib.other\nentity ") + (c.two_copies ? "Copy" : "Tome") +
                              " \"Other\" {\n  id: Int @pk\n  phase: Enum(x, y)\n}\n";
    ASSERT_TRUE(write_file_atomic(lib / "other.trov", other).ok());
    const std::string desk = std::string("module lib.desk\nimport lib.empty as e\nimport lib.cat as c\n"
                                         "import lib.other as o\nevent Ev \"Ev\"\n") +
                             c.statement + "\n";
    ASSERT_TRUE(write_file_atomic(lib / "desk.trov", desk).ok());

    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"check", "lib"};
    request.cwd = dir_;
    Result<ProcessOutput> run = run_process(request);
    ASSERT_TRUE(run.ok()) << c.statement;
    std::string errors;
    const std::string prefix = "error: " + desk_path + ":";
    for (size_t at = 0; at < run->err.size();) {
      size_t end = run->err.find('\n', at);
      if (end == std::string::npos) end = run->err.size();
      const std::string_view line = std::string_view(run->err).substr(at, end - at);
      if (line.starts_with("error: ")) errors += replaced(std::string(line), {{prefix, ""}}) + "\n";
      at = end + 1;
    }
    EXPECT_EQ(errors, c.errors) << c.statement;
    EXPECT_EQ(run->status, *c.errors ? 1 : 0) << c.statement << "\n" << run->err;
  }
}

}  // namespace
}  // namespace trovlet
