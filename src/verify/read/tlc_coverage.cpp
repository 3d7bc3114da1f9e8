/*
 * Finds out which actions of a model took a step while TLC explored it. A postcondition added to
 * the module and its configuration makes TLC print the names of those actions between two marker
 * lines; the output is then read back for that block, and use cases none of whose actions appear
 * in it are listed. The markers tie writer and readers together, so both sides use the same
 * constants. A separate pass removes the block, and TLC's own statistics, from the output.
 */
#include "verify/read/tlc_coverage.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text_lines.h"
#include "support/white_space.h"
#include "emit/tla/tla_free_names.h"

namespace trovlet {

namespace {

// The lines the postcondition prints, as TLC prints a string.
constexpr std::string_view kStepsStart = "\"trovlet: the actions that took a step\"";
constexpr std::string_view kStepsEnd = "\"trovlet: end of the actions that took a step\"";
constexpr std::string_view kNoSteps = "\"trovlet: TLC counted no steps\"";

// TLC's own statistics, printed with `-coverage`.
constexpr std::string_view kBlockStart = "The coverage statistics at";
constexpr std::string_view kBlockEnd = "End of statistics.";

// The strings of one line of a printed set of strings ("{ \"A\",", "\"B\" }",
// "{}"), or none when the line holds anything else.
std::optional<std::vector<std::string_view>> set_line_strings(std::string_view line) {
  // Braces, commas and blanks are skipped wherever they stand between strings, so a set printed
  // over several lines can be read line by line. `{ "A",` gives A; an unclosed quote gives none,
  // while `{}` gives an empty list, which is not a failure.
  std::vector<std::string_view> strings;
  for (size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\r') {
      ++at;
      continue;
    }
    if (c != '"') return std::nullopt;
    const size_t end = line.find('"', at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    strings.push_back(line.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return strings;
}

bool is_line(std::string_view line, std::string_view text) { return trim_white_space(line) == text; }

// A line of a block of TLC's statistics: an entry ("<Name ...>") or one of
// its indented sub-expressions.
bool in_statistics(std::string_view line) {
  return !line.empty() && (line.front() == '<' || line.front() == ' ' || line.front() == '\t');
}

}  // namespace

TlcTexts with_step_count(std::string_view module, std::string_view config) {
  // The last such line is taken as the module's end, since the new definition must go inside the
  // module. Without one, both texts come back unchanged and no postcondition is added.
  const size_t closing = module.rfind("\n====");
  if (closing == std::string_view::npos) return {std::string(module), std::string(config)};
  TlaWords words = tla_words(module);
  const std::string name = free_tla_name(words, "StepsTaken");
  const std::string tlc = free_tla_name(words, "StepsTakenTLC");
  const std::string actions = free_tla_name(words, "StepsTakenActions");
  const std::string action = free_tla_name(words, "stepsTakenAction");
  const std::string taken = free_tla_name(words, "stepsTakenBy");
  // The standard module TLC is instantiated under a name of its own, so
  // that none of its operators (Print, Any, Seq, ...) meets one of the
  // module's.
  std::string text(module.substr(0, closing + 1));
  // Doubled braces are fmt's escape for the braces of TLA+ sets. If some action has no `coverage`
  // field, the postcondition prints the no-steps line in place of the block.
  text += fmt::format(
      "\n\\* Once TLC has explored every state: the actions that took a step.\n"
      "{0} ==\n"
      "  LET {1} == INSTANCE TLC\n"
      "      {2} == {1}!TLCGet(\"spec\").actions\n"
      "  IN IF \\A {3} \\in {2} : \"coverage\" \\in DOMAIN {3}\n"
      "     THEN /\\ {1}!PrintT({5})\n"
      "          /\\ {1}!PrintT({{{3}.name : {3} \\in {{{4} \\in {2} : {4}.coverage.generated # 0}}}})\n"
      "          /\\ {1}!PrintT({6})\n"
      "     ELSE {1}!PrintT({7})\n",
      name, tlc, actions, action, taken, kStepsStart, kStepsEnd, kNoSteps);
  text += module.substr(closing + 1);
  std::string cfg(config);
  // Keeps POSTCONDITION from being joined to an unfinished last line.
  if (!cfg.empty() && !cfg.ends_with('\n')) cfg += '\n';
  cfg += fmt::format("POSTCONDITION {}\n", name);
  return {std::move(text), std::move(cfg)};
}

std::optional<TlcCoverage> last_tlc_coverage(std::string_view output) {
  const std::vector<std::string_view> lines = split_lines(output);
  std::optional<TlcCoverage> last;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A later no-steps line cancels an earlier block, so outdated actions are not reported.
    if (is_line(lines[i], kNoSteps)) last.reset();
    if (!is_line(lines[i], kStepsStart)) continue;
    TlcCoverage block;
    size_t at = i + 1;
    for (; at < lines.size() && !is_line(lines[at], kStepsEnd); ++at) {
      const std::optional<std::vector<std::string_view>> strings = set_line_strings(lines[at]);
      // A foreign line cuts the block short; the block is then dropped and `last` keeps its
      // earlier value.
      if (!strings) break;
      block.taken.insert(strings->begin(), strings->end());
    }
    if (at < lines.size() && is_line(lines[at], kStepsEnd)) last = std::move(block);
    // After a cut block, at - 1 makes the loop's ++i land on the line that cut it, which may
    // itself open a new block.
    i = at < lines.size() && is_line(lines[at], kStepsEnd) ? at : at - 1;
  }
  return last;
}

std::string without_tlc_coverage(std::string_view output) {
  const std::vector<std::string_view> lines = split_lines(output);
  std::string kept;
  kept.reserve(output.size());
  // Tested instead of kept.empty(), because a blank first line leaves `kept` empty and still needs
  // a newline before the next.
  bool first = true;
  const auto keep = [&](std::string_view line) {
    if (!first) kept += '\n';
    kept += line;
    first = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (is_line(lines[i], kNoSteps)) continue;
    const bool statistics = trim_white_space(lines[i]).starts_with(kBlockStart);
    if (!statistics && !is_line(lines[i], kStepsStart)) {
      keep(lines[i]);
      continue;
    }
    const std::string_view end = statistics ? kBlockEnd : kStepsEnd;
    size_t at = i + 1;
    while (at < lines.size() && !is_line(lines[at], end) &&
           (statistics ? in_statistics(lines[at]) : set_line_strings(lines[at]).has_value()))
      ++at;
    // The end line goes with its block; a line that cuts the block short
    // is TLC's again.
    i = at < lines.size() && is_line(lines[at], end) ? at : at - 1;
  }
  return kept;
}

std::vector<std::string> usecases_never_run(const std::vector<TlaUseCaseActions>& usecases,
                                            const TlcCoverage& coverage) {
  std::vector<std::string> never;
  for (const TlaUseCaseActions& usecase : usecases) {
    // A use case with no actions at all counts as never run, as any_of is false on an empty range.
    const bool ran = std::any_of(usecase.actions.begin(), usecase.actions.end(),
                                 [&](const std::string& action) { return coverage.taken.count(action) > 0; });
    if (!ran) never.push_back(usecase.usecase);
  }
  return never;
}

}  // namespace trovlet
