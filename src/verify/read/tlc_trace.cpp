/*
 * Turns the text TLC prints into states, steps and loops. tlc_trace drops the coverage statistics,
 * finds the header of state 1, then takes header and body in turn: headers give the numbers, the
 * actions and the loop, and bodies are cut by tla_value_parts into pairs of variable and value. A
 * body or number it cannot read gives up the whole trace rather than a part of it.
 * tlc_trace_actions goes another way, line by line through trace_header, and needs neither
 * readable values nor numbers in order.
 */
#include "verify/read/tlc_trace.h"

#include <algorithm>
#include <charconv>

#include "emit/tla/tla_text.h"
#include "support/text_lines.h"
#include "support/white_space.h"
#include "verify/read/tlc_coverage.h"

namespace trovlet {

namespace {

// "3" of "State 3: ..." or "Back to state 3: ...", as a number.
std::optional<size_t> header_number(std::string_view line, std::string_view head) {
  if (!line.starts_with(head)) return std::nullopt;
  const std::string_view rest = line.substr(head.size());
  size_t number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  // The digits must run right up to a colon: "State 3: <Go>" gives 3, while "State 3" gives none,
  // as does a number too large for size_t.
  if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != ':')
    return std::nullopt;
  return number;
}

// What follows the colon of a header.
std::string_view after_colon(std::string_view line) {
  // Callers pass only lines that header_number took, so the colon is there.
  const size_t colon = line.find(':');
  return trim_white_space(line.substr(colon + 1));
}

// "x = v" as the variable and its value; none where the text assigns
// nothing.
std::optional<std::pair<std::string, std::string>> assignment(std::string_view text) {
  size_t end = 0;
  if (text.empty() || !tla_text::is_ident_start(text[0])) return std::nullopt;
  while (end < text.size() && tla_text::is_ident_char(text[end])) ++end;
  const std::string_view rest = trim_white_space(text.substr(end));
  // A definition, "x == v", is no assignment. Only the sign right after the name is tested, so the
  // value may hold others.
  if (!rest.starts_with('=') || rest.starts_with("==")) return std::nullopt;
  const std::string_view value = trim_white_space(rest.substr(1));
  if (value.empty()) return std::nullopt;
  return std::pair(std::string(text.substr(0, end)), std::string(value));
}

// A state's lines, read as its assignments: "/\ x = 1" each, or one "x = 1"
// where the module has one variable; a value may go on over several lines.
std::optional<std::vector<std::pair<std::string, std::string>>> state_values(
    const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::string_view line : lines) {
    // The blank keeps the last word of one line apart from the first word of the next.
    if (!text.empty()) text += ' ';
    text += trim_white_space(line);
  }
  std::vector<std::string_view> parts;
  if (text.starts_with("/\\")) {
    parts = tla_value_parts(text, "/\\");
    if (parts.empty() || !parts.front().empty()) return std::nullopt;
    parts.erase(parts.begin());
  } else {
    parts.push_back(text);
  }
  std::vector<std::pair<std::string, std::string>> values;
  for (std::string_view part : parts) {
    std::optional<std::pair<std::string, std::string>> found = assignment(part);
    // One bad part loses the state, and with it the trace. A state without lines ends here too, as
    // its one empty part assigns nothing.
    if (!found) return std::nullopt;
    values.push_back(std::move(*found));
  }
  return values;
}

}  // namespace

TraceHeader trace_header(std::string_view trimmed) {
  if (trimmed.starts_with("Back to state ")) return TraceHeader::BackTo;
  // "State " takes six characters, so index 6 must hold the first digit of the number.
  if (!trimmed.starts_with("State ") || trimmed.size() <= 6 || trimmed[6] < '0' || trimmed[6] > '9')
    return TraceHeader::None;
  const size_t colon = trimmed.find(':');
  return colon != std::string_view::npos && trim_white_space(trimmed.substr(colon + 1)) == "Stuttering"
             ? TraceHeader::Stuttering
             : TraceHeader::State;
}

std::string_view state_number(std::string_view trimmed) {
  const size_t start = trimmed.find_first_of("0123456789");
  if (start == std::string_view::npos) return {};
  const size_t end = trimmed.find_first_not_of("0123456789", start);
  return trimmed.substr(start, (end == std::string_view::npos ? trimmed.size() : end) - start);
}

std::vector<std::string> tlc_trace_actions(std::string_view whole) {
  const std::string output = without_tlc_coverage(whole);
  std::vector<std::string> actions;
  for (std::string_view line : split_lines(output)) {
    line = trim_white_space(line);
    if (trace_header(line) != TraceHeader::State && trace_header(line) != TraceHeader::BackTo) continue;
    const size_t open = line.find(": <");
    if (open == std::string_view::npos) continue;
    // Three characters on is past the colon, the blank and the bracket. The name ends at a blank
    // or the closing bracket, so "<Skip>" gives "Skip".
    std::string_view name = line.substr(open + 3);
    name = name.substr(0, std::min(name.find(' '), name.find('>')));
    if (name == "Initial" || name.empty()) continue;
    actions.emplace_back(name);
  }
  return actions;
}

// The result is a view into the header, so it must not outlive that text.
std::string_view tlc_step_action(std::string_view header) {
  const size_t open = header.find('<');
  if (open == std::string_view::npos) return {};
  std::string_view name = header.substr(open + 1);
  size_t end = 0;
  while (end < name.size() && tla_text::is_ident_char(name[end])) ++end;
  name = name.substr(0, end);
  return name == "Initial" ? std::string_view() : name;
}

std::vector<std::string_view> tla_value_parts(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Brackets and separators inside a string literal do not count, so the scan jumps over it.
      i = tla_text::string_end(text, i);
      continue;
    }
    if (text.substr(i).starts_with("<<")) {
      ++depth;
      // Skipping the second character makes "<<<<" open two tuples, not three.
      ++i;
      continue;
    }
    if (text.substr(i).starts_with(">>")) {
      --depth;
      ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth == 0 && text.substr(i).starts_with(separator)) {
      parts.push_back(tla_text::trimmed(text.substr(from, i - from)));
      from = i + separator.size();
      // The loop adds one, so the scan resumes just past the separator. Cut at ",", the text "a,
      // <<b, c>>, d" gives "a", "<<b, c>>" and "d".
      i = from - 1;
    }
  }
  // What follows the last separator is a part even when empty, so the result holds at least one.
  parts.push_back(tla_text::trimmed(text.substr(std::min(from, text.size()))));
  return parts;
}

std::optional<TlcTrace> tlc_trace(std::string_view whole) {
  const std::string output = without_tlc_coverage(whole);
  const std::vector<std::string_view> lines = split_lines(output);
  TlcTrace trace;
  // An output without a header for state 1 runs i to the end and leaves no states, which gives
  // none below.
  size_t i = 0;
  while (i < lines.size() && header_number(trim_white_space(lines[i]), "State ") != size_t{1}) ++i;
  while (i < lines.size()) {
    const std::string_view line = trim_white_space(lines[i]);
    if (line.empty()) {
      ++i;
      continue;
    }
    if (const std::optional<size_t> back = header_number(line, "Back to state ")) {
      // TLC counts states from 1 and the trace from 0, so "Back to state 1" becomes index 0. A
      // number past the states read so far points at nothing.
      if (*back == 0 || *back > trace.states.size()) return std::nullopt;
      trace.loop_to = *back - 1;
      trace.loop_action = std::string(tlc_step_action(after_colon(line)));
      break;
    }
    const std::optional<size_t> number = header_number(line, "State ");
    // Any other line, such as the count of states found, ends the trace, and what was read before
    // it stands.
    if (!number) break;
    if (*number != trace.states.size() + 1) return std::nullopt;
    if (after_colon(line) == "Stuttering") {
      if (trace.states.empty()) return std::nullopt;
      // The stuttering line has a number but adds no state: "State 2: Stuttering" after one state
      // makes loop_to 0.
      trace.loop_to = trace.states.size() - 1;
      break;
    }
    std::vector<std::string_view> content;
    // This stops on the blank line or header without passing it, so the outer loop reads that line
    // next.
    for (++i; i < lines.size(); ++i) {
      const std::string_view next = trim_white_space(lines[i]);
      if (next.empty() || header_number(next, "State ") || header_number(next, "Back to state ")) break;
      content.push_back(lines[i]);
    }
    std::optional<std::vector<std::pair<std::string, std::string>>> values = state_values(content);
    if (!values) return std::nullopt;
    trace.states.push_back({trace.states.empty() ? std::string() : std::string(tlc_step_action(after_colon(line))),
                            std::move(*values)});
  }
  if (trace.states.empty()) return std::nullopt;
  return trace;
}

}  // namespace trovlet
