// `diagram --format svg|png` end to end: the built trovlet runs the real
// PlantUML, and its failures read as they should.

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "cli/png_size_limit.h"
#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

class DiagramRender : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ofstream(dir_ / "m.trov") << "actor cust \"Customer\"\nusecase place \"Place\"\nperforms(cust, place)\n";
    fs::create_directories(dir_ / "img");
  }

  ProcessOutput diagram(std::vector<std::string> args, std::vector<std::string> env = {}) {
    ProcessRequest request;
    request.program = TROVLET_BIN;
    request.args = {"diagram"};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.args.push_back("m.trov");
    request.cwd = dir_;
    request.env = std::move(env);
    Result<ProcessOutput> run = run_process(request);
    EXPECT_TRUE(run.ok());
    return run.ok() ? *run : ProcessOutput{};
  }

  bool has_plantuml() const { return fs::exists(kPlantumlJar); }
};

TEST_F(DiagramRender, WritesSvgAndPngImagesOnly) {
  if (!has_plantuml()) GTEST_SKIP() << "Debian's plantuml is not installed";
  ProcessOutput svg = diagram({"--format", "svg", "--out", "img/x.puml"});
  EXPECT_EQ(svg.err, "");
  EXPECT_EQ(svg.out, "wrote img/x.svg\n");
  EXPECT_EQ(svg.status, 0);
  std::string image = read_file(dir_ / "img" / "x.svg").value();
  EXPECT_NE(image.find("<svg"), std::string::npos);
  EXPECT_NE(image.find("Customer"), std::string::npos);

  // A picture that draws nothing is written all the same, with a warning
  // that says why.
  const std::pair<std::string, std::string> kinds[] = {
      {"trov", ""},
      {"boundaryless-graph", ""},
      {"state", "warning: the state diagram draws nothing: the model has no transitions\n"},
      {"technical-area",
       "warning: the technical-area diagram draws nothing: no system contains an API or owns an entity\n"},
  };
  for (const auto& [kind, warning] : kinds) {
    ProcessOutput png = diagram({"--format", "png", "--kind", kind, "-o", "img/" + kind});
    EXPECT_EQ(png.err, warning) << kind;
    EXPECT_EQ(png.out, "wrote img/" + kind + ".png\n");
    EXPECT_EQ(png.status, 0);
    EXPECT_EQ(read_file(dir_ / "img" / (kind + ".png")).value().substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "img" / "x.puml"));
  EXPECT_FALSE(fs::exists(dir_ / "out.puml"));
}

TEST_F(DiagramRender, MissingJavaFailsTheRendering) {
  if (!has_plantuml()) GTEST_SKIP() << "Debian's plantuml is not installed";
  ProcessOutput run = diagram({"--format", "svg"}, {"JAVA_HOME=" + (dir_ / "nojdk").string(), "PATH=" + dir_.string()});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error: plantuml rendering failed\n\nCaused by:\n"
            "    0: plantuml process error: No such file or directory (os error 2)\n"
            "    1: No such file or directory (os error 2)\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "out.svg"));
}

TEST_F(DiagramRender, JarJavaCannotRunIsAFailedRunWithItsErrorOutput) {
  std::ofstream(dir_ / "fake.jar") << "not a jar";
  ProcessOutput run = diagram({"--format", "png", "-o", "img/x"}, {"PLANTUML_JAR=" + (dir_ / "fake.jar").string()});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("Error: plantuml rendering failed\n\nCaused by:\n    plantuml exited with status 1:\n", 0), 0u)
      << run.err;
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "img" / "x.png"));
}

// A label thousands of characters wide makes PlantUML allocate an image of
// gigabytes for a PNG. Under a small heap limit it fails at once, says so,
// and leaves the picture an earlier run drew.
TEST_F(DiagramRender, PngPastTheHeapLimitFailsAndKeepsTheOldImage) {
  if (!has_plantuml()) GTEST_SKIP() << "Debian's plantuml is not installed";
  std::ofstream(dir_ / "m.trov") << "actor cust \"Customer\"\nusecase place \"" << std::string(6000, 'x')
                                 << "\"\nperforms(cust, place)\n";
  std::ofstream(dir_ / "img" / "x.png") << "the picture of an earlier run";
  ProcessOutput run = diagram({"--format", "png", "-o", "img/x"}, {"TROVLET_PLANTUML_HEAP=64m"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error: plantuml rendering failed\n\nCaused by:\n    plantuml ran out of memory: its Java heap is limited "
            "to 64 MiB; set TROVLET_PLANTUML_HEAP to allow it more\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(read_file(dir_ / "img" / "x.png").value(), "the picture of an earlier run");
}

// PlantUML cuts a PNG at 4096 pixels unless told otherwise. Sixty use cases
// of one actor stand in one column taller than that: drawn whole when the
// user set no limit, and cut with a warning under a limit of their own.
TEST_F(DiagramRender, TallPngIsWholeOrCutWithAWarning) {
  if (!has_plantuml()) GTEST_SKIP() << "Debian's plantuml is not installed";
  std::ofstream model(dir_ / "m.trov");
  model << "actor cust \"Customer\"\n";
  for (int i = 0; i < 60; ++i)
    model << "usecase u" << i << " \"Use case number " << i << "\"\nperforms(cust, u" << i << ")\n";
  model.close();
  auto height = [&](const std::string& name) {
    std::optional<ImageSize> size = png_image_size(read_file(dir_ / "img" / name).value());
    return size ? size->height : 0u;
  };
  ProcessOutput whole = diagram({"--format", "png", "-o", "img/whole"}, {"PLANTUML_LIMIT_SIZE="});
  EXPECT_EQ(whole.err, "");
  EXPECT_EQ(whole.status, 0);
  EXPECT_GT(height("whole.png"), 4096u);

  ProcessOutput cut = diagram({"--format", "png", "-o", "img/cut"}, {"PLANTUML_LIMIT_SIZE=1000"});
  EXPECT_EQ(cut.err,
            "warning: img/cut.png is cut at 1000 pixels, PlantUML's size limit; set PLANTUML_LIMIT_SIZE to a larger "
            "number of pixels, or draw it with --format svg\n");
  EXPECT_EQ(cut.out, "wrote img/cut.png\n");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(height("cut.png"), 1000u);
}

}  // namespace
}  // namespace trovlet
