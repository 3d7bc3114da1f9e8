#include "cli/tlc_runner.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <fmt/format.h>

#include "support/ascii_case.h"
#include "support/file_io.h"
#include "support/private_directory.h"
#include "support/process.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The lines of the text, split at line feeds and trimmed.
std::vector<std::string_view> trimmed_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(trim_white_space(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

}  // namespace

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

Result<TlcRun> run_tlc_request(ProcessRequest request) {
  Result<ProcessOutput> run = run_process(request);
  if (!run) return std::move(run).error();
  return TlcRun{run->status, utf8_lossy(run->out) + utf8_lossy(run->err), run->timed_out};
}

ProcessRequest tlc_request(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                           const std::string& module, std::optional<std::chrono::seconds> time_limit) {
  ProcessRequest request;
  request.program = tlc;
  request.args = {"-config", config, module};
  request.cwd = directory;
  if (time_limit) request.time_limit = *time_limit;
  return request;
}

}  // namespace

Result<TlcRun> run_tlc(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                       const std::string& module, std::optional<std::chrono::seconds> time_limit) {
  return run_tlc_request(tlc_request(tlc, directory, config, module, time_limit));
}

Result<TlcRun> run_tlc_privately(const std::string& tlc, const TlcInput& input, std::chrono::seconds time_limit) {
  Result<PrivateDirectory> directory = PrivateDirectory::create("trovlet-tlc-run-");
  if (!directory) return std::move(directory).error();
  const std::string module = fmt::format("{}.tla", input.module_name);
  const std::string config = fmt::format("{}.cfg", input.module_name);
  for (const auto& [name, text] : {std::pair{&module, input.module}, std::pair{&config, input.config}}) {
    const std::filesystem::path path = directory->path() / *name;
    if (Status written = write_file_atomic(path, text); !written)
      return std::move(written).error().context(fmt::format("failed to write {}", utf8_lossy(path.native())));
  }
  ProcessRequest request = tlc_request(tlc, directory->path(), config, module, time_limit);
  // Should trovlet die first, what TLC wrote goes too.
  request.remove_if_orphaned = directory->path();
  Result<TlcRun> run = run_tlc_request(std::move(request));
  if (!run) return std::move(run).error().context(fmt::format("failed to execute {}", tlc));
  return run;
}

TlcResult classify_tlc_run(const TlcRun& run) {
  if (run.status != 0) return tlc_reports_violation(run.output) ? TlcResult::Counterexample : TlcResult::ToolError;
  return tlc_success_fingerprint(run.output) ? TlcResult::Ok : TlcResult::ToolError;
}

bool tlc_success_fingerprint(std::string_view output) {
  return contains(output, "Model checking completed") || contains(output, "No error has been found") ||
         contains(output, "No errors found");
}

bool tlc_reports_violation(std::string_view output) {
  const std::string lower = ascii_lowered(output);
  const bool violated = contains(lower, "violated");
  return (violated && (contains(lower, "invariant") || contains(lower, "property"))) ||
         contains(lower, "temporal properties were violated");
}

bool is_counterexample_line(std::string_view line) {
  line = trim_white_space(line);
  if (line.starts_with("State ") || contains(line, "/\\")) return true;
  return contains(line, " = ") && (contains(line, "status") || contains(line, "Order_"));
}

std::string summarize_tlc_output(std::string_view output) {
  const std::vector<std::string_view> lines = trimmed_lines(output);
  std::vector<std::string> summary;
  auto first_with = [&](std::initializer_list<std::string_view> words) -> const std::string_view* {
    for (const std::string_view& line : lines)
      for (std::string_view word : words)
        if (contains(line, word)) return &line;
    return nullptr;
  };
  // TLC writes a violated property "Property P is violated by the initial
  // state" or, for a step, "Action property P is violated."
  if (const std::string_view* line = first_with({"Invariant"}))
    summary.push_back("invariant/property: " + std::string(*line));
  else if ((line = first_with({"Property", "Action property"})))
    summary.push_back("invariant/property: " + std::string(*line));
  else if ((line = first_with({"Error:"})))
    summary.push_back("error: " + std::string(*line));

  std::vector<std::string_view> trace;
  for (std::string_view line : lines)
    if (trace.size() < 12 && is_counterexample_line(line)) trace.push_back(line);
  if (!trace.empty()) {
    summary.push_back("counterexample (first steps):");
    for (std::string_view line : trace) summary.push_back("  " + std::string(line));
  } else {
    std::vector<std::string_view> tail;
    for (auto it = lines.rbegin(); it != lines.rend() && tail.size() < 20; ++it)
      if (!it->empty()) tail.push_back(*it);
    if (!tail.empty()) {
      summary.push_back("TLC output (tail):");
      for (auto it = tail.rbegin(); it != tail.rend(); ++it) summary.push_back("  " + std::string(*it));
    }
  }
  if (summary.empty()) return "no counterexample details captured; inspect the generated .tla/.cfg";
  std::string text;
  for (size_t i = 0; i < summary.size(); ++i) {
    if (i) text += '\n';
    text += summary[i];
  }
  return text;
}

}  // namespace trovlet
