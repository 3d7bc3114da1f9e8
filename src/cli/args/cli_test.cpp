/*
 * Drives the command line from words to either a typed subcommand or an exit text. The helpers put
 * a program path in front of the words, run parse_command_line and unwrap one alternative of its
 * result; when the other alternative came back they record a test failure and return an empty
 * value, so the calling test carries on. The tests build on these helpers to pin defaults, value
 * spellings, aliases, help output, error texts and the program name. Two tests go around the
 * parser: one hands hand-built matches to commands_from_matches, the other walks the argument
 * tables of the definition.
 */
#include "cli/args/cli.h"

#include <gtest/gtest.h>

#include <set>

#include "cli/args/cli_definition.h"

namespace trovlet::cli_test {
namespace {

using Words = std::vector<std::string>;

// The program path becomes word zero, as in a real argv, so the words of a test begin after it.
// The last component of the default path is what puts "trovlet" into the expected usage lines.
std::variant<Cli, ParseExit> parse(Words words, std::string argv0 = "/usr/local/bin/trovlet") {
  words.insert(words.begin(), std::move(argv0));
  return parse_command_line(words);
}

// Unwraps in two steps, first the parse outcome and then the subcommand. ADD_FAILURE is used
// because the fatal ASSERT macros need a function returning void; T must therefore be default
// constructible, and a test that fails here usually reports a second mismatch on the empty T.
template <class T>
T parsed(const Words& words) {
  std::variant<Cli, ParseExit> outcome = parse(words);
  if (auto* exit = std::get_if<ParseExit>(&outcome)) {
    ADD_FAILURE() << "did not parse: " << exit->text;
    return T{};
  }
  const Commands& command = std::get<Cli>(outcome).command;
  // Checked before std::get, which would throw on another alternative and hide the words of the
  // failure message.
  if (!std::holds_alternative<T>(command)) {
    ADD_FAILURE() << "parsed as another subcommand";
    return T{};
  }
  return std::get<T>(command);
}

// Counterpart of parsed for words that must not yield a command. The result is returned by value
// because the variant it comes from is local to this function.
ParseExit exited(const Words& words) {
  std::variant<Cli, ParseExit> outcome = parse(words);
  if (!std::holds_alternative<ParseExit>(outcome)) {
    ADD_FAILURE() << "parsed where an exit was expected";
    return {};
  }
  return std::get<ParseExit>(outcome);
}

TEST(Cli, EverySubcommandGetsItsDefaults) {
  // The words hold nothing but the subcommand and one input, so the other values spelled out in
  // these expectations, such as "out" or 256, have to be supplied by the parser.
  EXPECT_EQ(parsed<cmd::Check>({"check", "m.trov"}), cmd::Check{.inputs = {"m.trov"}});
  EXPECT_EQ(parsed<cmd::Diagram>({"diagram", "m.trov"}),
            (cmd::Diagram{.inputs = {"m.trov"}, .kind = DiagramKind::Trov, .format = DiagramFormat::Puml, .out = "out"}));
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "m.trov"}), (cmd::Csv{.inputs = {"m.trov"}, .kind = CsvKind::Entity, .out = "out"}));
  EXPECT_EQ(parsed<cmd::List>({"list", "m.trov"}),
            (cmd::List{.inputs = {"m.trov"}, .kind = ListKind::Actor, .format = ListFormat::Table}));
  EXPECT_EQ(parsed<cmd::Lint>({"lint", "m.trov"}), (cmd::Lint{.inputs = {"m.trov"}, .format = ListFormat::Table}));
  EXPECT_EQ(parsed<cmd::Fmt>({"fmt", "f.trov"}), (cmd::Fmt{.inputs = {"f.trov"}, .write = false, .check = false}));
  EXPECT_EQ(parsed<cmd::Export>({"export", "m.trov"}),
            (cmd::Export{.inputs = {"m.trov"}, .kind = ExportKind::Openapi, .out = "out"}));
  EXPECT_EQ(parsed<cmd::States>({"states", "m.trov"}),
            (cmd::States{.inputs = {"m.trov"}, .format = StatesFormat::Table, .max_patterns = 256}));
  EXPECT_EQ(parsed<cmd::Verify>({"verify", "m.trov"}), (cmd::Verify{.inputs = {"m.trov"}, .backend = Backend::Tlc}));
}

TEST(Cli, InputsAndRepeatedOptionsKeepCommandLineOrder) {
  // An option between inputs does not end the input list: --kind consumes "er" alone, and b.trov
  // and the second a.trov are still collected. The duplicate is kept, not merged.
  cmd::Diagram d = parsed<cmd::Diagram>({"diagram", "a.trov", "--kind", "er", "b.trov", "a.trov"});
  EXPECT_EQ(d.inputs, (cmd::Paths{"a.trov", "b.trov", "a.trov"}));
  EXPECT_EQ(d.kind, DiagramKind::Er);

  // A repeatable option takes one word per occurrence. If --buc took every following word, m.trov
  // would land in buc and the required inputs would be missing.
  d = parsed<cmd::Diagram>({"diagram", "--buc", "B1", "m.trov"});
  EXPECT_EQ(d.buc, (cmd::Texts{"B1"}));
  EXPECT_EQ(d.inputs, (cmd::Paths{"m.trov"}));

  // Hidden aliases fill the same field; a comma stays inside its value.
  d = parsed<cmd::Diagram>({"diagram", "--kind-filter", "actor", "--node-kind", "usecase", "--edge-filter",
                            "performs,reads", "--edge-kind", "reads", "m.trov"});
  EXPECT_EQ(d.node_kind, (cmd::Texts{"actor", "usecase"}));
  EXPECT_EQ(d.edge_kind, (cmd::Texts{"performs,reads", "reads"}));

  // The separate and the "=" spelling of --diff-base add to the same list in the order given, and
  // a repeated U1 stays twice. Options may also come after the input.
  d = parsed<cmd::Diagram>({"diagram", "m.trov", "--diff-base", "old", "--diff-base=older", "--usecase", "U1",
                            "--usecase", "U1", "--show-description", "--view-preset", "api"});
  EXPECT_EQ(d.diff_base, (cmd::Paths{"old", "older"}));
  EXPECT_EQ(d.usecase, (cmd::Texts{"U1", "U1"}));
  EXPECT_TRUE(d.show_description);
  EXPECT_EQ(d.view_preset, ViewPreset::Api);
}

TEST(Cli, ValueSpellings) {
  // The short option takes its value as the next word, attached, or attached after "=". In the
  // last form the "=" is a separator and is not part of the value.
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "-o", "x", "m.trov"}).out, "x");
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "-ox", "m.trov"}).out, "x");
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "-o=x", "m.trov"}).out, "x");
  // Only the first "=" separates name and value, so the rest, "a=b", is the value.
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "--out=a=b", "m.trov"}).out, "a=b");
  // A lone "-" counts as an ordinary value, although words that start with a dash are otherwise
  // refused in this position.
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "--out", "-", "m.trov"}).out, "-");
  EXPECT_EQ(parsed<cmd::Verify>({"verify", "--out", "dir", "m.trov"}).out, std::filesystem::path("dir"));
  EXPECT_FALSE(parsed<cmd::Verify>({"verify", "m.trov"}).all_rules);
  EXPECT_TRUE(parsed<cmd::Verify>({"verify", "m.trov", "--all-rules"}).all_rules);
  // An empty value is still a value: the field holds an empty string, which differs from the
  // nullopt of an option that was not given.
  EXPECT_EQ(parsed<cmd::States>({"states", "--entity=", "m.trov"}).entity, std::string());
  EXPECT_EQ(parsed<cmd::States>({"states", "--max-patterns=+5", "m.trov"}).max_patterns, 5u);
  // The largest value a uint64_t holds; UsageErrors checks that one more is refused.
  EXPECT_EQ(parsed<cmd::States>({"states", "--max-patterns", "18446744073709551615", "m.trov"}).max_patterns,
            18446744073709551615u);
  EXPECT_EQ(parsed<cmd::States>({"states", "--max-patterns", "0", "m.trov"}).max_patterns, 0u);
  // After the first "--" each word is an input, even "-h" and a second "--". Without this rule,
  // "-h" would ask for help.
  EXPECT_EQ(parsed<cmd::Check>({"check", "--", "--odd", "-h", "--"}).inputs, (cmd::Paths{"--odd", "-h", "--"}));
  EXPECT_EQ(parsed<cmd::Check>({"check", "-"}).inputs, (cmd::Paths{"-"}));
  // The parser accepts both flags together; it does not treat them as exclusive.
  cmd::Fmt f = parsed<cmd::Fmt>({"fmt", "--write", "--check", "f.trov"});
  EXPECT_TRUE(f.write && f.check);
}

// Each alternative word must end in the same enum value as the name shown to users. For example
// "actor-inputs" gives BusinessInputs for both list and csv, while the possible values printed for
// list name it "business-inputs".
TEST(Cli, EnumAliasesSelectTheirValue) {
  EXPECT_EQ(parsed<cmd::List>({"list", "--kind", "domain_object", "m"}).kind, ListKind::DomainObject);
  EXPECT_EQ(parsed<cmd::List>({"list", "--kind", "valueobject", "m"}).kind, ListKind::ValueObject);
  EXPECT_EQ(parsed<cmd::List>({"list", "--kind", "actor-inputs", "m"}).kind, ListKind::BusinessInputs);
  EXPECT_EQ(parsed<cmd::Csv>({"csv", "--kind", "actor-inputs", "m"}).kind, CsvKind::BusinessInputs);
  EXPECT_EQ(parsed<cmd::Export>({"export", "--kind", "typescript-states", "m"}).kind, ExportKind::TypeScriptStates);
  EXPECT_EQ(parsed<cmd::Export>({"export", "--kind", "tla", "m"}).kind, ExportKind::Tla);
  // This is the listed spelling for states, not an alias; UsageErrors expects plain "typescript"
  // to be refused for the same option.
  EXPECT_EQ(parsed<cmd::States>({"states", "--format", "type-script", "m"}).format, StatesFormat::TypeScript);
}

TEST(Cli, PathsNeedNotBeUtf8) {
  // The byte 0xE9 followed by "." is not valid UTF-8. Path arguments have to carry such bytes
  // through unchanged, whereas text options such as --buc refuse them, as UsageErrors shows.
  // Comparing native() with a std::string relies on a platform whose paths store char, such as
  // POSIX.
  const std::string odd = "caf\xe9.trov";
  cmd::Diagram d = parsed<cmd::Diagram>({"diagram", odd, "--diff-base", odd, "--out", odd});
  EXPECT_EQ(d.inputs.at(0).native(), odd);
  EXPECT_EQ(d.diff_base.at(0).native(), odd);
  EXPECT_EQ(d.out.native(), odd);
}

TEST(Cli, HelpRequests) {
  struct Case {
    Words words;
    OutputStream stream;
    int status;
    // Looked up anywhere in the text. Where it ends in a newline it also pins the end of the usage
    // line, so an unexpected "[OPTIONS]" or argument there fails the test.
    std::string_view usage;
  };
  // Requested help goes to stdout with status 0, but an empty command line shows the same usage on
  // stderr with status 2. The states case has -h behind an input and an option with its value, so
  // help is honoured late in the line too.
  const Case cases[] = {
      {{}, OutputStream::Stderr, 2, "Usage: trovlet <COMMAND>\n"},
      {{"--help"}, OutputStream::Stdout, 0, "Usage: trovlet <COMMAND>\n"},
      {{"-h"}, OutputStream::Stdout, 0, "Usage: trovlet <COMMAND>\n"},
      {{"help"}, OutputStream::Stdout, 0, "Usage: trovlet <COMMAND>\n"},
      {{"help", "diagram"}, OutputStream::Stdout, 0, "Usage: trovlet diagram [OPTIONS] <INPUTS>...\n"},
      {{"diagram", "--help"}, OutputStream::Stdout, 0, "Usage: trovlet diagram [OPTIONS] <INPUTS>...\n"},
      {{"check", "-h"}, OutputStream::Stdout, 0, "Usage: trovlet check <INPUTS>...\n"},
      {{"states", "m.trov", "--buc", "B", "-h"}, OutputStream::Stdout, 0, "Usage: trovlet states [OPTIONS]"},
      {{"help", "help"}, OutputStream::Stdout, 0, "Usage: trovlet help [COMMAND]\n"},
  };
  for (const Case& c : cases) {
    ParseExit exit = exited(c.words);
    std::string shown = ::testing::PrintToString(c.words);
    EXPECT_EQ(exit.stream, c.stream) << shown;
    EXPECT_EQ(exit.status, c.status) << shown;
    EXPECT_NE(exit.text.find(c.usage), std::string::npos) << shown << "\n" << exit.text;
    // Matters most for the empty command line: it shares stream and status with a usage error, and
    // only the absence of this prefix tells the two apart.
    EXPECT_EQ(exit.text.find("error:"), std::string::npos) << shown;
  }
}

TEST(Cli, UsageErrors) {
  struct Case {
    Words words;
    std::string_view message;  // everything before the usage line
  };
  const std::string nl = "\n";
  // Some pairs differ on purpose. "--max-patterns=-1" reaches number conversion and fails on the
  // digit, while a separate "-1" looks like an option, so the value counts as missing. An unknown
  // option gets a tip after a subcommand but none before it. Bytes that are not UTF-8 are shown as
  // the replacement character, "\xef\xbf\xbd"; for an enum option they make an invalid value, for
  // text and counts an invalid UTF-8 error.
  const Case cases[] = {
      {{"check"}, "the following required arguments were not provided:\n  <INPUTS>..."},
      {{"check", "--"}, "the following required arguments were not provided:\n  <INPUTS>..."},
      {{"diagram", "--kind", "er", "--kind", "state", "m.trov"},
       "the argument '--kind <KIND>' cannot be used multiple times"},
      {{"fmt", "--write", "--write", "f.trov"}, "the argument '--write' cannot be used multiple times"},
      {{"states", "--entity", "a", "--entity=b", "m"}, "the argument '--entity <ENTITY>' cannot be used multiple times"},
      {{"states", "-o", "x", "m.trov"}, "unexpected argument '-o' found\n\n  tip: to pass '-o' as a value, use '-- -o'"},
      {{"check", "--kind", "er", "m"},
       "unexpected argument '--kind' found\n\n  tip: to pass '--kind' as a value, use '-- --kind'"},
      {{"list", "--kin", "actor", "m"},
       "unexpected argument '--kin' found\n\n  tip: to pass '--kin' as a value, use '-- --kin'"},
      {{"--kind", "er", "diagram", "m.trov"}, "unexpected argument '--kind' found"},
      {{"bogus", "m.trov"}, "unrecognized subcommand 'bogus'"},
      {{"diag", "m.trov"}, "unrecognized subcommand 'diag'"},
      {{"m.trov"}, "unrecognized subcommand 'm.trov'"},
      {{"CHECK", "m.trov"}, "unrecognized subcommand 'CHECK'"},
      {{"\xff"}, "unrecognized subcommand '\xef\xbf\xbd'"},
      {{"help", "bogus"}, "unrecognized subcommand 'bogus'"},
      {{"help", "diagram", "extra"}, "unexpected argument 'extra' found"},
      {{"list", "--kind", "Actor", "m"},
       "invalid value 'Actor' for '--kind <KIND>'\n  [possible values: actor, entity, requirement, adr, adr-impact, "
       "nfr, quality, constraint, concept, domain-object, aggregate, value-object, buc, flow, step, usecase, field, "
       "system, api, dto, permission-callables, actor-permission-audit, business-inputs]"},
      {{"diagram", "--format", "SVG", "m"},
       "invalid value 'SVG' for '--format <FORMAT>'\n  [possible values: puml, svg, png, mermaid]"},
      {{"states", "--format", "typescript", "m"},
       "invalid value 'typescript' for '--format <FORMAT>'\n  [possible values: table, csv, json, type-script]"},
      {{"verify", "--backend", "apalache", "m"}, "invalid value 'apalache' for '--backend <BACKEND>'\n  [possible values: tlc]"},
      {{"diagram", "--view-preset", "\xff", "m"},
       "invalid value '\xef\xbf\xbd' for '--view-preset <VIEW_PRESET>'\n  [possible values: business, system, data, api, ui]"},
      {{"states", "--max-patterns=-1", "m"},
       "invalid value '-1' for '--max-patterns <MAX_PATTERNS>': invalid digit found in string"},
      {{"states", "--max-patterns", " 5", "m"},
       "invalid value ' 5' for '--max-patterns <MAX_PATTERNS>': invalid digit found in string"},
      {{"states", "--max-patterns", "", "m"},
       "invalid value '' for '--max-patterns <MAX_PATTERNS>': cannot parse integer from empty string"},
      {{"states", "--max-patterns", "18446744073709551616", "m"},
       "invalid value '18446744073709551616' for '--max-patterns <MAX_PATTERNS>': number too large to fit in target "
       "type"},
      {{"states", "--max-patterns", "-1", "m"}, "a value is required for '--max-patterns <MAX_PATTERNS>' but none was supplied"},
      {{"states", "--max-patterns", "\xff", "m"}, "invalid UTF-8 in value '\xef\xbf\xbd' for '--max-patterns <MAX_PATTERNS>'"},
      {{"diagram", "--buc", "B\xff", "m"}, "invalid UTF-8 in value 'B\xef\xbf\xbd' for '--buc <BUC>'"},
      {{"states", "--entity", "\xc3", "m"}, "invalid UTF-8 in value '\xef\xbf\xbd' for '--entity <ENTITY>'"},
      {{"diagram", "m", "--kind"},
       "a value is required for '--kind <KIND>' but none was supplied\n  [possible values: trov, boundaryless-graph, er, "
       "state, sequence, event-flow, diff, business-area, technical-area]"},
      {{"diagram", "--buc", "--kind", "er", "m"}, "a value is required for '--buc <BUC>' but none was supplied"},
      {{"fmt", "--write=yes", "f"}, "unexpected value 'yes' for '--write' found; no more were expected"},
      {{"check", "--help=x", "f"}, "unexpected value 'x' for '--help' found; no more were expected"},
  };
  for (const Case& c : cases) {
    ParseExit exit = exited(c.words);
    std::string shown = ::testing::PrintToString(c.words);
    EXPECT_EQ(exit.stream, OutputStream::Stderr) << shown;
    EXPECT_EQ(exit.status, 2) << shown;
    // The blank line and the usage prefix right after the message pin where it ends. A tip or list
    // of values that a case does not mention therefore fails the comparison.
    std::string expected_start = "error: " + std::string(c.message) + "\n\nUsage: trovlet ";
    // substr shortens the length to what is there, so a text that is too short gives a readable
    // mismatch and does not throw.
    EXPECT_EQ(exit.text.substr(0, expected_start.size()), expected_start) << shown;
    std::string_view tail = "\n\nFor more information, try '--help'.\n";
    EXPECT_TRUE(exit.text.ends_with(tail)) << shown << "\n" << exit.text;
  }
}

// Aliases are accepted when parsing, as other tests show, but must not appear in anything printed.
// That covers the alternative option names in the diagram help as well as the alternative enum
// words.
TEST(Cli, HiddenNamesNeverShown) {
  std::string diagram_help = exited({"help", "diagram"}).text;
  EXPECT_EQ(diagram_help.find("kind-filter"), std::string::npos);
  EXPECT_EQ(diagram_help.find("edge-filter"), std::string::npos);
  // The last entry is a refused value, not a help request, because its error text prints the
  // possible values as well.
  for (const Words& words : {Words{"help", "list"}, Words{"help", "csv"}, Words{"list", "--kind", "x", "m"}}) {
    std::string text = exited(words).text;
    for (std::string_view alias : {"domain_object", "valueobject", "actor-inputs"})
      EXPECT_EQ(text.find(alias), std::string::npos) << alias << " in " << text;
  }
}

TEST(Cli, ProgramNameInUsageLines) {
  // An unknown subcommand is a short way to an error text that contains a usage line. The lambda
  // cuts out that line, from "Usage: " up to but not including the newline.
  auto usage_of = [](std::string argv0) {
    std::variant<Cli, ParseExit> outcome = parse({"bogus"}, std::move(argv0));
    const std::string& text = std::get<ParseExit>(outcome).text;
    size_t at = text.find("Usage: ");
    return text.substr(at, text.find('\n', at) - at);
  };
  // The shown name is the last component of the program path. Invalid bytes in a directory, as in
  // "/opt/\xff/tv", do no harm; in the last component they lead to the fixed name "trovlet", and
  // so does an empty word.
  EXPECT_EQ(usage_of("./bin/trov-dev"), "Usage: trov-dev <COMMAND>");
  EXPECT_EQ(usage_of("/opt/\xff/tv"), "Usage: tv <COMMAND>");
  EXPECT_EQ(usage_of("/opt/t\xff"), "Usage: trovlet <COMMAND>");
  EXPECT_EQ(usage_of(""), "Usage: trovlet <COMMAND>");
}

// Calls the conversion directly, because the parser fills in defaults and refuses unknown words,
// so matches as incomplete as these do not come out of it.
TEST(Cli, ConversionErrorsOfHandBuiltMatches) {
  struct Case {
    ArgMatches matches;
    UsageErrorKind kind;
    std::string_view message;
  };
  // The second member is the number that the reader uses for flags and counts; for a path only the
  // word matters.
  const MatchedValue m{"m.trov", 0};
  // Each case fails on the first bad field in reading order. The diagram matches lack kind, format
  // and out, and kind is reported because it is read first. For list, the word "nope" decides and
  // the number 99 is not used. An empty buc list is accepted, so states goes on to max_patterns.
  const Case cases[] = {
      {{}, UsageErrorKind::MissingSubcommand, "a subcommand is required but one was not provided"},
      {{"bogus", {}}, UsageErrorKind::InvalidSubcommand, "the subcommand 'bogus' wasn't recognized"},
      {{"diagram", {{"inputs", {m}}}},
       UsageErrorKind::MissingRequiredArgument,
       "the following required argument was not provided: kind"},
      {{"states", {{"inputs", {m}}, {"format", {{"csv", 1}}}, {"buc", {}}}},
       UsageErrorKind::MissingRequiredArgument,
       "the following required argument was not provided: max_patterns"},
      {{"fmt", {{"inputs", {m}}, {"check", {{"false", 0}}}}},
       UsageErrorKind::MissingRequiredArgument,
       "the following required argument was not provided: write"},
      {{"list", {{"inputs", {m}}, {"kind", {{"nope", 99}}}, {"format", {{"csv", 2}}}}},
       UsageErrorKind::InvalidValue,
       "invalid value 'nope' for 'kind'"},
  };
  for (const Case& c : cases) {
    std::variant<Commands, UsageError> result = commands_from_matches(c.matches);
    // A fatal assertion, since the std::get calls below would throw if a command had come back.
    ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << c.message;
    EXPECT_EQ(std::get<UsageError>(result).kind, c.kind) << c.message;
    EXPECT_EQ(std::get<UsageError>(result).message, c.message);
  }
}

// Matching relies on each word selecting one value of its enum.
TEST(Cli, EveryEnumWordIsUnique) {
  for (CommandKind kind : kAllCommandKinds) {
    for (const ArgSpec& arg : command_args(kind)) {
      // Only enum arguments have their table of values read; for the other types the pointer is
      // not touched.
      if (arg.value_type != ArgValueType::Enum) continue;
      // A fresh set for each argument: the same word may serve in different enums, as
      // "actor-inputs" does for list and csv, but not twice in one.
      std::set<std::string_view> words;
      for (const EnumValueInfo& value : arg.values->values) {
        EXPECT_TRUE(words.insert(value.name).second) << value.name;
        for (std::string_view alias : value.aliases) {
          // Empty alias slots are skipped, because two of them in one table would count as a
          // duplicate word.
          if (!alias.empty()) {
            EXPECT_TRUE(words.insert(alias).second) << alias;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace trovlet::cli_test
