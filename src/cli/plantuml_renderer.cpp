#include "cli/plantuml_renderer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>

#include "cli/png_size_limit.h"
#include "support/file_io.h"
#include "support/process.h"
#include "support/utf8.h"

namespace trovlet {

namespace fs = std::filesystem;

namespace {

Error plantuml_not_found(std::string_view msg) {
  return Error(fmt::format("plantuml not found: {}\nHint: set PLANTUML_JAR=/path/to/plantuml.jar or JAVA_HOME", msg));
}

Error plantuml_process_failed(int code, std::string_view stderr_text) {
  return Error(fmt::format("plantuml exited with status {}:\n{}", code, utf8_lossy(stderr_text)));
}

Error plantuml_timed_out(std::chrono::seconds limit) {
  return Error(fmt::format("plantuml took longer than {} s; set TROVLET_PLANTUML_TIMEOUT to allow it more",
                           limit.count()));
}

Error plantuml_out_of_memory(int heap_mib) {
  return Error(fmt::format(
      "plantuml ran out of memory: its Java heap is limited to {} MiB; set TROVLET_PLANTUML_HEAP to allow it more",
      heap_mib));
}

// Java says so on one stream or the other, by the exception's name, as it
// ends at the first failed allocation.
bool ran_out_of_memory(const ProcessOutput& run) {
  constexpr std::string_view kError = "java.lang.OutOfMemoryError";
  return run.out.find(kError) != std::string::npos || run.err.find(kError) != std::string::npos;
}

// The operating-system error stays as the cause.
Error plantuml_io(Error os_error) {
  std::string shown = fmt::format("plantuml process error: {}", os_error.message());
  return std::move(os_error).context(std::move(shown));
}

std::optional<std::string> utf8_environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

bool path_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

fs::path locate_java(const PlantUmlSearch& search) {
  if (search.java_home) {
    fs::path java = fs::path(*search.java_home) / "bin" / "java";
    if (path_exists(java)) return java;
  }
  // What `which java` prints, found without a child process.
  if (std::optional<fs::path> on_path = find_on_path("java")) return *on_path;
  return "java";
}

// Options the user gives every JVM: the launcher's and the JVM's own
// variables. Where one is set the JVM starts as the user chose, since our
// options could clash with theirs (two collectors refuse to start).
bool user_sets_java_options() {
  for (const char* name : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

PlantUmlSearch plantuml_search_from_environment() {
  return {utf8_environment("PLANTUML_JAR"),
          utf8_environment("JAVA_HOME"),
          {"/usr/local/lib/plantuml.jar", "/usr/share/plantuml/plantuml.jar",
           "/opt/homebrew/opt/plantuml/libexec/plantuml.jar"}};
}

Result<PlantUmlRenderer> locate_plantuml(const PlantUmlSearch& search) {
  std::optional<fs::path> jar;
  if (search.plantuml_jar && path_exists(*search.plantuml_jar)) jar = *search.plantuml_jar;
  for (const fs::path& place : search.jar_places) {
    if (jar) break;
    if (path_exists(place)) jar = place;
  }
  if (!jar) return plantuml_not_found("plantuml.jar not found. Set PLANTUML_JAR=/path/to/plantuml.jar");
  return PlantUmlRenderer(locate_java(search), *jar);
}

Result<std::string> PlantUmlRenderer::render(std::string_view text, bool png) const {
  ProcessRequest request;
  request.program = java_;
  // A bare name is started as the search path finds it.
  if (!java_.has_parent_path()) {
    std::optional<fs::path> found = find_on_path(java_.string());
    if (!found) return plantuml_io(Error::os(ENOENT));
    request.program = *found;
  }
  // PlantUML's own limit on what a diagram may read (files, URLs, the
  // environment), for the versions that know it; the printers' escaping is
  // what keeps model text from asking in the first place.
  // A heap bound, and an end at the first allocation past it: PlantUML
  // would otherwise catch the error and draw it as a picture.
  request.args = {fmt::format("-Xmx{}m", limits_.heap_mib), "-XX:+ExitOnOutOfMemoryError"};
  // A small diagram is drawn in a second or two, most of it Java's start
  // and its optimising compiler's work, which so short a run never repays:
  // with the quick compiler alone, in one thread, and the serial collector,
  // the examples' diagram took half the processor time and two thirds of
  // the wall time. A large one runs long enough to repay it (at 70 KB the
  // quick compiler alone took 40 % longer).
  if (text.size() <= kSmallPlantUmlText && !user_sets_java_options())
    request.args.insert(request.args.end(), {"-XX:TieredStopAtLevel=1", "-XX:CICompilerCount=1", "-XX:+UseSerialGC"});
  request.args.insert(request.args.end(), {"-DPLANTUML_SECURITY_PROFILE=SANDBOX", "-jar", jar_.string(),
                                           png ? "-tpng" : "-tsvg", "-pipe", "-charset", "UTF-8"});
  request.time_limit = limits_.time;
  request.env = {"PLANTUML_SECURITY_PROFILE=SANDBOX"};
  request.stdin_text = std::string(text);
  if (png && !user_png_size_limit(std::getenv("PLANTUML_LIMIT_SIZE")))
    request.env.push_back(fmt::format("PLANTUML_LIMIT_SIZE={}", png_size_limit_for(text)));
  Result<ProcessOutput> run = run_process(request);
  if (!run) return plantuml_io(std::move(run).error());
  if (run->timed_out) return plantuml_timed_out(limits_.time);
  if (run->status != 0 && ran_out_of_memory(*run)) return plantuml_out_of_memory(limits_.heap_mib);
  if (run->signaled) return plantuml_process_failed(-1, run->err);
  if (run->status != 0) return plantuml_process_failed(run->status, run->err);
  return std::move(run->out);
}

Status render_diagram_file(const DiagramRenderer& renderer, std::string_view text, const fs::path& out, bool png) {
  Result<std::string> image = renderer.render(text, png);
  if (!image) return std::move(image).error();
  Status written = write_file_atomic(out, *image);
  if (!written) return plantuml_io(std::move(written).error());
  return {};
}

}  // namespace trovlet
