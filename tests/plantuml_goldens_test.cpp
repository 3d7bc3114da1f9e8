// Every PlantUML text among the golden expectations is drawn by the real
// PlantUML (Debian's), all in one Java run: none may be rejected, nor drawn
// as PlantUML's error or welcome picture instead of the diagram.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "support/file_io.h"
#include "support/process.h"
#include "temp_dir.h"
#include "test_text.h"

namespace trovlet {
namespace {

namespace fs = std::filesystem;

// Every .puml file under a `written` directory of a golden case.
std::vector<fs::path> golden_plantuml_files() {
  std::vector<fs::path> files;
  const fs::path cases = fs::path(TROVLET_SOURCE_DIR) / "tests" / "cases";
  for (const auto& entry : fs::recursive_directory_iterator(cases)) {
    const std::string path = entry.path().generic_string();
    if (entry.is_regular_file() && entry.path().extension() == ".puml" && path.find("/written/") != std::string::npos)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class PlantUmlGoldens : public TempDirTest {};

TEST_F(PlantUmlGoldens, AllRenderWithTheRealPlantUml) {
  if (!fs::exists(kPlantumlJar)) GTEST_SKIP() << "Debian's plantuml is not installed";
  std::optional<fs::path> java = find_on_path("java");
  if (!java) GTEST_SKIP() << "no java on PATH";
  const std::vector<fs::path> goldens = golden_plantuml_files();
  ASSERT_FALSE(goldens.empty());

  // Copied under numbered names: many goldens are called out.puml.
  ProcessRequest request;
  request.program = *java;
  request.args = {"-Djava.awt.headless=true", "-jar", kPlantumlJar.string(), "-tsvg", "-charset", "UTF-8",
                  "-o", (dir_ / "svg").string()};
  std::map<std::string, fs::path> staged;
  for (size_t i = 0; i < goldens.size(); ++i) {
    const fs::path copy = dir_ / (std::to_string(i) + ".puml");
    fs::copy_file(goldens[i], copy);
    staged[std::to_string(i)] = goldens[i];
    request.args.push_back(copy.string());
  }
  Result<ProcessOutput> run = run_process(request);
  ASSERT_TRUE(run.ok()) << run.error().message();
  EXPECT_EQ(run->status, 0) << run->err;
  for (const auto& [number, golden] : staged) {
    Result<std::string> svg = read_file(dir_ / "svg" / (number + ".svg"));
    ASSERT_TRUE(svg.ok()) << "no image for " << golden;
    for (std::string_view bad : {"Syntax Error", "Welcome to PlantUML", "An error has occured"})
      EXPECT_EQ(svg->find(bad), std::string::npos) << golden << " is drawn as: " << bad;
  }
}

}  // namespace
}  // namespace trovlet
