#include "cli/tlc_runner.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <initializer_list>
#include <vector>

#include <fmt/format.h>

#include "cli/tlc_coverage.h"
#include "support/ascii_case.h"
#include "support/file_io.h"
#include "support/private_directory.h"
#include "support/process.h"
#include "support/text_lines.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The most lines of the last state a summary shows, and the most bytes of
// each: a state of many variables, or one long value, stays readable.
constexpr size_t kLastStateLines = 100;
constexpr size_t kLastStateLineBytes = 400;

// "State 3: <...>", "State 4: Stuttering" or "Back to state 2: <...>".
bool is_trace_header(std::string_view trimmed) {
  if (trimmed.starts_with("Back to state ")) return true;
  return trimmed.starts_with("State ") && trimmed.size() > 6 && trimmed[6] >= '0' && trimmed[6] <= '9';
}

// The line as TLC indented it, without trailing white space, cut after
// kLastStateLineBytes bytes at a character's start.
std::string state_line(std::string_view line) {
  const std::string_view trimmed = trim_white_space(line);
  line = line.substr(0, static_cast<size_t>(trimmed.data() - line.data()) + trimmed.size());
  if (line.size() <= kLastStateLineBytes) return "  " + std::string(line);
  size_t cut = kLastStateLineBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return "  " + std::string(line.substr(0, cut)) + " ...";
}

// What the summary shows of TLC's trace after its first steps: the trace's
// last state, and what it leaves out between the two.
struct TraceEnd {
  // The last "State N:" block that holds values, up to the blank line that
  // ends it, and the lines that close the trace after it (a lasso's "Back
  // to state N:", "State N: Stuttering"). Empty when the first steps
  // already show every one of those lines.
  std::vector<std::string> last_state;
  // The states shown in neither part.
  size_t states_left_out = 0;
  // The state the first steps end inside of ("State 1"), and its lines
  // after them, when it is not the last state.
  std::string_view cut_state;
  size_t cut_lines = 0;
};

TraceEnd trace_end(const std::vector<std::string_view>& lines, const std::vector<std::string_view>& trimmed,
                   const std::vector<bool>& in_first_steps) {
  size_t last_header = lines.size();
  for (size_t i = lines.size(); i-- > 0;)
    if (is_trace_header(trimmed[i])) {
      last_header = i;
      break;
    }
  if (last_header == lines.size()) return {};
  const auto block_end = [&](size_t header) {
    size_t end = header + 1;
    while (end < lines.size() && !trimmed[end].empty() && !is_trace_header(trimmed[end])) ++end;
    return end;
  };
  size_t first = last_header;
  for (size_t i = last_header + 1; i-- > 0;)
    if (is_trace_header(trimmed[i]) && block_end(i) > i + 1) {
      first = i;
      break;
    }
  const size_t end = block_end(first);
  std::vector<size_t> closing;
  for (size_t i = end; i <= last_header; ++i)
    if (is_trace_header(trimmed[i])) closing.push_back(i);
  bool all_shown = std::all_of(closing.begin(), closing.end(), [&](size_t i) { return in_first_steps[i]; });
  for (size_t i = first; i < end; ++i) all_shown = all_shown && in_first_steps[i];
  if (all_shown) return {};

  TraceEnd trace;
  for (size_t i = first; i < std::min(end, first + kLastStateLines); ++i)
    trace.last_state.push_back(state_line(lines[i]));
  if (end - first > kLastStateLines)
    trace.last_state.push_back(fmt::format("  ... {} more lines of this state", end - first - kLastStateLines));
  // TLC closes a trace with one such line; more are not TLC's.
  for (size_t i = closing.size() > 2 ? closing.size() - 2 : 0; i < closing.size(); ++i)
    trace.last_state.push_back(state_line(lines[closing[i]]));

  // Left out: every state before the last one whose header the first steps
  // do not show, and the rest of the state they end in.
  size_t last_shown = first;
  for (size_t i = 0; i < first; ++i) {
    if (in_first_steps[i]) last_shown = i;
    else if (trimmed[i].starts_with("State ") && is_trace_header(trimmed[i])) ++trace.states_left_out;
  }
  if (last_shown < first)
    for (size_t h = last_shown + 1; h-- > 0;)
      if (is_trace_header(trimmed[h])) {
        if (block_end(h) > last_shown + 1) {
          trace.cut_state = trimmed[h].substr(0, trimmed[h].find(':'));
          trace.cut_lines = block_end(h) - last_shown - 1;
        }
        break;
      }
  return trace;
}

// "  … 2 more lines of State 1 and 17 states left out; the whole trace is
// in {file}", or nothing when the summary leaves nothing out.
std::optional<std::string> left_out_line(const TraceEnd& trace, std::string_view whole_output_file) {
  std::vector<std::string> parts;
  if (trace.cut_lines)
    parts.push_back(fmt::format("{} more line{} of {}", trace.cut_lines, trace.cut_lines == 1 ? "" : "s",
                                trace.cut_state));
  if (trace.states_left_out)
    parts.push_back(fmt::format("{} state{}", trace.states_left_out, trace.states_left_out == 1 ? "" : "s"));
  if (parts.empty()) return std::nullopt;
  std::string line = fmt::format("  \u2026 {} left out", fmt::join(parts, " and "));
  if (!whole_output_file.empty()) line += fmt::format("; the whole trace is in {}", whole_output_file);
  return line;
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

// How often TLC prints its coverage statistics while it runs: a week and a
// minute, past the longest time limit TLC may be given.
constexpr std::string_view kTlcCoverageMinutes = "10081";

// TLC unpacks its standard modules into a folder of its own under Java's
// temporary directory and leaves that folder behind after every run. Java
// reads no TMPDIR, so the run's private folder, which goes when the run
// ends, is named through the one variable every JVM reads. The JVM splits
// that variable at white space: a folder whose name has any keeps Java's
// default.
constexpr std::string_view kJavaOptions = "JAVA_TOOL_OPTIONS";

std::optional<std::string> java_temporary_folder(const std::filesystem::path& directory) {
  std::error_code ec;
  const std::string path = std::filesystem::absolute(directory, ec).native();
  if (ec || path.find_first_of(" \t\n\v\f\r\"'") != std::string::npos) return std::nullopt;
  std::string options = "-Djava.io.tmpdir=" + path;
  if (const char* own = std::getenv(std::string(kJavaOptions).c_str()); own && *own)
    options = std::string(own) + " " + options;
  return fmt::format("{}={}", kJavaOptions, options);
}

// The JVM announces the variable on standard error before TLC starts; the
// line is ours, not TLC's.
std::string_view without_java_notice(std::string_view err) {
  if (!err.starts_with(fmt::format("Picked up {}: ", kJavaOptions))) return err;
  const size_t end = err.find('\n');
  return end == std::string_view::npos ? std::string_view() : err.substr(end + 1);
}

Result<TlcRun> run_tlc_request(ProcessRequest request) {
  Result<ProcessOutput> run = run_process(request);
  if (!run) return std::move(run).error();
  const std::string_view err = without_java_notice(run->err);
  std::string raw = run->out;
  raw += err;
  return TlcRun{run->status, utf8_lossy(run->out) + utf8_lossy(err), run->timed_out, std::move(raw)};
}

ProcessRequest tlc_request(const std::string& tlc, const std::filesystem::path& directory, const std::string& config,
                           const std::string& module, std::optional<std::chrono::seconds> time_limit) {
  ProcessRequest request;
  request.program = tlc;
  // The statistics tell which actions took a step (tlc_coverage.h); TLC
  // prints them once more at the end.
  request.args = {"-config", config, module, "-coverage", std::string(kTlcCoverageMinutes)};
  request.cwd = directory;
  if (std::optional<std::string> folder = java_temporary_folder(directory)) request.env.push_back(std::move(*folder));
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
  const std::string lower = ascii_lowered(without_tlc_coverage(output));
  const bool violated = contains(lower, "violated");
  return (violated && (contains(lower, "invariant") || contains(lower, "property"))) ||
         contains(lower, "temporal properties were violated");
}

bool is_counterexample_line(std::string_view line) {
  line = trim_white_space(line);
  if (line.starts_with("State ") || contains(line, "/\\")) return true;
  return contains(line, " = ") && (contains(line, "status") || contains(line, "Order_"));
}

std::string summarize_tlc_output(std::string_view whole, std::string_view whole_output_file) {
  const std::string output = without_tlc_coverage(whole);
  const std::vector<std::string_view> lines = split_lines(output);
  std::vector<std::string_view> trimmed;
  trimmed.reserve(lines.size());
  for (std::string_view line : lines) trimmed.push_back(trim_white_space(line));
  std::vector<std::string> summary;
  auto first_with = [&](std::initializer_list<std::string_view> words) -> const std::string_view* {
    for (const std::string_view& line : trimmed)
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

  std::vector<bool> in_first_steps(lines.size(), false);
  std::vector<std::string_view> trace;
  for (size_t i = 0; i < trimmed.size() && trace.size() < 12; ++i)
    if (is_counterexample_line(trimmed[i])) {
      trace.push_back(trimmed[i]);
      in_first_steps[i] = true;
    }
  if (!trace.empty()) {
    summary.push_back("counterexample (first steps):");
    for (std::string_view line : trace) summary.push_back("  " + std::string(line));
    TraceEnd end = trace_end(lines, trimmed, in_first_steps);
    if (std::optional<std::string> left_out = left_out_line(end, whole_output_file))
      summary.push_back(std::move(*left_out));
    if (!end.last_state.empty()) {
      summary.push_back("counterexample (last state):");
      for (std::string& line : end.last_state) summary.push_back(std::move(line));
    }
  } else {
    std::vector<std::string_view> tail;
    for (auto it = trimmed.rbegin(); it != trimmed.rend() && tail.size() < 20; ++it)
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
