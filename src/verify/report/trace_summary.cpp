#include "verify/report/trace_summary.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "emit/tla/tla_text.h"
#include "support/text_lines.h"
#include "support/white_space.h"
#include "verify/read/tlc_coverage.h"
#include "verify/read/tlc_trace.h"
#include "verify/read/tlc_verdict.h"

namespace trovlet {

namespace {

bool has_text(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The most lines of the last state a summary shows, and the most bytes of
// each: a state of many variables, or one long value, stays readable.
constexpr size_t kLastStateLines = 100;
constexpr size_t kLastStateLineBytes = 400;
// The most lines of what the step that closes a loop changes.
constexpr size_t kLoopBackLines = 20;

bool is_trace_header(std::string_view trimmed) { return trace_header(trimmed) != TraceHeader::None; }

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

// A state of the trace: the lines from its header up to the blank line or
// the header that ends it.
struct StateLines {
  size_t header = 0;
  size_t end = 0;
};

// The states of TLC's trace and, for a lasso, the line that ends it and the
// state the run goes on from for ever: the last, where it stays there, or
// the one it goes back to (the last of that number).
struct TraceStates {
  std::vector<StateLines> states;
  std::optional<size_t> lasso_end;
  std::optional<size_t> loop_from;
};

TraceStates trace_states(const std::vector<std::string_view>& lines, const std::vector<std::string_view>& trimmed) {
  // TLC prints a blank line after each state; a lasso's end line has no
  // values, and what follows it is TLC's closing statistics.
  TraceStates trace;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TraceHeader kind = trace_header(trimmed[i]);
    if (kind == TraceHeader::None) continue;
    if (kind != TraceHeader::State) {
      trace.lasso_end = i;
      continue;
    }
    size_t end = i + 1;
    while (end < lines.size() && !trimmed[end].empty() && !is_trace_header(trimmed[end])) ++end;
    trace.states.push_back({i, end});
    trace.lasso_end.reset();
    i = end - 1;
  }
  if (trace.states.empty() || !trace.lasso_end) return trace;
  if (trace_header(trimmed[*trace.lasso_end]) == TraceHeader::Stuttering) {
    trace.loop_from = trace.states.size() - 1;
  } else {
    for (size_t s = trace.states.size(); s-- > 0;)
      if (state_number(trimmed[trace.states[s].header]) == state_number(trimmed[*trace.lasso_end])) {
        trace.loop_from = s;
        break;
      }
    // A step back to a state the trace does not show: no loop to show.
    if (!trace.loop_from) trace.lasso_end.reset();
  }
  return trace;
}

// One assignment of a state: its lines, from the one that begins it (a
// conjunct "x = 1", or a lone "x = 1") to the last of its value, and the
// variable.
struct Assignment {
  std::string_view variable;
  size_t from = 0;
  size_t to = 0;
  std::string text;  // its lines trimmed and joined, to compare
};

std::vector<Assignment> assignments(const StateLines& state, const std::vector<std::string_view>& trimmed) {
  std::vector<Assignment> found;
  for (size_t i = state.header + 1; i < state.end; ++i) {
    if (found.empty() || trimmed[i].starts_with("/\\")) {
      std::string_view name = trimmed[i].starts_with("/\\") ? trim_white_space(trimmed[i].substr(2)) : trimmed[i];
      size_t end = 0;
      while (end < name.size() && tla_text::is_ident_char(name[end])) ++end;
      found.push_back({name.substr(0, end), i, i + 1, std::string(trimmed[i])});
      continue;
    }
    found.back().to = i + 1;
    found.back().text += ' ';
    found.back().text += trimmed[i];
  }
  return found;
}

// The assignments of `state` that the step into it changed from `before`:
// a variable that `before` does not show, or shows with another value.
std::vector<Assignment> changed(const StateLines& before, const StateLines& state,
                                const std::vector<std::string_view>& trimmed) {
  const std::vector<Assignment> old = assignments(before, trimmed);
  std::vector<Assignment> changes;
  for (Assignment& now : assignments(state, trimmed))
    if (std::none_of(old.begin(), old.end(), [&](const Assignment& was) {
          return was.variable == now.variable && was.text == now.text;
        }))
      changes.push_back(std::move(now));
  return changes;
}

// What the summary shows of TLC's trace after the first lines of its steps.
struct TraceEnd {
  // The state the first lines end inside of, where a later part would show
  // it: shown whole there instead, after the steps before it.
  std::optional<size_t> completed;
  std::vector<std::string> completed_lines;
  // The last state that holds values, whole, where no lasso follows: the
  // state that breaks the rule. Empty when the first steps show it whole.
  std::vector<std::string> last_state;
  // A lasso: what the run does for ever; then each state of its loop not
  // shown above, the first whole and each later one by the values its step
  // changed; then TLC's line that ends the loop and, where the run goes
  // back, what that step changes.
  std::vector<std::string> loop;
  // The states shown nowhere in the summary.
  size_t states_left_out = 0;
  // The state the first steps end inside of ("State 1"), and its lines
  // after them, when no other part shows it.
  std::string_view cut_state;
  size_t cut_lines = 0;
};

// Makes the TraceEnd of a trace, given which of its lines the first steps
// show.
class TraceEndMaker {
 public:
  // `folded`: the lines of values the first steps show only the first line
  // of, marked there as cut.
  TraceEndMaker(const std::vector<std::string_view>& lines, const std::vector<std::string_view>& trimmed,
                std::vector<bool>& in_first_steps, std::vector<bool>& folded)
      : lines_(lines),
        trimmed_(trimmed),
        in_first_steps_(in_first_steps),
        folded_(folded),
        trace_(trace_states(lines, trimmed)) {}

  TraceEnd make() {
    if (trace_.states.empty()) return {};
    const std::vector<StateLines>& states = trace_.states;
    const size_t last = states.size() - 1;
    TraceEnd end;
    complete_cut_state(end);
    std::vector<bool> shown(states.size(), false);
    for (size_t s = 0; s < states.size(); ++s) shown[s] = end.completed == s || shown_whole(states[s]);
    if (!trace_.lasso_end) {
      if (!shown[last]) show(states[last], kLastStateLines, end.last_state);
      shown[last] = true;
    } else {
      end.loop = loop_lines(shown);
    }
    count_left_out(shown, end);
    return end;
  }

 private:
  // At most `count` lines of `state` into `into`, and a line that counts
  // the rest.
  void show(const StateLines& state, size_t count, std::vector<std::string>& into) const {
    count = std::min(count, state.end - state.header);
    for (size_t i = state.header; i < state.header + count; ++i) into.push_back(state_line(lines_[i]));
    const size_t more = state.end - state.header - count;
    if (more) into.push_back(fmt::format("  ... {} more line{} of this state", more, more == 1 ? "" : "s"));
  }

  bool shown_whole(const StateLines& state) const {
    for (size_t i = state.header; i < state.end; ++i)
      if (!in_first_steps_[i] || folded_[i]) return false;
    return true;
  }

  // The last line of the first steps.
  std::optional<size_t> first_steps_end() const {
    std::optional<size_t> at;
    for (size_t i = 0; i < lines_.size(); ++i)
      if (in_first_steps_[i]) at = i;
    return at;
  }

  // The first lines may end inside a state a later part shows: that state
  // is shown there once, whole, after the steps before it.
  void complete_cut_state(TraceEnd& end) {
    const std::vector<StateLines>& states = trace_.states;
    const size_t last = states.size() - 1;
    const auto shown_later = [&](size_t s) { return trace_.loop_from ? s >= *trace_.loop_from : s == last; };
    const std::optional<size_t> last_shown = first_steps_end();
    for (size_t s = 0; s < states.size(); ++s) {
      if (!last_shown || states[s].header > *last_shown || states[s].end <= *last_shown) continue;
      if (!shown_later(s) || shown_whole(states[s])) break;
      for (size_t i = states[s].header; i < states[s].end; ++i) in_first_steps_[i] = folded_[i] = false;
      end.completed = s;
      show(states[s], kLastStateLines, end.completed_lines);
      break;
    }
  }

  bool stays() const { return trace_header(trimmed_[*trace_.lasso_end]) == TraceHeader::Stuttering; }

  // A lasso: what the run does for ever, the states of its loop not shown
  // above, and the step back; each state shown marked in `shown`.
  std::vector<std::string> loop_lines(std::vector<bool>& shown) const {
    std::vector<std::string> loop{loop_heading()};
    const std::vector<std::string> back = step_back();
    const size_t budget = kLastStateLines > back.size() ? kLastStateLines - back.size() : 0;
    loop_states(budget, shown, loop);
    loop.insert(loop.end(), back.begin(), back.end());
    return loop;
  }

  std::string loop_heading() const {
    const std::string_view last_number = state_number(trimmed_[trace_.states.back().header]);
    if (stays()) return fmt::format("counterexample (loop): the run stays in State {} for ever", last_number);
    // TLC's line names the step that closes the loop beside the state it
    // goes back to, and that state's own line the step that first reached
    // it: the words say which is which.
    std::string step(tlc_step_action(trimmed_[*trace_.lasso_end]));
    step = step.empty() ? "a step" : "step " + step;
    return fmt::format("counterexample (loop): from State {}, {} goes back to State {}, and the run repeats from "
                       "there for ever",
                       last_number, step, state_number(trimmed_[*trace_.lasso_end]));
  }

  // The step back, and what it changes: always shown, within a bound of
  // its own.
  std::vector<std::string> step_back() const {
    std::vector<std::string> back{state_line(lines_[*trace_.lasso_end])};
    if (stays()) return back;
    const std::vector<Assignment> changes = changed(trace_.states.back(), trace_.states[*trace_.loop_from], trimmed_);
    size_t count = 0;
    for (const Assignment& change : changes)
      for (size_t i = change.from; i < change.to; ++i)
        if (++count <= kLoopBackLines) back.push_back(state_line(lines_[i]));
    if (count > kLoopBackLines)
      back.push_back(fmt::format("  ... {} more line{} of what it changes", count - kLoopBackLines,
                                 count - kLoopBackLines == 1 ? "" : "s"));
    return back;
  }

  // The states of the loop not shown above: the first whole, whatever
  // `budget`, then within what it leaves each later one by its step and the
  // assignments that step changed; those past the budget counted in a line
  // of their own.
  void loop_states(size_t budget, std::vector<bool>& shown, std::vector<std::string>& loop) const {
    const std::vector<StateLines>& states = trace_.states;
    const size_t from = *trace_.loop_from;
    const size_t last = states.size() - 1;
    size_t used = 0;
    if (!shown[from]) {
      const size_t before = loop.size();
      show(states[from], states[from].end - states[from].header, loop);
      used += loop.size() - before;
      shown[from] = true;
    }
    size_t loop_left_out = 0;
    for (size_t s = from + 1; s <= last; ++s) {
      if (shown[s]) continue;
      std::vector<std::string> step{state_line(lines_[states[s].header])};
      for (const Assignment& change : changed(states[s - 1], states[s], trimmed_))
        for (size_t i = change.from; i < change.to; ++i) step.push_back(state_line(lines_[i]));
      if (loop_left_out || used + step.size() > budget) {
        ++loop_left_out;
        shown[s] = true;  // counted here, not above
        continue;
      }
      used += step.size();
      loop.insert(loop.end(), step.begin(), step.end());
      shown[s] = true;
    }
    if (loop_left_out)
      loop.push_back(
          fmt::format("  \u2026 {} state{} of the loop left out", loop_left_out, loop_left_out == 1 ? "" : "s"));
  }

  // Left out: every state no part shows, and the rest of the state the
  // first steps end in unless a later part shows it.
  void count_left_out(const std::vector<bool>& shown, TraceEnd& end) const {
    const std::vector<StateLines>& states = trace_.states;
    const std::optional<size_t> first_end = first_steps_end();
    for (size_t s = 0; s < states.size(); ++s) {
      if (shown[s]) continue;
      if (!first_end || states[s].header > *first_end) {
        ++end.states_left_out;
      } else if (states[s].end > *first_end + 1) {
        end.cut_state = trimmed_[states[s].header].substr(0, trimmed_[states[s].header].find(':'));
        end.cut_lines = states[s].end - *first_end - 1;
      }
    }
  }

  const std::vector<std::string_view>& lines_;
  const std::vector<std::string_view>& trimmed_;
  std::vector<bool>& in_first_steps_;
  std::vector<bool>& folded_;
  const TraceStates trace_;
};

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

// A value whose brackets and string literals all close on its line.
bool whole_value(std::string_view value) {
  int depth = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') {
      i = tla_text::string_end(value, i);
      if (i >= value.size()) return false;
      continue;
    }
    if (c == '(' || c == '[' || c == '{' || (c == '<' && value.substr(i).starts_with("<<"))) ++depth;
    if (c == ')' || c == ']' || c == '}' || (c == '>' && value.substr(i).starts_with(">>"))) --depth;
    if (c == '<' || c == '>') i += value.substr(i).starts_with("<<") || value.substr(i).starts_with(">>");
  }
  return depth == 0;
}

// The variable and the value of a trace line "/\ x = v" or "x = v" whose
// value is whole on it.
std::optional<std::pair<std::string_view, std::string_view>> line_assignment(std::string_view trimmed) {
  if (trimmed.starts_with("/\\")) trimmed = trim_white_space(trimmed.substr(2));
  const size_t equals = trimmed.find(" = ");
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = trimmed.substr(0, equals);
  if (name.empty() || !std::all_of(name.begin(), name.end(), tla_text::is_ident_char)) return std::nullopt;
  const std::string_view value = trim_white_space(trimmed.substr(equals + 3));
  if (value.empty() || !whole_value(value)) return std::nullopt;
  return std::pair(name, value);
}

// Which rows a made flag's value says are made: one TRUE or FALSE, or one
// of each row of a tuple; none where it is neither.
std::optional<std::vector<bool>> made_rows(std::string_view value) {
  if (value == "TRUE" || value == "FALSE") return std::vector<bool>{value == "TRUE"};
  if (!value.starts_with("<<") || !value.ends_with(">>")) return std::nullopt;
  std::vector<bool> made;
  for (std::string_view part : tla_value_parts(value.substr(2, value.size() - 4), ",")) {
    if (part != "TRUE" && part != "FALSE") return std::nullopt;
    made.push_back(part == "TRUE");
  }
  return made;
}

// The trace with each column of a row not made shown as such: a column of
// one row whose row is not made is left out (its made flag shows FALSE), and
// in a tuple of rows, the value of a row not made reads "not made"; a
// column of no made row is left out. Values over several lines stay as TLC
// printed them.
std::string with_rows_not_made(std::string_view output, const std::vector<TlaRowVariables>& rows) {
  if (rows.empty()) return std::string(output);
  std::map<std::string_view, size_t> row_of;
  for (size_t r = 0; r < rows.size(); ++r)
    for (const std::string& column : rows[r].columns) row_of.emplace(column, r);
  const std::vector<std::string_view> lines = split_lines(output);
  std::string text;
  text.reserve(output.size());
  for (size_t i = 0; i < lines.size();) {
    // A state: its header, then its lines up to a blank line or a header.
    size_t end = i + 1;
    if (trace_header(trim_white_space(lines[i])) == TraceHeader::State)
      while (end < lines.size() && !trim_white_space(lines[end]).empty() &&
             !is_trace_header(trim_white_space(lines[end])))
        ++end;
    std::vector<std::optional<std::vector<bool>>> made(rows.size());
    for (size_t at = i + 1; at < end; ++at)
      if (const auto found = line_assignment(trim_white_space(lines[at])))
        for (size_t r = 0; r < rows.size(); ++r)
          if (found->first == rows[r].made) made[r] = made_rows(found->second);
    for (size_t at = i; at < end; ++at) {
      const std::string_view line = lines[at];
      const std::optional<std::pair<std::string_view, std::string_view>> found =
          at == i ? std::nullopt : line_assignment(trim_white_space(line));
      const auto row = found ? row_of.find(found->first) : row_of.end();
      if (row == row_of.end() || !made[row->second]) {
        text.append(line);
        text += '\n';
        continue;
      }
      const std::vector<bool>& rows_made = *made[row->second];
      if (std::none_of(rows_made.begin(), rows_made.end(), [](bool each) { return each; })) continue;
      const std::string_view value = found->second;
      std::vector<std::string_view> parts;
      if (value.starts_with("<<") && value.ends_with(">>")) parts = tla_value_parts(value.substr(2, value.size() - 4), ",");
      if (rows_made.size() == 1 || parts.size() != rows_made.size()) {
        text.append(line);
        text += '\n';
        continue;
      }
      std::vector<std::string_view> shown;
      for (size_t r = 0; r < parts.size(); ++r) shown.push_back(rows_made[r] ? parts[r] : "not made");
      text.append(line.substr(0, static_cast<size_t>(value.data() - line.data())));
      text += fmt::format("<<{}>>", fmt::join(shown, ", "));
      text += '\n';
    }
    i = end;
  }
  // Each line got a line feed: the last had none.
  if (!text.empty()) text.pop_back();
  return text;
}

// "3" of "State 3: ..." or of "Back to state 3: ...", as a number.
std::optional<size_t> state_index(std::string_view trimmed) {
  const std::string_view digits = state_number(trimmed);
  size_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// The trace of a replay as a run of the model: without the variables the
// replay adds (`hidden`), and without the steps that change nothing else,
// the states numbered again in order; a loop of such steps alone is the
// run staying where it is. The text as it is where nothing is hidden.
std::string without_replay_steps(std::string_view output, const std::vector<std::string>& hidden) {
  if (hidden.empty()) return std::string(output);
  const std::vector<std::string_view> lines = split_lines(output);
  std::vector<std::string_view> trimmed;
  for (std::string_view line : lines) trimmed.push_back(trim_white_space(line));
  std::string text;
  const auto add = [&](std::string_view line) {
    text.append(line);
    text += '\n';
  };
  // Each state of the trace by TLC's number, and the number it is shown
  // under: that of the state before it where its step changed nothing.
  std::map<size_t, size_t> shown_as;
  std::optional<std::vector<std::string>> previous;
  size_t count = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TraceHeader kind = trace_header(trimmed[i]);
    const std::optional<size_t> number = kind == TraceHeader::None ? std::nullopt : state_index(trimmed[i]);
    const std::string_view rest = trimmed[i].substr(std::min(trimmed[i].find(':'), trimmed[i].size()));
    if (kind == TraceHeader::State && number) {
      size_t end = i + 1;
      while (end < lines.size() && !trimmed[end].empty() && !is_trace_header(trimmed[end])) ++end;
      std::vector<std::string> values;
      std::vector<std::string_view> kept;
      for (const Assignment& assignment : assignments({i, end}, trimmed)) {
        if (std::find(hidden.begin(), hidden.end(), assignment.variable) != hidden.end()) continue;
        values.push_back(assignment.text);
        for (size_t at = assignment.from; at < assignment.to; ++at) kept.push_back(lines[at]);
      }
      if (previous && values == *previous) {
        shown_as[*number] = count;
        // The blank line after it goes too.
        i = end < lines.size() && trimmed[end].empty() ? end : end - 1;
        continue;
      }
      shown_as[*number] = ++count;
      add(fmt::format("State {}{}", count, rest));
      for (std::string_view line : kept) add(line);
      previous = std::move(values);
      i = end - 1;
      continue;
    }
    if (kind == TraceHeader::Stuttering) {
      add(fmt::format("State {}: Stuttering", count + 1));
      continue;
    }
    if (kind == TraceHeader::BackTo && number && shown_as.count(*number)) {
      const size_t back = shown_as.at(*number);
      add(back == count ? fmt::format("State {}: Stuttering", count + 1) : fmt::format("Back to state {}{}", back, rest));
      continue;
    }
    add(lines[i]);
  }
  // Each line got a line feed: the last had none.
  if (!text.empty()) text.pop_back();
  return text;
}

// A line of a state's values that begins one: "/\ x = v" or "x = v".
bool assigns(std::string_view trimmed) {
  if (trimmed.starts_with("/\\")) trimmed = trim_white_space(trimmed.substr(2));
  size_t end = 0;
  while (end < trimmed.size() && tla_text::is_ident_char(trimmed[end])) ++end;
  return end > 0 && trimmed.substr(end).starts_with(" = ");
}

// TLC prints a state that breaks an invariant from the start under its
// violation line alone ("Error: Invariant X is violated by the initial
// state:", then the values): the same state as "State 1: <Initial
// predicate>" heads it in a trace, so that it is read as one.
std::string with_first_state_headed(std::string_view output) {
  const std::vector<std::string_view> lines = split_lines(output);
  std::string text;
  text.reserve(output.size() + 32);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text.append(lines[i]);
    const std::string_view trimmed = trim_white_space(lines[i]);
    if (tlc_violation_line(trimmed) && trimmed.ends_with("by the initial state:") && i + 1 < lines.size() &&
        assigns(trim_white_space(lines[i + 1])))
      text += "\nState 1: <Initial predicate>";
  }
  return text;
}

// The headline: TLC's line that names what it found violated, an
// invariant first, then a property in either of TLC's wordings; else its
// first error line.
std::optional<std::string> headline(const std::vector<std::string_view>& trimmed) {
  const std::string_view* violated = nullptr;
  for (const std::string_view& line : trimmed) {
    const std::optional<TlcViolationLine> found = tlc_violation_line(line);
    if (!found) continue;
    if (found->kind == "Invariant") return "invariant/property: " + std::string(line);
    if (!violated) violated = &line;
  }
  if (violated) return "invariant/property: " + std::string(*violated);
  for (const std::string_view& line : trimmed)
    if (has_text(line, "Error:")) return "error: " + std::string(line);
  return std::nullopt;
}

// The most units of the first steps: a state's header, or one of its
// values.
constexpr size_t kFirstStepUnits = 12;

}  // namespace

bool is_counterexample_line(std::string_view line) {
  line = trim_white_space(line);
  if (line.starts_with("State ") || has_text(line, "/\\")) return true;
  return has_text(line, " = ") && (has_text(line, "status") || has_text(line, "Order_"));
}

std::string summarize_tlc_output(std::string_view whole, std::string_view whole_output_file,
                                 const std::vector<TlaRowVariables>& rows, const std::vector<std::string>& hidden) {
  const std::string output =
      with_rows_not_made(without_replay_steps(with_first_state_headed(without_tlc_coverage(whole)), hidden), rows);
  const std::vector<std::string_view> lines = split_lines(output);
  std::vector<std::string_view> trimmed;
  trimmed.reserve(lines.size());
  for (std::string_view line : lines) trimmed.push_back(trim_white_space(line));
  std::vector<std::string> summary;
  if (std::optional<std::string> line = headline(trimmed)) summary.push_back(std::move(*line));

  // The first steps, state by state: each header and each value, a value
  // over several lines by its first, with a mark that says how many more it
  // has (its other lines `folded`). A lasso's end line is shown once, with
  // the loop it ends. Lines in no state are TLC's own, unless the output
  // holds no state at all.
  std::vector<bool> in_first_steps(lines.size(), false), folded(lines.size(), false);
  std::vector<size_t> more_of_value(lines.size(), 0);
  size_t first_steps = 0;
  const TraceStates states = trace_states(lines, trimmed);
  for (const StateLines& state : states.states) {
    if (first_steps == kFirstStepUnits) break;
    in_first_steps[state.header] = true;
    ++first_steps;
    for (const Assignment& value : assignments(state, trimmed)) {
      if (first_steps == kFirstStepUnits) break;
      ++first_steps;
      for (size_t i = value.from; i < value.to; ++i) {
        in_first_steps[i] = true;
        folded[i] = i > value.from;
      }
      more_of_value[value.from] = value.to - value.from - 1;
    }
  }
  for (size_t i = 0; i < trimmed.size() && states.states.empty() && first_steps < kFirstStepUnits; ++i)
    if (is_counterexample_line(trimmed[i]) && trace_header(trimmed[i]) != TraceHeader::Stuttering &&
        trace_header(trimmed[i]) != TraceHeader::BackTo) {
      ++first_steps;
      in_first_steps[i] = true;
    }
  if (first_steps > 0) {
    TraceEnd end = TraceEndMaker(lines, trimmed, in_first_steps, folded).make();
    summary.push_back("counterexample (first steps):");
    for (size_t i = 0; i < trimmed.size(); ++i) {
      if (!in_first_steps[i] || folded[i]) continue;
      std::string line = "  " + std::string(trimmed[i]);
      if (const size_t more = more_of_value[i])
        line += fmt::format(" \u2026 ({} more line{} of this value)", more, more == 1 ? "" : "s");
      summary.push_back(std::move(line));
    }
    for (std::string& line : end.completed_lines) summary.push_back(std::move(line));
    if (std::optional<std::string> left_out = left_out_line(end, whole_output_file))
      summary.push_back(std::move(*left_out));
    if (!end.last_state.empty()) {
      summary.push_back("counterexample (last state):");
      for (std::string& line : end.last_state) summary.push_back(std::move(line));
    }
    for (std::string& line : end.loop) summary.push_back(std::move(line));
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
