/*
 * Turns the words after the program name into either checked matches or a text to print with its
 * stream and status. parse_args settles the first word itself and hands the rest to
 * parse_subcommand, which splits each option word, finds its spec, converts the value and stores
 * it in a list at that spec's index. Defaults are filled in after the last word has been read.
 * Errors travel back as values, and the usage line is added only where the program name is known.
 */
#include "cli/args/arg_parser.h"

#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cli/args/count_value.h"
#include "cli/args/help.h"
#include "support/path_name.h"
#include "support/utf8.h"

namespace trovlet {
namespace {

// Carries no data: parse_subcommand has no program name to render help with, so it returns this
// marker and parse_args prints the help.
struct HelpRequest {};
using SubcommandResult = std::variant<ArgMatches, UsageError, HelpRequest>;
using Converted = std::variant<MatchedValue, UsageError>;

// An option word split into its name and the value written after "=" (or,
// for a short option, directly after the letter).
struct OptionWord {
  // A view into the word that was split, so that word must outlive this record.
  std::string_view name;
  bool is_long = false;
  // Absent and empty differ: "--out=" holds an empty value, while "--out" holds none and makes the
  // parser look at the next word.
  std::optional<std::string_view> value;
};

std::string shown(std::string_view word) { return utf8_lossy(word); }

// A lone "-" is a plain word. "--" and negative numbers such as "-5" do count as options, so they
// are never taken as the value of the option before them.
bool looks_like_option(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

bool is_help_option(std::string_view word) { return word == "-h" || word == "--help"; }

// Needs a word of at least two characters that starts with "-"; looks_like_option checks that
// first. "--out=a=b" splits at the first "=" into "out" and "a=b".
OptionWord split_option(std::string_view word) {
  OptionWord option;
  if (word.substr(0, 2) == "--") {
    std::string_view body = word.substr(2);
    size_t eq = body.find('=');
    option.name = body.substr(0, eq);
    option.is_long = true;
    if (eq != std::string_view::npos) option.value = body.substr(eq + 1);
    return option;
  }
  option.name = word.substr(1, 1);
  std::string_view rest = word.substr(2);
  // "-odir" and "-o=dir" both give "dir", as just one "=" is dropped. Short options therefore
  // can't be bundled: "-ab" is option "a" with the value "b".
  if (!rest.empty()) option.value = rest.front() == '=' ? rest.substr(1) : rest;
  return option;
}

// The result points into sub.args, and parse_subcommand subtracts the start of that span from it
// to get the index. Positionals are skipped because their empty long name would match the empty
// name in "--=x".
const ArgSpec* find_option(const SubcommandSpec& sub, const OptionWord& option) {
  for (const ArgSpec& arg : sub.args) {
    if (arg.kind == CliArgKind::Positional) continue;
    if (option.is_long ? (arg.long_name == option.name ||
                          (!arg.hidden_alias.empty() && arg.hidden_alias == option.name))
                       : (arg.short_name != 0 && option.name == std::string_view(&arg.short_name, 1)))
      return &arg;
  }
  return nullptr;
}

const SubcommandSpec* find_subcommand(const CommandSpec& spec, std::string_view name) {
  for (const SubcommandSpec& sub : spec.subcommands)
    if (sub.name == name) return &sub;
  return nullptr;
}

// Starts with a line break, as it is appended to the end of a message.
std::string possible_values_line(const ValueEnumInfo& info) {
  std::string names;
  for (const EnumValueInfo& value : info.values) {
    if (!names.empty()) names += ", ";
    names += value.name;
  }
  return fmt::format("\n  [possible values: {}]", names);
}

// The tip suits only words after the subcommand, where parse_subcommand honours "--".
UsageError unknown_argument(std::string_view word, bool with_tip) {
  std::string message = fmt::format("unexpected argument '{}' found", shown(word));
  if (with_tip)
    message += fmt::format("\n\n  tip: to pass '{0}' as a value, use '-- {0}'", shown(word));
  return {UsageErrorKind::UnknownArgument, std::move(message)};
}

// Fills `number` with the enum index or the count and leaves it 0 for paths and text. Paths pass
// with any bytes.
Converted convert_value(const ArgSpec& arg, std::string_view word) {
  auto invalid_utf8 = [&] {
    return UsageError{UsageErrorKind::InvalidUtf8,
                      fmt::format("invalid UTF-8 in value '{}' for '{}'", shown(word), arg_display(arg))};
  };
  switch (arg.value_type) {
    case ArgValueType::None:
    case ArgValueType::Path:
      return MatchedValue{std::string(word), 0};
    case ArgValueType::Text:
      if (!is_valid_utf8(word)) return invalid_utf8();
      return MatchedValue{std::string(word), 0};
    case ArgValueType::Enum:
      if (std::optional<size_t> index = match_enum_word(*arg.values, word))
        return MatchedValue{std::string(word), *index};
      return UsageError{UsageErrorKind::InvalidValue,
                        fmt::format("invalid value '{}' for '{}'{}", shown(word), arg_display(arg),
                                    possible_values_line(*arg.values))};
    case ArgValueType::Count: {
      if (!is_valid_utf8(word)) return invalid_utf8();
      Result<uint64_t> count = parse_count(word);
      if (count) return MatchedValue{std::string(word), *count};
      // The word goes in without shown(), since it has passed the UTF-8 check above.
      return UsageError{UsageErrorKind::InvalidValue, fmt::format("invalid value '{}' for '{}': {}", word,
                                                                  arg_display(arg), count.error().message())};
    }
  }
  return UsageError{UsageErrorKind::InvalidValue, "unknown value type"};
}

// Words after the subcommand name, in order; the first error or help request ends the scan.
SubcommandResult parse_subcommand(const SubcommandSpec& sub, std::span<const std::string> words) {
  // One list per spec, at the same index, so matches come out in definition order whatever the
  // order of the words.
  std::vector<std::vector<MatchedValue>> values(sub.args.size());
  std::vector<bool> seen(sub.args.size(), false);
  // Index of the first positional, which receives every plain word. It equals the size when there
  // is none, and then any plain word is an error.
  size_t positional = 0;
  while (positional < sub.args.size() && sub.args[positional].kind != CliArgKind::Positional) ++positional;

  bool options_ended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Only the first "--" is dropped: after it, "-x" and even another "--" are collected as plain
    // words.
    if (!options_ended && word == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !looks_like_option(word)) {
      if (positional == sub.args.size()) return unknown_argument(word, false);
      // Stored without convert_value, so a positional's value type is not checked here.
      values[positional].push_back({word, 0});
      continue;
    }
    OptionWord option = split_option(word);
    // Tested before the lookup, so help works without a spec of its own, and a spec using "h" or
    // "help" would never be reached.
    if (option.name == (option.is_long ? "help" : "h")) {
      if (option.value)
        return UsageError{UsageErrorKind::UnexpectedValue,
                          fmt::format("unexpected value '{}' for '--help' found; no more were expected",
                                      shown(*option.value))};
      return HelpRequest{};
    }
    const ArgSpec* arg = find_option(sub, option);
    if (!arg) return unknown_argument(word, true);
    size_t index = static_cast<size_t>(arg - sub.args.data());
    // Long, short and alias spellings share one index, so "--out a -o b" is a duplicate too.
    if (seen[index] && arg->kind != CliArgKind::Repeatable)
      return UsageError{UsageErrorKind::DuplicateArgument,
                        fmt::format("the argument '{}' cannot be used multiple times", arg_display(*arg))};
    seen[index] = true;
    if (arg->kind == CliArgKind::Flag) {
      if (option.value)
        return UsageError{UsageErrorKind::UnexpectedValue,
                          fmt::format("unexpected value '{}' for '{}' found; no more were expected",
                                      shown(*option.value), arg_display(*arg))};
      values[index].push_back({"true", 1});
      continue;
    }
    std::string_view value;
    if (option.value) {
      value = *option.value;
    } else if (i + 1 < words.size() && !looks_like_option(words[i + 1])) {
      // Advancing i consumes the word; otherwise the loop would read it again as a positional. In
      // "--buc A B", A is the value and B a positional.
      value = words[++i];
    } else {
      std::string message = fmt::format("a value is required for '{}' but none was supplied", arg_display(*arg));
      if (arg->value_type == ArgValueType::Enum) message += possible_values_line(*arg->values);
      return UsageError{UsageErrorKind::MissingValue, std::move(message)};
    }
    Converted converted = convert_value(*arg, value);
    if (auto* error = std::get_if<UsageError>(&converted)) return std::move(*error);
    values[index].push_back(std::get<MatchedValue>(std::move(converted)));
  }

  // Checked after the scan, so a help request or a bad option is answered before missing inputs
  // are.
  if (positional < sub.args.size() && values[positional].empty())
    return UsageError{UsageErrorKind::MissingRequiredArgument,
                      fmt::format("the following required arguments were not provided:\n  {}",
                                  arg_display(sub.args[positional]))};

  ArgMatches matches;
  matches.subcommand = std::string(sub.name);
  // Flags always end up with a value. A single option without a default, or a repeatable one never
  // given, gets no entry, and find returns null for it.
  for (size_t i = 0; i < sub.args.size(); ++i) {
    const ArgSpec& arg = sub.args[i];
    if (values[i].empty() && arg.kind == CliArgKind::Flag) {
      values[i].push_back({"false", 0});
    } else if (values[i].empty() && arg.kind == CliArgKind::Single && !arg.default_value.empty()) {
      // The default takes the same path as a typed value, so "256" for a count also yields the
      // number 256.
      Converted converted = convert_value(arg, arg.default_value);
      if (auto* error = std::get_if<UsageError>(&converted)) return std::move(*error);
      values[i].push_back(std::get<MatchedValue>(std::move(converted)));
    }
    if (!values[i].empty()) matches.args.push_back({std::string(arg.id), std::move(values[i])});
  }
  return matches;
}

ParseExit help_exit(std::string text) { return {std::move(text), OutputStream::Stdout, 0}; }

ParseExit usage_error_with(const std::string& usage, const UsageError& error) {
  return {fmt::format("error: {}\n\nUsage: {}\n\nFor more information, try '--help'.\n", error.message, usage),
          OutputStream::Stderr, 2};
}

// `help`, `help <subcommand>`, `help help`.
ParseExit parse_help_command(const CommandSpec& spec, std::string_view bin_name,
                             std::span<const std::string> words) {
  // Same text as a call without arguments, but on stdout with status 0.
  if (words.empty()) return help_exit(render_top_help(spec, bin_name));
  auto help_error = [&](UsageError error) {
    return usage_error_with(help_command_usage_line(bin_name), error);
  };
  const std::string& target = words[0];
  // A surplus word is reported before the target is looked up, even if the target is unknown.
  if (words.size() > 1) return help_error(unknown_argument(words[1], false));
  // Must come before the option test below, which would reject "--help".
  if (is_help_option(target) || target == kHelpCommandName) return help_exit(render_help_command_help(bin_name));
  if (looks_like_option(target)) return help_error(unknown_argument(target, false));
  const SubcommandSpec* sub = find_subcommand(spec, target);
  if (!sub)
    return help_error({UsageErrorKind::InvalidSubcommand, fmt::format("unrecognized subcommand '{}'", shown(target))});
  return help_exit(render_subcommand_help(*sub, bin_name));
}

}  // namespace

ParseExit usage_error_exit(std::string_view bin_name, const SubcommandSpec* subcommand, const UsageError& error) {
  return usage_error_with(usage_line(bin_name, subcommand), error);
}

ArgParseResult parse_args(const CommandSpec& spec, std::string_view bin_name, std::span<const std::string> words) {
  if (words.empty()) return ParseExit{render_top_help(spec, bin_name), OutputStream::Stderr, 2};
  const std::string& first = words[0];
  if (is_help_option(first)) return help_exit(render_top_help(spec, bin_name));
  if (first == kHelpCommandName) return parse_help_command(spec, bin_name, words.subspan(1));
  // No option but help may precede the subcommand. There is no tip, because "--" in this place is
  // rejected as well.
  if (looks_like_option(first)) return usage_error_exit(bin_name, nullptr, unknown_argument(first, false));
  const SubcommandSpec* sub = find_subcommand(spec, first);
  if (!sub)
    return usage_error_exit(bin_name, nullptr,
                            {UsageErrorKind::InvalidSubcommand, fmt::format("unrecognized subcommand '{}'", shown(first))});
  SubcommandResult result = parse_subcommand(*sub, words.subspan(1));
  if (auto* matches = std::get_if<ArgMatches>(&result)) return std::move(*matches);
  if (auto* error = std::get_if<UsageError>(&result)) return usage_error_exit(bin_name, sub, *error);
  // Only HelpRequest is left once matches and errors are ruled out.
  return help_exit(render_subcommand_help(*sub, bin_name));
}

std::string program_name(std::string_view argv0, std::string_view command_name) {
  std::optional<std::string_view> name = path_file_name(argv0);
  if (name && is_valid_utf8(*name)) return std::string(*name);
  return std::string(command_name);
}

}  // namespace trovlet
