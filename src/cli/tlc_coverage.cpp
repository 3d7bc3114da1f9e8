/*
 * Reads TLC's statistics blocks or strips them from its output. Both passes split the output into
 * lines and bound a block the same way: from its start line over entries and indented lines, up to
 * the end line or the first line that is neither. Reading collects each block's actions in a map
 * and keeps the last finished one, in which usecases_never_run then looks actions up.
 */
#include "cli/tlc_coverage.h"

#include <algorithm>

#include "support/text_lines.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

constexpr std::string_view kBlockStart = "The coverage statistics at";
constexpr std::string_view kBlockEnd = "End of statistics.";

bool starts_block(std::string_view line) { return trim_white_space(line).starts_with(kBlockStart); }
bool ends_block(std::string_view line) { return trim_white_space(line) == kBlockEnd; }

// A line of a block: an entry ("<Name ...>") or one of its indented
// sub-expressions.
bool in_block(std::string_view line) {
  // An empty line is outside, so it cuts a block short.
  return !line.empty() && (line.front() == '<' || line.front() == ' ' || line.front() == '\t');
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<Name line ...>: distinct:generated" gives the name and whether the
// action generated any state; other lines give nothing. The counts are read
// as digits, so no number is too large.
void read_entry(std::string_view line, TlcCoverage& coverage) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with('<')) return;
  const size_t name_end = line.find_first_of(" >", 1);
  const size_t counts = line.rfind(">: ");
  // A name_end of 1 is an entry with an empty name. An entry without counts, such as an
  // invariant's, is dropped here too.
  if (name_end == std::string_view::npos || name_end == 1 || counts == std::string_view::npos) return;
  const std::string_view numbers = trim_white_space(line.substr(counts + 3));
  const size_t colon = numbers.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view distinct = numbers.substr(0, colon);
  const std::string_view generated = numbers.substr(colon + 1);
  if (!all_digits(distinct) || !all_digits(generated)) return;
  // The lookup adds a new name as false, so it waits until both counts are checked: a malformed
  // line adds no action, while 0:0 records one not taken.
  bool& taken = coverage.taken[std::string(line.substr(1, name_end - 1))];
  taken = taken || generated.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

std::optional<TlcCoverage> last_tlc_coverage(std::string_view output) {
  const std::vector<std::string_view> lines = split_lines(output);
  std::optional<TlcCoverage> last;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!starts_block(lines[i])) continue;
    TlcCoverage block;
    size_t at = i + 1;
    // The end line is tested first: indented, it would pass for a sub-expression.
    for (; at < lines.size() && !ends_block(lines[at]) && in_block(lines[at]); ++at) read_entry(lines[at], block);
    if (at < lines.size() && ends_block(lines[at])) last = std::move(block);
    // The line that stopped the scan is looked at next, as it may start another block.
    i = at - 1;
  }
  return last;
}

std::string without_tlc_coverage(std::string_view output) {
  const std::vector<std::string_view> lines = split_lines(output);
  std::string kept;
  kept.reserve(output.size());
  bool first = true;
  const auto keep = [&](std::string_view line) {
    // A flag, because `kept` is still empty after an empty first line, which needs its newline all
    // the same.
    if (!first) kept += '\n';
    kept += line;
    first = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!starts_block(lines[i])) {
      keep(lines[i]);
      continue;
    }
    size_t at = i + 1;
    while (at < lines.size() && !ends_block(lines[at]) && in_block(lines[at])) ++at;
    // The end line goes with its block; a line that cuts the block short
    // is TLC's again.
    i = at < lines.size() && ends_block(lines[at]) ? at : at - 1;
  }
  return kept;
}

std::vector<std::string> usecases_never_run(const std::vector<TlaUseCaseActions>& usecases,
                                            const TlcCoverage& coverage) {
  std::vector<std::string> never;
  for (const TlaUseCaseActions& usecase : usecases) {
    // A use case with no actions is listed as never run, since any_of over nothing is false.
    const bool ran = std::any_of(usecase.actions.begin(), usecase.actions.end(), [&](const std::string& action) {
      auto found = coverage.taken.find(action);
      return found != coverage.taken.end() && found->second;
    });
    if (!ran) never.push_back(usecase.usecase);
  }
  return never;
}

}  // namespace trovlet
