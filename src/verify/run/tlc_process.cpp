#include "verify/run/tlc_process.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/file_io.h"
#include "support/private_directory.h"
#include "support/process.h"
#include "support/utf8.h"
#include "support/white_space.h"
#include "verify/read/tlc_coverage.h"
#include "verify/run/tlc_java.h"

namespace trovlet {

std::optional<std::string> find_tlc() {
  std::optional<std::filesystem::path> which = find_on_path("which");
  if (!which) return std::nullopt;
  for (const char* candidate : {"tlc", "tlc2"}) {
    ProcessRequest request;
    request.program = *which;
    request.args = {candidate};
    Result<ProcessOutput> run = run_process(request);
    if (!run || run->status != 0) continue;
    std::string path(trim_white_space(utf8_lossy(run->out)));
    if (!path.empty()) return path;
  }
  return std::nullopt;
}

namespace {

// TLC unpacks its standard modules into a folder of its own under Java's
// temporary directory and leaves that folder behind after every run. Java
// reads no TMPDIR, so the run's private folder, which goes when the run
// ends, is named through the one variable every JVM reads; the same
// variable turns TLC's action coverage on (tlc_coverage.h) and sets how the
// JVM starts (tlc_java.h), before the user's own options, which win. The
// JVM splits that variable at white space: a folder whose name has any
// keeps Java's default.
constexpr std::string_view kJavaOptions = "JAVA_TOOL_OPTIONS";

std::string user_java_options() {
  const char* own = std::getenv(std::string(kJavaOptions).c_str());
  return own ? own : "";
}

std::string java_options(const std::filesystem::path& directory, const TlcJavaStart& start) {
  std::string options = start.options();
  if (const std::string own = user_java_options(); !own.empty()) options += (options.empty() ? "" : " ") + own;
  options += (options.empty() ? "" : " ") + std::string(kTlcActionCoverage);
  std::error_code ec;
  const std::string path = std::filesystem::absolute(directory, ec).native();
  if (!ec && path.find_first_of(" \t\n\v\f\r\"'") == std::string::npos) options += " -Djava.io.tmpdir=" + path;
  return fmt::format("{}={}", kJavaOptions, options);
}

// The JVM announces the variable on standard error before TLC starts; the
// line is ours, not TLC's.
std::string_view without_java_notice(std::string_view err) {
  if (!err.starts_with(fmt::format("Picked up {}: ", kJavaOptions))) return err;
  const size_t end = err.find('\n');
  return end == std::string_view::npos ? std::string_view() : err.substr(end + 1);
}

Result<TlcRun> run_tlc_request(const ProcessRequest& request, TlcJavaStart& start) {
  Result<ProcessOutput> run = run_process(request);
  start.ended();
  if (!run) return std::move(run).error();
  const std::string_view err = without_java_notice(run->err);
  std::string raw = run->out;
  raw += err;
  return TlcRun{run->status, utf8_lossy(run->out) + utf8_lossy(err), run->timed_out, std::move(raw), run->stopped};
}

ProcessRequest tlc_request(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                           const std::string& module, std::optional<std::chrono::seconds> time_limit,
                           const TlcJavaStart& start, unsigned workers = 1,
                           const std::vector<std::string>& options = {}) {
  ProcessRequest request;
  request.program = tlc;
  request.args = {"-config", config};
  request.args.insert(request.args.end(), options.begin(), options.end());
  request.args.push_back(module);
  if (workers > 1) {
    request.args.push_back("-workers");
    request.args.push_back(std::to_string(workers));
  }
  // TLC would otherwise parse its trace modules at every start, a tenth of
  // a small run's processor time, to write a trace-exploration module after
  // a counterexample: a file in a folder that goes with the run, which its
  // kept output then named. Last, so that the arguments before it keep
  // their places (the tests' stand-in TLC finds the module by its place).
  request.args.push_back("-noGenerateSpecTE");
  request.cwd = directory;
  request.env.push_back(java_options(directory, start));
  if (time_limit) request.time_limit = *time_limit;
  return request;
}

}  // namespace

Result<TlcRun> run_tlc(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                       const std::string& module, std::optional<std::chrono::seconds> time_limit) {
  // The folder is the user's: the JVM writes nothing of its own there.
  TlcJavaStart start(tlc, user_java_options(), std::nullopt, false);
  return run_tlc_request(tlc_request(tlc, directory, config, module, time_limit, start), start);
}

Result<TlcRun> run_tlc_privately(const std::string& tlc, const TlcInput& input, std::chrono::seconds time_limit) {
  if (input.stop && input.stop->requested()) {
    TlcRun stopped;
    stopped.stopped = true;
    return stopped;
  }
  Result<PrivateDirectory> directory = PrivateDirectory::create("trovlet-tlc-run-");
  if (!directory) return std::move(directory).error();
  const std::string module = fmt::format("{}.tla", input.module_name);
  const std::string config = fmt::format("{}.cfg", input.module_name);
  const TlcTexts texts = with_step_count(input.module, input.config);
  for (const auto& [name, text] : {std::pair{&module, &texts.module}, std::pair{&config, &texts.config}}) {
    const std::filesystem::path path = directory->path() / *name;
    if (Status written = write_file_atomic(path, *text); !written)
      return std::move(written).error().context(fmt::format("failed to write {}", utf8_lossy(path.native())));
  }
  TlcJavaStart start(tlc, user_java_options(), directory->path(), input.small);
  ProcessRequest request =
      tlc_request(tlc, directory->path(), config, module, time_limit, start, input.workers, input.options);
  // Should trovlet die first, what TLC wrote goes too.
  request.remove_if_orphaned = directory->path();
  request.stop = input.stop;
  Result<TlcRun> run = run_tlc_request(request, start);
  if (!run) return std::move(run).error().context(fmt::format("failed to execute {}", tlc));
  return run;
}

}  // namespace trovlet
