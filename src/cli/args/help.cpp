/*
 * Renders the help texts and usage lines from the command definition. Each argument first becomes
 * a HelpEntry holding finished pieces of text, then append_sections measures all entries and picks
 * one layout for the whole page: two columns if everything is short, otherwise indented blocks.
 * The three render functions put description and usage in front and add the entry for -h
 * themselves, since it is not part of the definition.
 */
#include "cli/args/help.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

namespace trovlet {
namespace {

constexpr std::string_view kHelpCommandDescription =
    "Print this message or the help of the given subcommand";
constexpr size_t kCompactWidth = 100;   // longest one-line entry before switching layout
constexpr std::string_view kBlockIndent = "          ";

// One line of the Arguments or Options section.
struct HelpEntry {
  std::string spec = {};        // "-o, --out <OUT>"
  std::string help = {};
  std::string defaults = {};    // "[default: out]"
  std::string value_list = {};  // "[possible values: a, b]"
  std::vector<EnumValueInfo> described_values = {};  // listed one per line instead
};

std::string joined_names(const ValueEnumInfo& info) {
  std::string out;
  for (const EnumValueInfo& value : info.values) {
    if (!out.empty()) out += ", ";
    out += value.name;
  }
  return out;
}

HelpEntry entry_for(const ArgSpec& arg) {
  HelpEntry entry;
  if (arg.kind == CliArgKind::Positional) {
    entry.spec = arg_display(arg);
  } else {
    // Options without a short name get four spaces, the width of "-o, ", so that the long names
    // line up.
    entry.spec = arg.short_name ? fmt::format("-{}, ", arg.short_name) : std::string(4, ' ');
    entry.spec += arg_display(arg);
  }
  entry.help = arg.help;
  // Defaults are shown only for options that take a single value; a default set on a flag or a
  // repeatable option stays out of the help.
  if (!arg.default_value.empty() && arg.kind == CliArgKind::Single)
    entry.defaults = fmt::format("[default: {}]", arg.default_value);
  // Enum values go either into the one-line list or, when the enum has help for its values, into
  // described_values, which forces the expanded layout.
  if (arg.value_type == ArgValueType::Enum) {
    if (has_value_help(*arg.values))
      entry.described_values.assign(arg.values->values.begin(), arg.values->values.end());
    else
      entry.value_list = fmt::format("[possible values: {}]", joined_names(*arg.values));
  }
  return entry;
}

HelpEntry help_option_entry() { return {.spec = "-h, --help", .help = "Print help"}; }

// Joins the parts that are present with single spaces; described values are not included, as they
// need lines of their own.
std::string compact_tail(const HelpEntry& entry) {
  std::string tail;
  for (const std::string* part : {&entry.help, &entry.defaults, &entry.value_list}) {
    if (part->empty()) continue;
    if (!tail.empty()) tail += ' ';
    tail += *part;
  }
  return tail;
}

// Entries fit the two-column layout when each is one short line.
bool fits_compact(const std::vector<HelpEntry>& entries, size_t width) {
  for (const HelpEntry& entry : entries) {
    if (!entry.described_values.empty()) return false;
    // Two spaces of indent, the spec column, two spaces of gap, then the text. "-o, --out <OUT>"
    // is 15 wide, which leaves 81 characters of text before the limit of 100 is passed. Sizes are
    // in bytes, so text outside ASCII counts as wider than it looks.
    if (2 + width + 2 + compact_tail(entry).size() > kCompactWidth) return false;
  }
  return true;
}

void append_compact(std::string& out, const HelpEntry& entry, size_t width) {
  std::string tail = compact_tail(entry);
  if (tail.empty()) {
    // Written without padding, so that an entry without text leaves no trailing spaces.
    out += fmt::format("  {}\n", entry.spec);
  } else {
    // The inner braces take the column width from the second argument, so the order spec, width,
    // tail matters.
    out += fmt::format("  {:<{}}  {}\n", entry.spec, width, tail);
  }
}

// The spec on its own line, then indented blocks separated by empty lines.
void append_expanded(std::string& out, const HelpEntry& entry) {
  out += fmt::format("  {}\n", entry.spec);
  std::vector<std::string> blocks;
  if (!entry.help.empty()) blocks.push_back(fmt::format("{}{}\n", kBlockIndent, entry.help));
  std::string marks;
  // Default and value list share one block, so no empty line comes between them.
  for (const std::string* mark : {&entry.defaults, &entry.value_list})
    if (!mark->empty()) marks += fmt::format("{}{}\n", kBlockIndent, *mark);
  if (!marks.empty()) blocks.push_back(marks);
  if (!entry.described_values.empty()) {
    std::string list = fmt::format("{}Possible values:\n", kBlockIndent);
    for (const EnumValueInfo& value : entry.described_values) {
      list += fmt::format("{}- {}", kBlockIndent, value.name);
      if (!value.help.empty()) list += fmt::format(": {}", value.help);
      list += '\n';
    }
    blocks.push_back(list);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out += '\n';
    out += blocks[i];
  }
}

void append_sections(std::string& out, const std::vector<HelpEntry>& arguments,
                     const std::vector<HelpEntry>& options) {
  size_t width = 0;  // of the specs that have text beside them
  for (const auto* section : {&arguments, &options})
    for (const HelpEntry& entry : *section)
      if (!compact_tail(entry).empty()) width = std::max(width, entry.spec.size());
  // One decision for both sections: a single long or described entry switches arguments and
  // options alike to the expanded layout.
  bool compact = fits_compact(arguments, width) && fits_compact(options, width);
  auto append_section = [&](std::string_view title, const std::vector<HelpEntry>& entries) {
    if (entries.empty()) return;
    out += fmt::format("\n{}:\n", title);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (compact) {
        append_compact(out, entries[i], width);
        continue;
      }
      if (i > 0) out += '\n';
      append_expanded(out, entries[i]);
    }
  };
  append_section("Arguments", arguments);
  append_section("Options", options);
}

}  // namespace

// Also the form in which error messages name an argument, as in '--kind <KIND>', so a change here
// shows beyond the help pages.
std::string arg_display(const ArgSpec& arg) {
  switch (arg.kind) {
    case CliArgKind::Positional:
      return fmt::format("<{}>...", arg.value_name);
    case CliArgKind::Flag:
      return fmt::format("--{}", arg.long_name);
    case CliArgKind::Single:
    case CliArgKind::Repeatable:
      return fmt::format("--{} <{}>", arg.long_name, arg.value_name);
  }
  return {};
}

std::string usage_line(std::string_view bin_name, const SubcommandSpec* subcommand) {
  // A null subcommand stands for the top level.
  if (!subcommand) return fmt::format("{} <COMMAND>", bin_name);
  std::string line = fmt::format("{} {}", bin_name, subcommand->name);
  // Looks only at the defined arguments, not at the added -h. With inputs as its only argument,
  // check gets "trovlet check <INPUTS>..." without "[OPTIONS]".
  bool has_options = std::any_of(subcommand->args.begin(), subcommand->args.end(),
                                 [](const ArgSpec& arg) { return arg.kind != CliArgKind::Positional; });
  if (has_options) line += " [OPTIONS]";
  for (const ArgSpec& arg : subcommand->args)
    if (arg.kind == CliArgKind::Positional) line += " " + arg_display(arg);
  return line;
}

std::string help_command_usage_line(std::string_view bin_name) {
  return fmt::format("{} {} [COMMAND]", bin_name, kHelpCommandName);
}

std::string render_top_help(const CommandSpec& spec, std::string_view bin_name) {
  // Starts from the name of the help command, which is listed below although it is not among
  // spec.subcommands. With "diagram" as the longest name the column is 7 wide.
  size_t width = kHelpCommandName.size();
  for (const SubcommandSpec& sub : spec.subcommands) width = std::max(width, sub.name.size());
  std::string out = fmt::format("{}\n\nUsage: {}\n\nCommands:\n", spec.description, usage_line(bin_name, nullptr));
  for (const SubcommandSpec& sub : spec.subcommands)
    out += fmt::format("  {:<{}}  {}\n", sub.name, width, sub.description);
  out += fmt::format("  {:<{}}  {}\n", kHelpCommandName, width, kHelpCommandDescription);
  append_sections(out, {}, {help_option_entry()});
  return out;
}

std::string render_subcommand_help(const SubcommandSpec& subcommand, std::string_view bin_name) {
  std::string out = fmt::format("{}\n\nUsage: {}\n", subcommand.description, usage_line(bin_name, &subcommand));
  std::vector<HelpEntry> arguments, options;
  // Splits the arguments into two sections while keeping definition order within each.
  for (const ArgSpec& arg : subcommand.args)
    (arg.kind == CliArgKind::Positional ? arguments : options).push_back(entry_for(arg));
  options.push_back(help_option_entry());
  append_sections(out, arguments, options);
  return out;
}

std::string render_help_command_help(std::string_view bin_name) {
  std::string out = fmt::format("{}\n\nUsage: {}\n", kHelpCommandDescription, help_command_usage_line(bin_name));
  // The help command has no ArgSpec, so its only argument is written by hand, in square brackets
  // because it may be left out.
  append_sections(out, {{.spec = "[COMMAND]", .help = "The subcommand whose help to print"}}, {help_option_entry()});
  return out;
}

}  // namespace trovlet
