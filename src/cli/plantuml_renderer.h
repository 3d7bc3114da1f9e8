#pragma once
// Rendering PlantUML text to SVG or PNG by running plantuml.jar in pipe
// mode, bounded in time and heap (support/tool_limits.h). Failures read as
// PlantUML's own errors: "plantuml not found: ...", "plantuml exited with
// status {}:\n{stderr}", "plantuml process error: {}" (with the
// operating-system error as its cause), "plantuml took longer than {} s; ..."
// and "plantuml ran out of memory: ...".

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "support/tool_limits.h"

namespace trovlet {

// Turns diagram text into image bytes; the one seam where tests can stand
// in for PlantUML.
class DiagramRenderer {
 public:
  virtual ~DiagramRenderer() = default;
  virtual Result<std::string> render(std::string_view text, bool png) const = 0;
};

// The largest diagram text (bytes) drawn by a JVM set for a short run.
inline constexpr size_t kSmallPlantUmlText = 16 * 1024;

class PlantUmlRenderer final : public DiagramRenderer {
 public:
  PlantUmlRenderer(std::filesystem::path java, std::filesystem::path jar)
      : java_(std::move(java)), jar_(std::move(jar)) {}

  // java -Xmx{heap}m -XX:+ExitOnOutOfMemoryError [short-run options]
  // -DPLANTUML_SECURITY_PROFILE=SANDBOX -jar {jar} -tsvg|-tpng -pipe
  // -charset UTF-8, the text on its input; stopped, with Graphviz and
  // whatever else it started, once it has run past the time limit. The
  // short-run options (the quick compiler alone, in one thread, and the
  // serial collector) are for a text of at most kSmallPlantUmlText bytes,
  // unless the user gives Java options of their own (JAVA_TOOL_OPTIONS,
  // _JAVA_OPTIONS, JDK_JAVA_OPTIONS).
  Result<std::string> render(std::string_view text, bool png) const override;

  const std::filesystem::path& java() const { return java_; }
  const std::filesystem::path& jar() const { return jar_; }
  void set_limits(PlantUmlLimits limits) { limits_ = limits; }

 private:
  std::filesystem::path java_;  // a path, or the bare name "java" found on PATH
  std::filesystem::path jar_;
  PlantUmlLimits limits_;
};

// Where plantuml.jar and Java are looked for: the environment's
// PLANTUML_JAR and JAVA_HOME (absent when unset or not UTF-8) and the fixed
// places of the jar, in order.
struct PlantUmlSearch {
  std::optional<std::string> plantuml_jar;
  std::optional<std::string> java_home;
  std::vector<std::filesystem::path> jar_places;
};

// The search of this process: its environment and the three fixed places.
PlantUmlSearch plantuml_search_from_environment();

// The jar: PLANTUML_JAR when it names something that exists, else the first
// fixed place that exists; none is "plantuml not found". Java:
// JAVA_HOME/bin/java when it exists, else java as found on PATH, else the
// bare name "java".
Result<PlantUmlRenderer> locate_plantuml(const PlantUmlSearch& search);

// Renders and writes the image to `out` (atomically; no directory is made).
Status render_diagram_file(const DiagramRenderer& renderer, std::string_view text, const std::filesystem::path& out,
                           bool png);

}  // namespace trovlet
