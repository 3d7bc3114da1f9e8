/*
 * Prepares the runs of TLC: it has the model exported, reads the symmetry setting, and decides the
 * order of the runs, their parallelism and which checks a configuration keeps. The functions share
 * no state and work from their arguments, except that one reads an environment variable and
 * another may ask for the usable cores.
 */
#include "verify/plan/run_plan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <numeric>
#include <set>

#include <fmt/format.h>

#include "emit/emit_options.h"
#include "support/parallel.h"
#include "support/text_lines.h"
#include "support/utf8.h"
#include "verify/tla_files.h"

namespace trovlet {

TlaExport export_runs(const Model& model, const std::optional<std::filesystem::path>& out,
                      const std::vector<SourceFile>* sources, std::optional<double> symmetric_above) {
  TlaEmitter emitter{.include_data_axes = true, .only_cone = true, .sources = sources};
  if (symmetric_above) emitter.symmetric_above = *symmetric_above;
  return emit_tla(emitter, model, EmitOptions{}, requested_tla_module(out));
}

Result<std::optional<double>> symmetric_above_from_environment() {
  const char* setting = std::getenv("TROVLET_SYMMETRY_ABOVE");
  if (setting == nullptr || *setting == '\0') return std::optional<double>();
  const std::string_view text(setting);
  uint64_t states = 0;
  // from_chars skips no white space and takes no sign for an unsigned number, and it reports
  // overflow as an error. It stops quietly at the first other character, so `10k` reads as 10 and
  // it is the comparison with the end that rejects it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), states);
  if (error != std::errc() || end != text.data() + text.size())
    return Error(fmt::format("TROVLET_SYMMETRY_ABOVE must be a whole number of states, not `{}`", utf8_lossy(text)));
  return std::optional<double>(static_cast<double>(states));
}

size_t jobs_to_use(std::optional<uint64_t> asked) {
  constexpr uint64_t kMostJobs = 256;
  if (asked) return static_cast<size_t>(std::min(*asked, kMostJobs));
  return usable_cores();
}

unsigned tlc_workers(const TlaExport& exported, size_t jobs) {
  return exported.runs.size() == 1 && exported.large ? static_cast<unsigned>(jobs) : 1;
}

std::vector<size_t> smallest_first(const std::vector<TlaRunExport>& runs) {
  std::vector<size_t> order(runs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // A run with a looser module starts by it.
  const auto first_states = [&](size_t r) {
    return runs[r].loose ? runs[r].loose->estimated_states : runs[r].estimated_states;
  };
  // Stability keeps equal runs in export order: sizes 262144, 4, 262144, 1024, 4 give 1, 4, 3, 0,
  // 2.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return first_states(a) < first_states(b); });
  return order;
}

std::string config_checking(std::string_view cfg, const TlaRunExport& run, const std::vector<size_t>& kept) {
  std::vector<bool> keep(run.checks.size(), false);
  // Each index in `kept` must be below run.checks.size().
  for (size_t i : kept) keep[i] = true;
  std::set<std::string_view> left_out;
  for (size_t i = 0; i < run.checks.size(); ++i)
    if (!keep[i]) left_out.insert(run.checks[i].name);
  std::string text;
  const std::vector<std::string_view> lines = split_lines(cfg);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // Kept lines are written back with a newline each, so the empty piece after a final newline
    // must be dropped or the text would grow by a blank line.
    if (i + 1 == lines.size() && line.empty()) break;
    const size_t space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    // Without a space, `space` is npos and adding 1 wraps to 0, so substr stays in range. A name
    // that is no check of the run is not in the set, and its line stays.
    if ((keyword == "INVARIANT" || keyword == "PROPERTY") && left_out.count(line.substr(space + 1))) continue;
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace trovlet
