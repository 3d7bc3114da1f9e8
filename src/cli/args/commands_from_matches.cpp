/*
 * Turns the matches of one command line into the typed Commands variant or a usage error.
 * commands_from_matches finds the subcommand by name and gives build_command a FieldReader, which
 * looks up each argument by id while the struct is being filled. A failed read does not stop the
 * building; it is remembered in the reader and a filler value takes its place. For that reason the
 * reader's error has to be checked before the finished command is used.
 */
#include <type_traits>

#include <fmt/format.h>

#include "cli/args/cli.h"
#include "cli/args/cli_definition.h"
#include "support/utf8.h"

namespace trovlet {
namespace {

// Requires the numeric value of each CommandKind to be the index of its struct in Commands.
// Reordering subcommands.def without the same change to the variant stops the build here.
#define SUBCOMMAND(variant, name, description)                                                         \
  static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(CommandKind::variant), Commands>, \
                               cmd::variant>);
#include "cli/args/subcommands.def"

// Takes fields out of the matches by id; the first failure is kept and later
// reads return empty values.
class FieldReader {
 public:
  explicit FieldReader(const ArgMatches& matches) : matches_(matches) {}

  const std::optional<UsageError>& error() const { return error_; }

  // A missing id and an id without values both give an empty list and no error, so this does not
  // enforce that inputs are present. Order and duplicates are kept.
  cmd::Paths paths(std::string_view id) {
    cmd::Paths out;
    if (const ArgMatch* arg = matches_.find(id))
      for (const MatchedValue& value : arg->values) out.emplace_back(value.word);
    return out;
  }
  cmd::Texts texts(std::string_view id) {
    cmd::Texts out;
    if (const ArgMatch* arg = matches_.find(id))
      for (const MatchedValue& value : arg->values) out.push_back(value.word);
    return out;
  }
  std::filesystem::path path(std::string_view id) {
    const MatchedValue* value = required(id);
    return value ? std::filesystem::path(value->word) : std::filesystem::path();
  }
  // A flag that is off still needs a match, with number 0. A missing id is an error and not false,
  // as in the hand-built fmt matches without "write".
  bool flag(std::string_view id) {
    const MatchedValue* value = required(id);
    return value && value->number != 0;
  }
  // Uses the number stored in the match; the word is not parsed again.
  uint64_t count(std::string_view id) {
    const MatchedValue* value = required(id);
    return value ? value->number : 0;
  }
  template <class E>
  E value(std::string_view id) {
    // On a missing or unknown word the error is already recorded, and E{} only fills the field of
    // a command that will be discarded.
    const MatchedValue* value = required(id);
    return value ? converted<E>(id, *value).value_or(E{}) : E{};
  }
  template <class E>
  std::optional<E> optional_value(std::string_view id) {
    // An absent option gives nullopt without an error. A word that is not in the enum also gives
    // nullopt, but records InvalidValue.
    const MatchedValue* value = first(id);
    return value ? converted<E>(id, *value) : std::nullopt;
  }
  std::optional<uint64_t> optional_count(std::string_view id) {
    const MatchedValue* value = first(id);
    if (!value) return std::nullopt;
    return value->number;
  }
  std::optional<std::filesystem::path> optional_path(std::string_view id) {
    const MatchedValue* value = first(id);
    if (!value) return std::nullopt;
    return std::filesystem::path(value->word);
  }
  // An empty word is returned as an empty string, so "--entity=" stays distinct from a missing
  // option.
  std::optional<std::string> optional_text(std::string_view id) {
    const MatchedValue* value = first(id);
    if (!value) return std::nullopt;
    return value->word;
  }

 private:
  // Further values under the same id are ignored. The pointer refers into the matches and is null
  // for a missing id as well as for an empty list.
  const MatchedValue* first(std::string_view id) const {
    const ArgMatch* arg = matches_.find(id);
    return arg && !arg->values.empty() ? &arg->values.front() : nullptr;
  }
  const MatchedValue* required(std::string_view id) {
    const MatchedValue* value = first(id);
    if (!value)
      fail(UsageErrorKind::MissingRequiredArgument,
           fmt::format("the following required argument was not provided: {}", id));
    return value;
  }
  // Matched again from the word, so that matches built elsewhere cannot
  // smuggle in an index outside the enum.
  template <class E>
  std::optional<E> converted(std::string_view id, const MatchedValue& value) {
    std::optional<E> result = value_from_word<E>(value.word);
    // The word can contain any bytes, so it is made valid UTF-8 before it goes into the message.
    if (!result) fail(UsageErrorKind::InvalidValue, fmt::format("invalid value '{}' for '{}'", utf8_lossy(value.word), id));
    return result;
  }
  void fail(UsageErrorKind kind, std::string message) {
    if (!error_) error_ = UsageError{kind, std::move(message)};
  }

  // Held by reference, so the matches must outlive the reader.
  const ArgMatches& matches_;
  std::optional<UsageError> error_;
};

// Designated initializers run in field order, so the first failing field wins.
Commands build_command(CommandKind kind, FieldReader& r) {
  // There is no default case, which lets the compiler warn about an unhandled CommandKind. The
  // abort below is reached only with a value outside the enum.
  switch (kind) {
    case CommandKind::Check:
      return cmd::Check{.inputs = r.paths("inputs")};
    case CommandKind::Diagram:
      // The ids are written with underscores, "diff_base", where the option is typed --diff-base.
      // A misspelt id compiles and shows up at run time as a missing argument or, for lists and
      // optional fields, as an empty one.
      return cmd::Diagram{.inputs = r.paths("inputs"),
                          .kind = r.value<DiagramKind>("kind"),
                          .format = r.value<DiagramFormat>("format"),
                          .buc = r.texts("buc"),
                          .usecase = r.texts("usecase"),
                          .diff_base = r.paths("diff_base"),
                          .show_description = r.flag("show_description"),
                          .node_kind = r.texts("node_kind"),
                          .edge_kind = r.texts("edge_kind"),
                          .view_preset = r.optional_value<ViewPreset>("view_preset"),
                          .out = r.path("out")};
    case CommandKind::Csv:
      return cmd::Csv{.inputs = r.paths("inputs"), .kind = r.value<CsvKind>("kind"), .out = r.path("out")};
    case CommandKind::List:
      return cmd::List{.inputs = r.paths("inputs"),
                       .kind = r.value<ListKind>("kind"),
                       .format = r.value<ListFormat>("format")};
    case CommandKind::Lint:
      return cmd::Lint{.inputs = r.paths("inputs"), .format = r.value<ListFormat>("format")};
    case CommandKind::Fmt:
      return cmd::Fmt{.inputs = r.paths("inputs"), .write = r.flag("write"), .check = r.flag("check")};
    case CommandKind::Export:
      return cmd::Export{.inputs = r.paths("inputs"), .kind = r.value<ExportKind>("kind"), .out = r.path("out")};
    case CommandKind::States:
      return cmd::States{.inputs = r.paths("inputs"),
                         .format = r.value<StatesFormat>("format"),
                         .buc = r.texts("buc"),
                         .max_patterns = r.count("max_patterns"),
                         .entity = r.optional_text("entity")};
    case CommandKind::Verify:
      return cmd::Verify{.inputs = r.paths("inputs"),
                         .backend = r.value<Backend>("backend"),
                         .out = r.optional_path("out"),
                         .jobs = r.optional_count("jobs"),
                         .all_rules = r.flag("all_rules")};
  }
  std::abort();
}

}  // namespace

std::variant<Commands, UsageError> commands_from_matches(const ArgMatches& matches) {
  // Tested first so that an absent subcommand gets its own error kind and is not reported as an
  // unknown name.
  if (matches.subcommand.empty())
    return UsageError{UsageErrorKind::MissingSubcommand, "a subcommand is required but one was not provided"};
  for (CommandKind kind : kAllCommandKinds) {
    if (command_name(kind) != matches.subcommand) continue;
    FieldReader reader(matches);
    Commands command = build_command(kind, reader);
    // The command may contain filler values at this point, so a recorded error replaces it.
    if (reader.error()) return *reader.error();
    return command;
  }
  return UsageError{UsageErrorKind::InvalidSubcommand,
                    fmt::format("the subcommand '{}' wasn't recognized", utf8_lossy(matches.subcommand))};
}

}  // namespace trovlet
