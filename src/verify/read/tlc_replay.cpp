#include "verify/read/tlc_replay.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "emit/tla/tla_text.h"
#include "support/text_lines.h"
#include "emit/tla/tla_free_names.h"

namespace trovlet {

namespace {

// The variables the module declares, from its one VARIABLES line.
std::vector<std::string> declared_variables(const std::vector<std::string_view>& lines) {
  std::vector<std::string> names;
  for (std::string_view line : lines) {
    if (!line.starts_with("VARIABLES ") && !line.starts_with("VARIABLE ")) continue;
    for (std::string_view name : tla_text::split_top(line.substr(line.find(' ') + 1), ","))
      if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

// A value as TLC printed it, shown where another module reads it: every
// value TLC prints is a TLA+ expression, but for the two operators of its
// standard module TLC, which the replay defines itself.
bool uses_tlc_operators(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"') {
      i = tla_text::string_end(value, i);
      continue;
    }
    if (value.substr(i).starts_with(":>") || value.substr(i).starts_with("@@")) return true;
  }
  return false;
}

// The definitions of the module, each by its name: the lines from the one
// that defines it ("Name ==" or "Name(...) ==" at the start of a line) up to
// the next line that starts with something else than a blank.
std::map<std::string_view, std::string, std::less<>> definitions(const std::vector<std::string_view>& lines) {
  std::map<std::string_view, std::string, std::less<>> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    size_t end = 0;
    while (end < line.size() && tla_text::is_ident_char(line[end])) ++end;
    if (end == 0) continue;
    const std::string_view rest = line.substr(end);
    const size_t defines_at = rest.find("==");
    if (defines_at == std::string_view::npos) continue;
    const std::string_view head = tla_text::trimmed(rest.substr(0, defines_at));
    if (!head.empty() && !head.starts_with('(')) continue;
    std::string body(rest.substr(defines_at + 2));
    for (size_t j = i + 1; j < lines.size() && (lines[j].empty() || lines[j][0] == ' '); ++j) {
      body += '\n';
      body += lines[j];
    }
    found.emplace(line.substr(0, end), std::move(body));
  }
  return found;
}

// The variables the checks of `config` read, through the definitions they
// use; none where a check is not defined in the module.
std::optional<tla_text::Names> variables_read(const std::map<std::string_view, std::string, std::less<>>& defined,
                                              std::string_view config, const std::vector<std::string>& variables) {
  const tla_text::Names all(variables.begin(), variables.end());
  tla_text::Names read;
  std::vector<std::string> pending;
  std::set<std::string, std::less<>> seen;
  for (std::string_view line : split_lines(config)) {
    for (std::string_view keyword : {"INVARIANT ", "PROPERTY "})
      if (line.starts_with(keyword) && line.substr(keyword.size()) != "TypeOK")
        pending.emplace_back(tla_text::trimmed(line.substr(keyword.size())));
  }
  if (pending.empty()) return std::nullopt;
  for (const std::string& check : pending)
    if (!defined.count(check)) return std::nullopt;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (!seen.insert(name).second) continue;
    const auto body = defined.find(name);
    if (body == defined.end()) continue;
    for (const std::string& word : tla_words(body->second)) {
      if (all.count(word)) read.insert(word);
      else if (defined.count(word)) pending.push_back(word);
    }
  }
  return read;
}

// The actions Next is the disjunction of, each a name on a line of its own
// ("  \/ Close"); none where it is anything else.
std::optional<std::vector<std::string>> next_actions(const std::map<std::string_view, std::string, std::less<>>& defined) {
  const auto next = defined.find("Next");
  if (next == defined.end()) return std::nullopt;
  std::vector<std::string> actions;
  for (std::string_view line : split_lines(next->second)) {
    line = tla_text::trimmed(line);
    if (line.empty()) continue;
    if (!line.starts_with("\\/")) return std::nullopt;
    const std::string_view name = tla_text::trimmed(line.substr(2));
    if (name.empty() || !std::all_of(name.begin(), name.end(), tla_text::is_ident_char) || !defined.count(name))
      return std::nullopt;
    actions.emplace_back(name);
  }
  if (actions.empty()) return std::nullopt;
  return actions;
}

// `text` with every whole name of `renamed` outside string literals
// written as its new name.
std::string with_names(std::string_view text, const std::map<std::string, std::string, std::less<>>& renamed) {
  return tla_text::rewritten_outside_strings(text, [&](std::string_view all, size_t i, std::string& out) -> size_t {
    if (!tla_text::is_ident_char(all[i])) return 0;
    size_t end = i;
    while (end < all.size() && tla_text::is_ident_char(all[end])) ++end;
    const std::string_view word = all.substr(i, end - i);
    const auto found = renamed.find(word);
    out.append(found == renamed.end() ? word : std::string_view(found->second));
    return end - i;
  });
}

// The values of the variables the replay holds to the trace: each variable
// the trace shows (all of them, or those the checks read), in the module's
// order, with its value in every state, and whether a value uses TLC's own
// operators. None where a variable is missing from some state but not all.
struct HeldValues {
  std::vector<std::string> kept;
  std::vector<std::vector<std::string_view>> tables;
  bool tlc_operators = false;
};

std::optional<HeldValues> held_values(const std::vector<std::string>& declared, const tla_text::Names& read,
                                      const TlcTrace& trace, ReplayHold hold) {
  HeldValues held;
  for (const std::string& variable : declared) {
    if (hold == ReplayHold::Read && !read.count(variable)) continue;
    std::vector<std::string_view> values;
    for (const TlcTraceState& state : trace.states) {
      const auto found = std::find_if(state.values.begin(), state.values.end(),
                                      [&](const auto& value) { return value.first == variable; });
      if (found == state.values.end()) break;
      values.push_back(found->second);
      held.tlc_operators = held.tlc_operators || uses_tlc_operators(found->second);
    }
    if (values.empty()) continue;
    if (values.size() != trace.states.size()) return std::nullopt;
    held.kept.push_back(variable);
    held.tables.push_back(std::move(values));
  }
  return held;
}

// The names the replay defines, none of them a word of the module or of
// the trace's values.
struct ReplayNames {
  // Each action of the model keeps its name in the replay, so that TLC's
  // trace names the steps as the model's module does: the model's action
  // is renamed, and the name is its step that follows the trace.
  std::map<std::string, std::string, std::less<>> renamed;
  std::string pos, to, follows, init, next, spec;
  std::vector<std::string> tables;  // one per variable held
  // The replay's own :> and @@, their parameters and bound variable, where
  // a value uses TLC's operators.
  std::vector<std::string> operators;
  // Of a trace of rows alike: per entity, the row each of its model values
  // stands for in a state, as a tuple.
  std::vector<std::string> rows;
};

ReplayNames replay_names(std::string_view own_module, const TlcTrace& trace, const std::vector<std::string>& actions,
                         const HeldValues& held, const std::vector<TlaRowValues>& alike) {
  TlaWords words = tla_words(own_module);
  for (const TlcTraceState& state : trace.states)
    for (const auto& [variable, value] : state.values) words.merge(tla_words(value));
  ReplayNames names;
  for (const std::string& action : actions) names.renamed.emplace(action, free_tla_name(words, action + "_model"));
  names.pos = free_tla_name(words, "replay_pos");
  names.to = free_tla_name(words, "ReplayTo");
  names.follows = free_tla_name(words, "ReplayFollows");
  names.init = free_tla_name(words, "ReplayInit");
  names.next = free_tla_name(words, "ReplayNext");
  names.spec = free_tla_name(words, "ReplaySpec");
  for (const std::string& variable : held.kept) names.tables.push_back(free_tla_name(words, "Replay_" + variable));
  if (held.tlc_operators)
    for (std::string_view base : {"replay_d", "replay_e", "replay_f", "replay_g", "replay_x"})
      names.operators.push_back(free_tla_name(words, base));
  for (size_t e = 0; e < alike.size(); ++e) names.rows.push_back(free_tla_name(words, "replay_rows"));
  return names;
}

// Every order of the numbers 1 to `count`, each a tuple: the rows the model
// values of one entity may stand for.
std::string row_orders(size_t count) {
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i + 1;
  std::vector<std::string> tuples;
  do tuples.push_back(fmt::format("<<{}>>", fmt::join(order, ", ")));
  while (std::next_permutation(order.begin(), order.end()));
  return fmt::format("{{{}}}", fmt::join(tuples, ", "));
}

// How a state of a trace of rows alike is held: the model values as the
// parameters of each table, the rows they stand for as its arguments, and
// the choice of those rows.
struct RowsHeld {
  std::string parameters;  // "(Job_row_1, Job_row_2)"
  std::string arguments;   // "(replay_rows[1], replay_rows[2])"
  std::string choice;      // "\E replay_rows \in {<<1, 2>>, <<2, 1>>}:"
};

RowsHeld rows_held(const std::vector<TlaRowValues>& alike, const ReplayNames& names) {
  RowsHeld held;
  if (alike.empty()) return held;
  std::vector<std::string> parameters, arguments, choices;
  for (size_t e = 0; e < alike.size(); ++e) {
    for (size_t row = 0; row < alike[e].values.size(); ++row) {
      parameters.push_back(alike[e].values[row]);
      arguments.push_back(fmt::format("{}[{}]", names.rows[e], row + 1));
    }
    choices.push_back(fmt::format("{} \\in {}", names.rows[e], row_orders(alike[e].values.size())));
  }
  held.parameters = fmt::format("({})", fmt::join(parameters, ", "));
  held.arguments = fmt::format("({})", fmt::join(arguments, ", "));
  held.choice = fmt::format("\\E {}:", fmt::join(choices, ", "));
  return held;
}

// The replay's own definitions, after the module's: TLC's operators where a
// value uses them, the place in the trace, the trace's values, and Init,
// the actions, Next and Spec that follow it.
std::string replay_definitions(const TlcTrace& trace, const std::vector<std::string>& actions, const HeldValues& held,
                               const ReplayNames& names, bool fair, const RowsHeld& rows) {
  std::string text;
  if (held.tlc_operators) {
    const std::vector<std::string>& o = names.operators;
    text += fmt::format("{0} :> {1} == [{2} \\in {{{0}}} |-> {1}]\n", o[0], o[1], o[4]);
    text += fmt::format(
        "{0} @@ {1} == [{2} \\in (DOMAIN {0}) \\cup (DOMAIN {1}) |-> IF {2} \\in DOMAIN {0} THEN {0}[{2}] ELSE {1}[{2}]]\n",
        o[2], o[3], o[4]);
  }
  const std::vector<std::string>& kept = held.kept;
  text += fmt::format("VARIABLE {}\n", names.pos);
  const size_t states = trace.states.size();
  std::vector<size_t> after;
  for (size_t p = 1; p < states; ++p) after.push_back(p + 1);
  after.push_back(trace.loop_to ? *trace.loop_to + 1 : states);
  text += fmt::format("{} == <<{}>>\n", names.to, fmt::join(after, ", "));
  for (size_t v = 0; v < kept.size(); ++v) {
    text += fmt::format("{}{} == <<\n", names.tables[v], rows.parameters);
    for (size_t p = 0; p < states; ++p) text += fmt::format("  {}{}\n", held.tables[v][p], p + 1 < states ? "," : "");
    text += ">>\n";
  }
  // Where rows are alike, the values of one state are held under one
  // choice of the rows their model values stand for.
  const std::string indent = rows.choice.empty() ? "" : "     ";
  text += fmt::format("{} ==\n  /\\ {} = 1\n", names.init, names.pos);
  if (!rows.choice.empty()) text += fmt::format("  /\\ {}\n", rows.choice);
  for (size_t v = 0; v < kept.size(); ++v)
    text += fmt::format("{}  /\\ {} = {}{}[1]\n", indent, kept[v], names.tables[v], rows.arguments);
  text += fmt::format("  /\\ Init\n");
  text += fmt::format("{} ==\n  \\/ /\\ {}' = {}\n     /\\ UNCHANGED <<{}>>\n", names.follows, names.pos, names.pos,
                      fmt::join(kept, ", "));
  text += fmt::format("  \\/ /\\ {}' = {}[{}]\n", names.pos, names.to, names.pos);
  if (!rows.choice.empty()) text += fmt::format("     /\\ {}\n", rows.choice);
  for (size_t v = 0; v < kept.size(); ++v)
    text += fmt::format("{}     /\\ {}' = {}{}[{}']\n", indent, kept[v], names.tables[v], rows.arguments, names.pos);
  for (const std::string& action : actions)
    text += fmt::format("{} == {} /\\ {}\n", action, names.renamed.at(action), names.follows);
  text += fmt::format("{} ==\n", names.next);
  for (const std::string& action : actions) text += fmt::format("  \\/ {}\n", action);
  text += fmt::format("{} == {} /\\ [][{}]_<<vars, {}>>{}\n", names.spec, names.init, names.next, names.pos,
                      fair ? " /\\ Fairness" : "");
  return text;
}

// The own configuration with the replay's Spec as its SPECIFICATION, blank
// lines left out; none where it names no Spec.
std::optional<std::string> replay_config(std::string_view own_config, const std::string& spec) {
  std::string config;
  for (std::string_view line : split_lines(own_config)) {
    if (line.empty()) continue;
    config += line == "SPECIFICATION Spec" ? "SPECIFICATION " + spec : std::string(line);
    config += '\n';
  }
  if (config.find("SPECIFICATION " + spec + "\n") == std::string::npos) return std::nullopt;
  return config;
}

}  // namespace

std::optional<TlcReplay> replay_texts(std::string_view name, std::string_view own_module, std::string_view own_config,
                                      const TlcTrace& trace, ReplayHold hold, const std::vector<TlaRowValues>& alike) {
  const size_t closing = own_module.rfind("\n====");
  const size_t header_end = own_module.find('\n');
  if (closing == std::string_view::npos || header_end == std::string_view::npos ||
      !own_module.starts_with("---- MODULE ") || trace.states.empty())
    return std::nullopt;
  const std::vector<std::string_view> lines = split_lines(own_module);
  const std::map<std::string_view, std::string, std::less<>> defined = definitions(lines);
  if (!defined.count("Init") || !defined.count("vars")) return std::nullopt;
  const std::optional<std::vector<std::string>> actions = next_actions(defined);
  if (!actions) return std::nullopt;
  const bool fair = defined.count("Fairness") > 0;

  const std::vector<std::string> declared = declared_variables(lines);
  const std::optional<tla_text::Names> read = variables_read(defined, own_config, declared);
  if (!read) return std::nullopt;
  std::optional<HeldValues> held = held_values(declared, *read, trace, hold);
  if (!held || held->kept.empty()) return std::nullopt;
  if (held->tlc_operators &&
      (own_module.find(":>") != std::string_view::npos || own_module.find("@@") != std::string_view::npos))
    return std::nullopt;
  const ReplayNames names = replay_names(own_module, trace, *actions, *held, alike);

  std::string text = fmt::format("---- MODULE {} ----", name);
  text += with_names(own_module.substr(header_end, closing + 1 - header_end), names.renamed);
  if (!alike.empty())
    text +=
        "\n\\* The trace of the run's symmetric module, replayed: each step a step of the model into what the "
        "trace shows\n\\* of its next state, each row of an entity whose rows are alike taken as any one of "
        "them; after the\n\\* last state, back where the trace goes back.\n";
  else
    text += hold == ReplayHold::Read
                ? "\n\\* The trace of a looser module, replayed: each step a step of the model into what the checks "
                  "read of\n\\* the trace's next state, or one that changes none of that; after the last state, back "
                  "where the trace\n\\* goes back.\n"
                : "\n\\* The trace of a looser module, replayed: each step a step of the model into what the trace "
                  "shows of\n\\* its next state, or one that changes none of that; after the last state, back where "
                  "the trace goes\n\\* back.\n";
  text += replay_definitions(trace, *actions, *held, names, fair, rows_held(alike, names));
  text += own_module.substr(closing + 1);
  std::optional<std::string> config = replay_config(own_config, names.spec);
  if (!config) return std::nullopt;
  return TlcReplay{std::string(name), std::move(text), std::move(*config), std::move(held->kept), {names.pos}};
}

}  // namespace trovlet
