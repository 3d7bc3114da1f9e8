/*
 * Runs load_sources on small file trees written to disk and compares a text rendering of the
 * result with the text expected. make_case writes a tree and returns its root, paths turns
 * relative names into inputs and include roots, and report prints diagnostics, then files in index
 * order, then edges if asked. Because that text is compared as a whole, a change of order or
 * wording fails a case just as a lost file does. A few tests look at the graph or at
 * find_module_file directly instead.
 */
#include "core/load/load_sources.h"

#include <gtest/gtest.h>

#include <map>

#include "core/testing/model_text.h"
#include "support/file_io.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace trovlet::load_sources_test {
namespace {

using Files = std::map<std::string, std::string>;

// One load: the files of a case directory, the inputs and include roots
// among them ("" for the directory itself), and the report expected.
struct LoadCase {
  // Printed when the comparison fails, to tell which row of the table it was.
  const char* name;
  // Paths relative to the case directory, each with its text. A key such as "d.trov/x" makes
  // d.trov a directory, which is how a case gets a path that exists but cannot be read as a file.
  Files files;
  // Handed to the loader in this order, repeats included. The order decides the file indexes, and
  // so the numbers in edge lines.
  std::vector<std::string> inputs;
  // Searched in this order; the first root holding the module file wins.
  std::vector<std::string> roots;
  const char* expected;
};

// Each case gets a directory of its own under the test's temporary
// directory; expectations say $DIR for it.
class LoadSourcesTest : public TempDirTest {
 protected:
  fs::path make_case(const Files& files) {
    // The loader reports canonical paths, so the base is made canonical too. Otherwise, with a
    // temporary directory reached through a link, report would not find the directory's text and
    // no $DIR would appear. The counter gives each row of a table a new folder, so no row sees the
    // files of the row before.
    fs::path dir = fs::canonical(dir_) / std::to_string(cases_++);
    fs::create_directories(dir);
    for (const auto& [path, text] : files) {
      fs::create_directories((dir / path).parent_path());
      // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. A
      // failed write is recorded and the case goes on.
      EXPECT_TRUE(write_file_atomic(dir / path, text).ok());
    }
    return dir;
  }

  // The names need not exist on disk: missing inputs and missing include roots are among the
  // cases.
  static std::vector<fs::path> paths(const fs::path& dir, const std::vector<std::string>& relative) {
    std::vector<fs::path> out;
    // The empty name is handled apart because dir / "" would end in a separator, while the hint
    // cases expect plain $DIR.
    for (const std::string& r : relative) out.push_back(r.empty() ? dir : dir / r);
    return out;
  }

  // The rendered diagnostics, then the loaded files, then (with `edges`)
  // each import edge as "edge {from} -> {to}" in file indexes, with $DIR.
  // Hint lines are left out unless asked for: the hint of a missing module
  // has its own test.
  static std::string report(const fs::path& dir, const LoadedSources& loaded, bool hints = false,
                            bool edges = false) {
    std::string out;
    std::string rendered = testing::rendered(loaded, loaded.diagnostics);
    for (size_t at = 0; at < rendered.size();) {
      const size_t end = rendered.find('\n', at);
      const std::string line = rendered.substr(at, end - at + 1);
      // Searching backwards from position 0 can match only at the start of the line, so a line
      // with "hint:" further in is kept.
      if (hints || line.rfind("  hint: ", 0) != 0) out += line;
      at = end == std::string::npos ? rendered.size() : end + 1;
    }
    // Files are listed by index, so the first "file" line is number 0 in the edge lines. That
    // reading holds because the loader adds one graph node along with each file.
    for (const SourceFile& f : loaded.files) out += "file " + f.path.string() + "\n";
    if (edges)
      for (uint32_t node = 0; node < loaded.import_graph.node_count(); ++node)
        for (uint32_t target : loaded.import_graph.targets(node))
          out += "edge " + std::to_string(node) + " -> " + std::to_string(target) + "\n";
    const std::string text = dir.string();
    // Covers each occurrence, in messages as well as in file lines. The search resumes at the
    // replaced spot, which is fine because an absolute path cannot match starting at the $ of
    // $DIR.
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at)) out.replace(at, text.size(), "$DIR");
    return out;
  }

 private:
  // The number of directories made so far. googletest builds a new fixture object for each test,
  // so each test counts from 0.
  int cases_ = 0;
};

TEST_F(LoadSourcesTest, FilesDiagnosticsAndCycles) {
  // Inputs are queued as often as they are named, so the unreadable gone.trov is reported twice,
  // while a.trov named three times is skipped once loaded. Module files are queued only when first
  // met, hence a single error for m.trov with two importers. Cycle warnings come after all other
  // diagnostics and stand at the first import of the first member listed: where a and b import
  // each other, b finishes first, so the place is b.trov:3:1.
  const LoadCase cases[] = {
      {"one file named twice is loaded once",
       {{"a.trov", "actor A \"A\"\n"}},
       {"a.trov", "a.trov", "./a.trov"},
       {""},
       "file $DIR/a.trov\n"},
      {"a missing input, then the others",
       {{"a.trov", ""}},
       {"gone.trov", "a.trov", "gone.trov"},
       {""},
       "error: IO error reading '$DIR/gone.trov': No such file or directory (os error 2)\n"
       "error: IO error reading '$DIR/gone.trov': No such file or directory (os error 2)\n"
       "file $DIR/a.trov\n"},
      {"a directory and a file that is not UTF-8",
       {{"d.trov/x", ""}, {"bad.trov", "actor \xFF"}},
       {"d.trov", "bad.trov"},
       {""},
       "error: IO error reading '$DIR/d.trov': Is a directory (os error 21)\n"
       "error: IO error reading '$DIR/bad.trov': stream did not contain valid UTF-8\n"},
      {"syntax errors keep the file and come before its missing modules",
       {{"a.trov", "import nowhere.else\n$\nimport nowhere.else\n"}},
       {"a.trov"},
       {""},
       "error: $DIR/a.trov:2:1: syntax error in '$DIR/a.trov': unexpected character(s) `$`\n"
       "error: $DIR/a.trov:1:1: IO error reading 'nowhere/else.trov': module file not found in include paths\n"
       "error: $DIR/a.trov:3:1: IO error reading 'nowhere/else.trov': module file not found in include paths\n"
       "file $DIR/a.trov\n"},
      {"two files importing each other: the one reached second first",
       {{"a.trov", "module a\nimport b\n"}, {"b.trov", "module b\nactor X \"X\"\nimport a\n"}},
       {"a.trov"},
       {""},
       "warning: $DIR/b.trov:3:1: circular import detected among files: $DIR/b.trov, $DIR/a.trov\n"
       "file $DIR/a.trov\nfile $DIR/b.trov\n"},
      {"a three-file cycle lists the chain backwards",
       {{"a.trov", "import b\n"}, {"b.trov", "import c\n"}, {"c.trov", "import a\n"}},
       {"a.trov"},
       {""},
       "warning: $DIR/c.trov:1:1: circular import detected among files: $DIR/c.trov, $DIR/b.trov, $DIR/a.trov\n"
       "file $DIR/a.trov\nfile $DIR/b.trov\nfile $DIR/c.trov\n"},
      {"importing one's own module is no cycle",
       {{"a.trov", "module a\nimport a\n"}},
       {"a.trov"},
       {""},
       "file $DIR/a.trov\n"},
      {"inputs keep their order; modules follow in the order first met",
       {{"a.trov", "import m.y\nimport m.x\n"}, {"b.trov", "import m.x\n"}, {"m/x.trov", ""}, {"m/y.trov", ""}},
       {"b.trov", "a.trov"},
       {""},
       "file $DIR/b.trov\nfile $DIR/a.trov\nfile $DIR/m/x.trov\nfile $DIR/m/y.trov\n"},
      {"an input that another input imports keeps its input place",
       {{"a.trov", "import b\n"}, {"b.trov", ""}},
       {"a.trov", "b.trov"},
       {""},
       "file $DIR/a.trov\nfile $DIR/b.trov\n"},
      {"the earlier include root wins",
       {{"one/m.trov", "actor One \"1\"\n"}, {"two/m.trov", ""}, {"a.trov", "import m\n"}},
       {"a.trov"},
       {"two", "one"},
       "file $DIR/a.trov\nfile $DIR/two/m.trov\n"},
      {"an unreadable module imported twice is reported once",
       {{"a.trov", "import m\n"}, {"b.trov", "import m\n"}, {"m.trov/x", ""}},
       {"a.trov", "b.trov"},
       {""},
       "error: IO error reading '$DIR/m.trov': Is a directory (os error 21)\n"
       "file $DIR/a.trov\nfile $DIR/b.trov\n"},
  };
  for (const LoadCase& c : cases) {
    const fs::path dir = make_case(c.files);
    EXPECT_EQ(report(dir, load_sources(paths(dir, c.inputs), paths(dir, c.roots))), c.expected) << c.name;
  }
}

// An import names a module, not a place: the file read that declares it is
// the answer wherever it lies, and only a module no file read declares is
// looked for under the include roots.
TEST_F(LoadSourcesTest, ImportsFindTheFileThatDeclaresTheirModule) {
  // The file declaring m.a lies in x, not in m, and neither root holds m/a.trov, so only the
  // declaration can answer the import.
  const Files two_folder = {{"x/a.trov", "module m.a\n"}, {"x/b.trov", "module m.b\nimport m.a\n"}};
  Files beside_a_copy = two_folder;
  // This copy is what the root "" would give for m.a. An expected text without it shows that the
  // roots were not asked.
  beside_a_copy["m/a.trov"] = "module m.a\n";
  // The edge lines tell which file answered an import. In the row with lib, a.trov finds
  // lib/v1.trov and lib/v2.trov through the root; v1 is walked first and declares `lib`, so the
  // import in v2 resolves to it, giving edge 2 -> 1 although no lib.trov exists. In the row with
  // two declarations, a.trov counts as `last` only, so `import first` is an error.
  const LoadCase cases[] = {
      {"a folder not named as the module path", two_folder, {"x/a.trov", "x/b.trov"}, {"x", ""},
       "file $DIR/x/a.trov\nfile $DIR/x/b.trov\nedge 1 -> 0\n"},
      {"the given file, not a copy under an include root", beside_a_copy, {"x/a.trov", "x/b.trov"}, {"x", ""},
       "file $DIR/x/a.trov\nfile $DIR/x/b.trov\nedge 1 -> 0\n"},
      {"the importer first: the given file is known before any import", beside_a_copy, {"x/b.trov", "x/a.trov"},
       {"x", ""}, "file $DIR/x/b.trov\nfile $DIR/x/a.trov\nedge 0 -> 1\n"},
      {"without the declaring file the include roots still answer", beside_a_copy, {"x/b.trov"}, {"x", ""},
       "file $DIR/x/b.trov\nfile $DIR/m/a.trov\nedge 0 -> 1\n"},
      {"a folder of any name, imported from a file in a subfolder",
       {{"airline.v4-ok/core.trov", "module airline.core\n"},
        {"airline.v4-ok/booking/book.trov", "module airline.booking\nimport airline.core\n"}},
       {"airline.v4-ok/booking/book.trov", "airline.v4-ok/core.trov"},
       {"airline.v4-ok/booking", "airline.v4-ok", ""},
       "file $DIR/airline.v4-ok/booking/book.trov\nfile $DIR/airline.v4-ok/core.trov\nedge 0 -> 1\n"},
      {"of two given files declaring one module, the first",
       {{"x/a.trov", "module m.a\n"}, {"y/a.trov", "module m.a\n"}, {"b.trov", "import m.a\n"}},
       {"b.trov", "y/a.trov", "x/a.trov"}, {""},
       "file $DIR/b.trov\nfile $DIR/y/a.trov\nfile $DIR/x/a.trov\nedge 0 -> 1\n"},
      {"a file's last module declaration is its module",
       {{"a.trov", "module first\nmodule last\n"}, {"b.trov", "import last\nimport first\n"}},
       {"b.trov", "a.trov"}, {""},
       "error: $DIR/b.trov:2:1: IO error reading 'first.trov': module file not found in include paths\n"
       "file $DIR/b.trov\nfile $DIR/a.trov\nedge 0 -> 1\n"},
      {"a module file read declares its module to the imports walked after it",
       {{"a.trov", "import lib.v1\nimport lib.v2\n"}, {"lib/v1.trov", "module lib\n"}, {"lib/v2.trov", "import lib\n"}},
       {"a.trov"}, {""},
       "file $DIR/a.trov\nfile $DIR/lib/v1.trov\nfile $DIR/lib/v2.trov\nedge 0 -> 1\nedge 0 -> 2\nedge 2 -> 1\n"},
      {"an unreadable given file declares nothing",
       {{"b.trov", "import m.a\n"}, {"x/a.trov/y", ""}, {"m/a.trov", "module m.a\n"}},
       {"b.trov", "x/a.trov"}, {""},
       "error: IO error reading '$DIR/x/a.trov': Is a directory (os error 21)\n"
       "file $DIR/b.trov\nfile $DIR/m/a.trov\nedge 0 -> 1\n"},
  };
  for (const LoadCase& c : cases) {
    const fs::path dir = make_case(c.files);
    // The two flags leave hints out and put edges in.
    EXPECT_EQ(report(dir, load_sources(paths(dir, c.inputs), paths(dir, c.roots)), false, true), c.expected)
        << c.name;
  }
}

// Where neither a file read nor a root has the module, the error keeps its
// text and its hint says where trovlet looked, and which file read declares
// a module of a near name.
TEST_F(LoadSourcesTest, AMissingModuleSaysWhereItWasLookedFor) {
  // Its segments show up twice in the expected text, joined by slashes as a file name and by dots
  // as a module name.
  const char* const importer = "import sales.orders\n";
  // The error line is the same in each row and only the hint varies. Of shop.orders and
  // sales.order, the hint names sales.order, one letter short of the import, and drops the advice
  // to name an input. With six roots, four are shown and 6 - 4 = 2 are counted. The root x is
  // listed although that row creates no such folder beyond its name.
  const LoadCase cases[] = {
      {"nothing near", {{"a.trov", importer}, {"b.trov", "module m.b\n"}}, {"a.trov", "b.trov"}, {"x", ""},
       "error: $DIR/a.trov:1:1: IO error reading 'sales/orders.trov': module file not found in include paths\n"
       "  hint: no file read declares `module sales.orders`, and no include root holds sales/orders.trov "
       "(looked under $DIR/x, $DIR); name the file that declares it, or its folder, as an input\n"},
      {"a near name",
       {{"a.trov", importer}, {"b.trov", "module shop.orders\n"}, {"c.trov", "module sales.order\n"}},
       {"a.trov", "b.trov", "c.trov"},
       {""},
       "error: $DIR/a.trov:1:1: IO error reading 'sales/orders.trov': module file not found in include paths\n"
       "  hint: no file read declares `module sales.orders`, and no include root holds sales/orders.trov "
       "(looked under $DIR); $DIR/c.trov declares `module sales.order`\n"},
      {"many roots", {{"a.trov", importer}}, {"a.trov"}, {"r1", "r2", "r3", "r4", "r5", "r6"},
       "error: $DIR/a.trov:1:1: IO error reading 'sales/orders.trov': module file not found in include paths\n"
       "  hint: no file read declares `module sales.orders`, and no include root holds sales/orders.trov "
       "(looked under $DIR/r1, $DIR/r2, $DIR/r3, $DIR/r4 and 2 more); name the file that declares it, or its "
       "folder, as an input\n"},
  };
  for (const LoadCase& c : cases) {
    const fs::path dir = make_case(c.files);
    const std::string out = report(dir, load_sources(paths(dir, c.inputs), paths(dir, c.roots)), true);
    // Compares only the diagnostics, hints included. The match starts at the newline ending the
    // last of them, and the + 1 keeps that newline. If no file line followed, npos + 1 would be 0,
    // the text empty and the case failed.
    EXPECT_EQ(out.substr(0, out.find("\nfile $DIR/") + 1), c.expected) << c.name;
  }
}

// Files are read ahead in parallel, a queue's worth at a time; what the
// walk hands on is still what reading each file at its turn gives.
TEST_F(LoadSourcesTest, ReadingAheadKeepsTheOrderOfAWalkFileByFile) {
  // Has no roots member: each case is loaded with its own directory as the single include root.
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> inputs;
    const char* expected;
  };
  // In the first row the rounds are a and b, then m1 and m2, then m4. The missing m3 is reported
  // while b is walked, before the syntax errors of m1 and m2, though m1 was queued earlier. In the
  // second row x.trov is read once for its round but reported at both of its turns; the later
  // import by m adds no third report, because the path is already known as queued.
  const Case cases[] = {
      {"imports met in later rounds, errors between them",
       {{"a.trov", "import m1\nimport m2\n"},
        {"b.trov", "import m2\nimport m3\n"},
        {"m1.trov", "module m1\nimport m4\n$\n"},
        {"m2.trov", "module m2\nimport b\nimport m4\n%\n"},
        {"m4.trov/x", ""}},
       {"a.trov", "b.trov"},
       "error: $DIR/b.trov:2:1: IO error reading 'm3.trov': module file not found in include paths\n"
       "error: $DIR/m1.trov:3:1: syntax error in '$DIR/m1.trov': unexpected character(s) `$`\n"
       "error: $DIR/m2.trov:4:1: syntax error in '$DIR/m2.trov': unexpected character(s) `%`\n"
       "error: IO error reading '$DIR/m4.trov': Is a directory (os error 21)\n"
       "warning: $DIR/b.trov:1:1: circular import detected among files: $DIR/b.trov, $DIR/m2.trov\n"
       "file $DIR/a.trov\nfile $DIR/b.trov\nfile $DIR/m1.trov\nfile $DIR/m2.trov\n"},
      {"an unreadable input named in the first round and imported later",
       {{"a.trov", "import m\n"}, {"m.trov", "import x\n"}, {"x.trov/y", ""}},
       {"x.trov", "a.trov", "x.trov"},
       "error: IO error reading '$DIR/x.trov': Is a directory (os error 21)\n"
       "error: IO error reading '$DIR/x.trov': Is a directory (os error 21)\n"
       "file $DIR/a.trov\nfile $DIR/m.trov\n"},
      {"a chain of modules, one round each, closing a cycle at its input",
       {{"a.trov", "module a\nimport c1\n"},
        {"c1.trov", "module c1\nimport c2\n"},
        {"c2.trov", "module c2\n$\nimport c3\n"},
        {"c3.trov", "module c3\nimport a\nimport gone\n"}},
       {"a.trov"},
       "error: $DIR/c2.trov:2:1: syntax error in '$DIR/c2.trov': unexpected character(s) `$`\n"
       "error: $DIR/c3.trov:3:1: IO error reading 'gone.trov': module file not found in include paths\n"
       "warning: $DIR/c3.trov:2:1: circular import detected among files: "
       "$DIR/c3.trov, $DIR/c2.trov, $DIR/c1.trov, $DIR/a.trov\n"
       "file $DIR/a.trov\nfile $DIR/c1.trov\nfile $DIR/c2.trov\nfile $DIR/c3.trov\n"},
      {"a module imported by two inputs and by one of its own imports",
       {{"a.trov", "import m\n"}, {"b.trov", "import n\nimport m\n"}, {"m.trov", "import n\n"}, {"n.trov", "$\n"}},
       {"b.trov", "a.trov"},
       "error: $DIR/n.trov:1:1: syntax error in '$DIR/n.trov': unexpected character(s) `$`\n"
       "file $DIR/b.trov\nfile $DIR/a.trov\nfile $DIR/n.trov\nfile $DIR/m.trov\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = make_case(c.files);
    EXPECT_EQ(report(dir, load_sources(paths(dir, c.inputs), paths(dir, {""}))), c.expected) << c.name;
  }
}

// Enough files for every reading thread to have several, in three rounds:
// inputs f00..f23, the modules h they import (those of odd inputs missing),
// and the modules k those import (every other one unreadable).
TEST_F(LoadSourcesTest, ReadingAheadKeepsTheOrderOfManyFiles) {
  constexpr int kInputs = 24;
  // Gives "07" for 7 and holds for 0 to 99. The first operand must be a std::string, since adding
  // two chars would add their numbers instead of joining text.
  auto two_digits = [](int i) { return std::string(1, char('0' + i / 10)) + char('0' + i % 10); };
  Files files;
  std::vector<std::string> inputs;
  // The expected text grows along with the tree, in walk order: the three loops below match the
  // three rounds. Diagnostics and file lines are gathered apart because report prints all of the
  // former first.
  std::string diagnostics;
  std::string loaded;
  for (int i = 0; i < kInputs; ++i) {
    const std::string f = "f" + two_digits(i) + ".trov";
    files[f] = "import g.h" + two_digits(i) + "\n$\n";
    inputs.push_back(f);
    diagnostics += "error: $DIR/" + f + ":2:1: syntax error in '$DIR/" + f + "': unexpected character(s) `$`\n";
    // The next loop writes h files for even numbers only, so the imports of f01, f03 and so on
    // find nothing.
    if (i % 2 == 1) {
      diagnostics += "error: $DIR/" + f + ":1:1: IO error reading 'g/h" + two_digits(i) +
                     ".trov': module file not found in include paths\n";
    }
    loaded += "file $DIR/" + f + "\n";
  }
  for (int i = 0; i < kInputs; i += 2) {
    const std::string h = "g/h" + two_digits(i) + ".trov";
    files[h] = "import g.k" + two_digits(i) + "\n@\n";
    diagnostics += "error: $DIR/" + h + ":2:1: syntax error in '$DIR/" + h + "': unexpected character(s) `@`\n";
    loaded += "file $DIR/" + h + "\n";
  }
  for (int i = 0; i < kInputs; i += 2) {
    const std::string k = "g/k" + two_digits(i) + ".trov";
    // Of the twelve k modules, k00, k04 to k20 are files and k02, k06 to k22 are directories, six
    // of each.
    if (i % 4 == 0) {
      files[k] = "actor K" + two_digits(i) + " \"k\"\n";
      loaded += "file $DIR/" + k + "\n";
    } else {
      // The entry below it makes the k path a directory. The import still finds it, so the error
      // comes at its turn in the last round, without a place in the importer, and no file line is
      // expected.
      files[k + "/x"] = "";
      diagnostics += "error: IO error reading '$DIR/" + k + "': Is a directory (os error 21)\n";
    }
  }
  const fs::path dir = make_case(files);
  EXPECT_EQ(report(dir, load_sources(paths(dir, inputs), paths(dir, {""}))), diagnostics + loaded);
}

TEST_F(LoadSourcesTest, ImportGraphEdges) {
  // File indexes will be a 0, b 1 and m 2: inputs first, then the module. The import of gone finds
  // no file.
  const fs::path dir = make_case({{"a.trov", "import m\nimport m\nimport gone\n"}, {"b.trov", "import m\n"}, {"m.trov", ""}});
  LoadedSources loaded = load_sources(paths(dir, {"a.trov", "b.trov"}), paths(dir, {""}));
  // Fatal on purpose, as the lines below ask for nodes 0 and 1 by number.
  ASSERT_EQ(loaded.files.size(), 3u);
  EXPECT_EQ(loaded.file_nodes, (std::vector<uint32_t>{0, 1, 2}));
  // Parallel edges are kept; one edge per importer.
  EXPECT_EQ(loaded.import_graph.targets(0), (std::vector<uint32_t>{2, 2}));
  EXPECT_EQ(loaded.import_graph.targets(1), (std::vector<uint32_t>{2}));
  // Two from a and one from b; the unresolved import adds none.
  EXPECT_EQ(loaded.import_graph.edge_count(), 3u);
}

TEST_F(LoadSourcesTest, LinksAreKnownByTheirCanonicalPath) {
  const fs::path dir = make_case({{"a.trov", "\n $\n"}});
  fs::create_symlink(dir / "a.trov", dir / "link.trov");
  // The link comes first in the inputs but is loaded as a.trov, its canonical path. The second
  // input then names a file already loaded and is skipped, so both the file and its error appear
  // once.
  LoadedSources loaded = load_sources(paths(dir, {"link.trov", "a.trov"}), {});
  EXPECT_EQ(report(dir, loaded),
            "error: $DIR/a.trov:2:2: syntax error in '$DIR/a.trov': unexpected character(s) `$`\n"
            "file $DIR/a.trov\n");
}

TEST_F(LoadSourcesTest, FindModuleFileBuildsThePathFromComponents) {
  const fs::path dir = make_case({{"a/b.trov", ""}, {"x.trov", ""}});
  const std::vector<fs::path> roots = paths(dir, {""});
  // Each segment but the last is a folder, and the last takes the .trov ending.
  EXPECT_EQ(find_module_file({"a", "b"}, roots), dir / "a/b.trov");
  // Here a exists only as a folder; there is no a.trov.
  EXPECT_EQ(find_module_file({"a"}, roots), std::nullopt);
  EXPECT_EQ(find_module_file({}, roots), std::nullopt);
  // Texts that are not plain path components never leave the roots.
  EXPECT_EQ(find_module_file({"..", "x"}, paths(dir, {"a"})), std::nullopt);
  // Likewise a/b.trov exists, but a separator inside one segment is not accepted as a way to reach
  // it.
  EXPECT_EQ(find_module_file({"a/b"}, roots), std::nullopt);
  // Joining an absolute path with the path operator / would discard the root on its left.
  EXPECT_EQ(find_module_file({"/x"}, roots), std::nullopt);
}

}  // namespace
}  // namespace trovlet::load_sources_test
