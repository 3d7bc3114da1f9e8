/*
 * Checks how the jar and Java are found, which command line a rendering builds, and how the end of
 * a run becomes an error or a file. Most tests that start a process put a small shell script in
 * Java's place; it fails on purpose, because the error text then carries back the arguments it was
 * given. The file-writing tests use a renderer with a fixed answer and start nothing. A last test
 * runs the real PlantUML where its jar is installed.
 */
#include "cli/plantuml_renderer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// Also one of the fixed places the program searches.
const fs::path kDebianJar = "/usr/share/plantuml/plantuml.jar";

class PlantUmlRendererTest : public TempDirTest {
 protected:
  // Creates missing parent directories and replaces a file of the same name. The stream is a
  // temporary that closes at the end of its statement, so a script is complete, and no longer open
  // for writing, before a test starts it.
  fs::path file(const std::string& name, const std::string& content = "") {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
    return p;
  }
};

// Answers with fixed bytes, or with an error.
class FixedRenderer final : public DiagramRenderer {
 public:
  explicit FixedRenderer(Result<std::string> answer) : answer_(std::move(answer)) {}
  // Ignores the text and the format, and returns a copy, so one renderer can answer repeatedly.
  Result<std::string> render(std::string_view, bool) const override { return answer_; }

 private:
  Result<std::string> answer_;
};

TEST_F(PlantUmlRendererTest, NoJarAnywhereIsNotFound) {
  PlantUmlSearch search{(dir_ / "missing.jar").string(), std::nullopt, {dir_ / "a.jar", dir_ / "b.jar"}};
  Result<PlantUmlRenderer> located = locate_plantuml(search);
  ASSERT_FALSE(located.ok());
  // The chain has a single entry, since no operating-system error lies beneath this one. The jar
  // hint appears twice because the message has one and plantuml_not_found adds another.
  EXPECT_EQ(located.error().chain(),
            std::vector<std::string>{"plantuml not found: plantuml.jar not found. Set "
                                     "PLANTUML_JAR=/path/to/plantuml.jar\nHint: set "
                                     "PLANTUML_JAR=/path/to/plantuml.jar or JAVA_HOME"});
}

TEST_F(PlantUmlRendererTest, JarFromTheEnvironmentThenTheFirstPlaceThatExists) {
  const fs::path second = file("second.jar"), third = file("third.jar"), env = file("env.jar");
  // first.jar is never created, so the search must pass over it. third.jar exists as well, which
  // shows that the order of the places decides.
  PlantUmlSearch search{(dir_ / "missing.jar").string(), std::nullopt, {dir_ / "first.jar", second, third}};
  EXPECT_EQ(locate_plantuml(search)->jar(), second);
  search.plantuml_jar = env.string();
  EXPECT_EQ(locate_plantuml(search)->jar(), env);
  search.plantuml_jar = dir_.string();  // a directory exists, so it is taken
  EXPECT_EQ(locate_plantuml(search)->jar(), dir_);
}

TEST_F(PlantUmlRendererTest, JavaFromJavaHomeElseTheSearchPath) {
  const fs::path jar = file("p.jar");
  // An empty file without execute permission will do, as the search asks no more than whether the
  // path exists.
  const fs::path java = file("jdk/bin/java");
  PlantUmlSearch search{std::nullopt, (dir_ / "jdk").string(), {jar}};
  EXPECT_EQ(locate_plantuml(search)->java(), java);
  search.java_home = (dir_ / "nojdk").string();
  const fs::path found = locate_plantuml(search)->java();
  // Whether Java is installed differs between machines, so the expected path comes from the same
  // lookup, with the bare name as the last resort.
  std::optional<fs::path> on_path = find_on_path("java");
  EXPECT_EQ(found, on_path ? *on_path : fs::path("java"));
}

TEST_F(PlantUmlRendererTest, RenderedBytesAreWrittenAsTheyCome) {
  // The length is given because the zero byte would otherwise end the string: 8 bytes of PNG
  // signature, the zero and 4 of tail make 13.
  const std::string bytes("\x89PNG\r\n\x1a\n\0tail", 13);
  const fs::path out = dir_ / "x.png";
  ASSERT_TRUE(render_diagram_file(FixedRenderer(bytes), "@startuml\n@enduml\n", out, true).ok());
  EXPECT_EQ(*read_file(out), bytes);

  // A rendering error is returned before anything is written, and without the "plantuml process
  // error" prefix that a failed write gets.
  Status failed = render_diagram_file(FixedRenderer(Error("plantuml exited with status 200:\nboom")), "", out, true);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "plantuml exited with status 200:\nboom");
  EXPECT_EQ(*read_file(out), bytes);  // a failed rendering leaves the old image
}

TEST_F(PlantUmlRendererTest, WriteFailureIsAProcessErrorWithItsCause) {
  // Rendering succeeds here; the write fails because the parent directory is not there and is not
  // created.
  Status failed = render_diagram_file(FixedRenderer(std::string("<svg/>")), "", dir_ / "missing" / "x.svg", false);
  ASSERT_FALSE(failed.ok());
  // The outer message repeats the system error's text and the error itself stays below as the
  // cause, so the text shows up in both entries.
  EXPECT_EQ(failed.error().chain(), (std::vector<std::string>{"plantuml process error: No such file or directory (os error 2)",
                                                              "No such file or directory (os error 2)"}));
}

TEST_F(PlantUmlRendererTest, JavaThatCannotStartIsAProcessError) {
  // The path has a parent, so render skips the lookup on PATH and the failure comes from starting
  // the process. The jar plays no part.
  PlantUmlRenderer renderer(dir_ / "no" / "java", kDebianJar);
  Result<std::string> image = renderer.render("@startuml\n@enduml\n", false);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message(), "plantuml process error: No such file or directory (os error 2)");
}

TEST_F(PlantUmlRendererTest, ExitStatusAndErrorOutputOfAFailedRun) {
  // A stand-in for Java that reads its input and fails as PlantUML does.
  const fs::path java = file(
      "java", "#!/bin/sh\ncat >/dev/null\necho \"args: $*\" >&2\necho \"profile: $PLANTUML_SECURITY_PROFILE\" >&2\nexit 200\n");
  // A file written through a stream has no execute permission, and the script could not be started
  // without it.
  ASSERT_EQ(::chmod(java.c_str(), 0755), 0);
  // The jar need not exist, as the script merely echoes its name.
  PlantUmlRenderer renderer(java, "/x/plantuml.jar");
  renderer.set_limits({std::chrono::seconds(60), 256});
  Result<std::string> image = renderer.render("@startuml\n@enduml\n", true);
  ASSERT_FALSE(image.ok());
  // The text is 18 bytes, far below kSmallPlantUmlText, so the short-run options are expected. The
  // profile line shows that the sandbox setting reaches the process through the environment too,
  // not just as a -D option.
  EXPECT_EQ(image.error().message(),
            "plantuml exited with status 200:\nargs: -Xmx256m -XX:+ExitOnOutOfMemoryError -XX:TieredStopAtLevel=1 "
            "-XX:CICompilerCount=1 -XX:+UseSerialGC -DPLANTUML_SECURITY_PROFILE=SANDBOX -jar /x/plantuml.jar -tpng "
            "-pipe -charset UTF-8\nprofile: SANDBOX\n");

  // The shell kills itself, so it ends by a signal and has no exit status of its own; render
  // reports -1 in its place. It does not read its input, which is empty in this run.
  const fs::path killed = file("killed", "#!/bin/sh\nkill -9 $$\n");
  ASSERT_EQ(::chmod(killed.c_str(), 0755), 0);
  image = PlantUmlRenderer(killed, "/x/plantuml.jar").render("", false);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().message(), "plantuml exited with status -1:\n");
}

// The variables through which a user gives Java options, cleared for a
// test's life and set back as they were after it, whatever it asserted.
class JavaOptionsCleared {
 public:
  static constexpr const char* kNames[] = {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"};
  JavaOptionsCleared() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Unset and set to an empty text are kept apart, so that each can be put back as it was.
      before_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~JavaOptionsCleared() {
    // Entry i of before_ belongs to name i, as the constructor filled it in that order.
    for (size_t i = 0; i < before_.size(); ++i) {
      if (before_[i])
        setenv(kNames[i], before_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  // A copy would put the variables back a second time, at the end of its own life.
  JavaOptionsCleared(const JavaOptionsCleared&) = delete;
  JavaOptionsCleared& operator=(const JavaOptionsCleared&) = delete;

 private:
  std::vector<std::optional<std::string>> before_;
};

// The JVM options between the heap's and the jar's: a short run's for a
// small text, none for a large one or where the user sets Java options.
TEST_F(PlantUmlRendererTest, ShortRunOptionsForASmallTextUnlessTheUserSetsJavasOwn) {
  // Has to come before the cases, since a Java option set outside the test would turn off the
  // short-run options in all of them.
  const JavaOptionsCleared cleared;
  // The script drains its input, so that the larger texts can be written in full, and then returns
  // its arguments through the error output of a failed run.
  const fs::path java = file("java", "#!/bin/sh\ncat >/dev/null\necho \"$*\" >&2\nexit 1\n");
  ASSERT_EQ(::chmod(java.c_str(), 0755), 0);
  PlantUmlRenderer renderer(java, "/x/plantuml.jar");
  renderer.set_limits({std::chrono::seconds(60), 256});
  // The trailing space lets this be put in or left out without disturbing the spacing of the
  // options around it.
  const std::string quick = "-XX:TieredStopAtLevel=1 -XX:CICompilerCount=1 -XX:+UseSerialGC ";
  // The limit is inclusive: 16384 bytes still get the short-run options and 16385 do not. A
  // variable that is set but empty counts as not set, as the last case shows.
  const struct {
    size_t size;
    const char* variable;  // set to `value` for the run
    const char* value;
    bool short_run;
  } kCases[] = {
      {100, nullptr, nullptr, true},
      {kSmallPlantUmlText, nullptr, nullptr, true},
      {kSmallPlantUmlText + 1, nullptr, nullptr, false},
      {100, "JAVA_TOOL_OPTIONS", "-Xss2m", false},
      {100, "_JAVA_OPTIONS", "-XX:+UseG1GC", false},
      {100, "JDK_JAVA_OPTIONS", "-Xss2m", false},
      {100, "JAVA_TOOL_OPTIONS", "", true},
  };
  for (const auto& c : kCases) {
    if (c.variable) setenv(c.variable, c.value, 1);
    Result<std::string> image = renderer.render(std::string(c.size, 'x'), false);
    // Unset before anything is asserted, so that the next case starts with none of the variables
    // set.
    if (c.variable) unsetenv(c.variable);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().message(),
              "plantuml exited with status 1:\n-Xmx256m -XX:+ExitOnOutOfMemoryError " + (c.short_run ? quick : "") +
                  "-DPLANTUML_SECURITY_PROFILE=SANDBOX -jar /x/plantuml.jar -tsvg -pipe -charset UTF-8\n")
        << c.size << " bytes, " << (c.variable ? c.variable : "no variable");
  }
}

// Java ends at the first allocation past the heap limit, with the
// exception's name on standard output or standard error.
TEST_F(PlantUmlRendererTest, OutOfMemoryOnEitherStreamSaysSo) {
  // The first round prints to standard output and the second to standard error.
  for (const char* stream : {"", " >&2"}) {
    // Each round overwrites the script. The exit status must not be 0, because render looks for
    // the exception's name in runs that failed.
    const fs::path java = file("java", std::string("#!/bin/sh\ncat >/dev/null\necho 'Terminating due to "
                                                   "java.lang.OutOfMemoryError: Java heap space'") +
                                           stream + "\nexit 3\n");
    ASSERT_EQ(::chmod(java.c_str(), 0755), 0);
    PlantUmlRenderer renderer(java, "/x/plantuml.jar");
    renderer.set_limits({std::chrono::seconds(60), 300});
    Result<std::string> image = renderer.render("@startuml\n@enduml\n", true);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().message(),
              "plantuml ran out of memory: its Java heap is limited to 300 MiB; set TROVLET_PLANTUML_HEAP to allow it "
              "more");
  }
}

TEST_F(PlantUmlRendererTest, RealPlantUmlDrawsSvgAndPng) {
  if (!fs::exists(kDebianJar)) GTEST_SKIP() << "Debian's plantuml is not installed";
  // With no JAVA_HOME given, Java is taken from PATH.
  Result<PlantUmlRenderer> located = locate_plantuml({std::nullopt, std::nullopt, {kDebianJar}});
  ASSERT_TRUE(located.ok());
  // The emoji takes four bytes in UTF-8, so the text is not plain ASCII.
  const std::string text = "@startuml\nactor \"\U0001F464 Customer\" as cust\n@enduml\n";
  Result<std::string> svg = located->render(text, false);
  ASSERT_TRUE(svg.ok()) << svg.error().message();
  // Looks for fragments, since the rest of the drawing depends on the PlantUML installed.
  EXPECT_NE(svg->find("<svg"), std::string::npos);
  EXPECT_NE(svg->find("Customer"), std::string::npos);
  Result<std::string> png = located->render(text, true);
  ASSERT_TRUE(png.ok()) << png.error().message();
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  Result<std::string> broken = located->render("@startuml\nthis is no diagram\n@enduml\n", false);
  ASSERT_FALSE(broken.ok());
  // Finding the text at position 0 makes this a prefix check; what follows is PlantUML's own error
  // output.
  EXPECT_EQ(broken.error().message().rfind("plantuml exited with status 200:\n", 0), 0u) << broken.error().message();

  // A collector the user chose, beside the one a short run would add, stops
  // the JVM before it starts ("Multiple garbage collectors selected"): with
  // one chosen, Java must still draw.
  const JavaOptionsCleared cleared;
  // Needs no unsetenv here: the destructor of cleared puts the earlier value back, even when an
  // assertion below ends the test.
  setenv("_JAVA_OPTIONS", "-XX:+UseG1GC", 1);
  Result<std::string> chosen = located->render(text, false);
  ASSERT_TRUE(chosen.ok()) << chosen.error().message();
  EXPECT_NE(chosen->find("Customer"), std::string::npos);
}

}  // namespace
}  // namespace trovlet
