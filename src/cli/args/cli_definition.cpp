/*
 * Defines the command line as constant tables: one array of argument specs per subcommand, and one
 * row of name and description for each, generated from subcommands.def. define_subcommands walks
 * the command kinds, joins each row with its array and appends the pair to the command it was
 * given. The resulting records hold only views and spans onto static data, so copying them is
 * cheap and nothing has to be kept alive for them. The order within an array is also the order in
 * which the parser lists its matches.
 */
#include "cli/args/cli_definition.h"

#include <cstdlib>

#include "cli/args/value_enums.h"

namespace trovlet {
namespace {

// Shared by every subcommand's array. It has no long or short name, as the parser recognises a
// positional by its kind and gives it each word that is neither an option nor an option's value.
constexpr ArgSpec kInputs{
    .id = "inputs", .kind = CliArgKind::Positional, .value_type = ArgValueType::Path, .value_name = "INPUTS"};

// Shared by the subcommands that fall back to the path "out". "-o build", "-obuild", "-o=build"
// and "--out=build" all give "build".
constexpr ArgSpec kOut{.id = "out",
                       .kind = CliArgKind::Single,
                       .long_name = "out",
                       .short_name = 'o',
                       .value_type = ArgValueType::Path,
                       .value_name = "OUT",
                       .default_value = "out"};

// Shared by list and lint. The default is a word that gets matched against `values` when the
// option is absent, not when this compiles: a misspelled default would build and then make every
// call without --format end in a usage error.
constexpr ArgSpec kListFormat{.id = "format",
                              .kind = CliArgKind::Single,
                              .long_name = "format",
                              .value_type = ArgValueType::Enum,
                              .values = &value_enum_info<ListFormat>(),
                              .value_name = "FORMAT",
                              .help = "Output format: table, json, csv",
                              .default_value = "table"};

// An array even for a single spec, because command_args returns a span that refers to it.
constexpr ArgSpec kCheckArgs[] = {kInputs};

// Entries that set no `kind` are single options, the default in ArgSpec. Node and edge kinds are
// plain text, so the parser checks their UTF-8 but not whether such a kind exists. "--buc A --buc
// B" collects both values in order, and leaving out --view-preset yields no match at all, since it
// has no default. The hidden aliases fill the same id as the long name.
constexpr ArgSpec kDiagramArgs[] = {
    kInputs,
    {.id = "kind",
     .long_name = "kind",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<DiagramKind>(),
     .value_name = "KIND",
     .help = "Diagram kind: trov, boundaryless-graph, er, state, sequence, event-flow, diff, business-area, or "
             "technical-area",
     .default_value = "trov"},
    {.id = "format",
     .long_name = "format",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<DiagramFormat>(),
     .value_name = "FORMAT",
     .help = "Output format: puml, svg, png, or mermaid (mermaid outputs .mmd text only)",
     .default_value = "puml"},
    {.id = "buc",
     .kind = CliArgKind::Repeatable,
     .long_name = "buc",
     .value_type = ArgValueType::Text,
     .value_name = "BUC",
     .help = "Filter to one or more BUCs (by id); repeatable (e.g. --buc A --buc B). The union of scoped nodes "
             "across all specified BUCs is shown. Applies to all diagram kinds. For sequence and business-area, "
             "only directly contained use cases are shown"},
    {.id = "usecase",
     .kind = CliArgKind::Repeatable,
     .long_name = "usecase",
     .value_type = ArgValueType::Text,
     .value_name = "USECASE",
     .help = "Filter sequence and business-area diagrams to one or more use cases (by id); repeatable"},
    {.id = "diff_base",
     .kind = CliArgKind::Repeatable,
     .long_name = "diff-base",
     .value_type = ArgValueType::Path,
     .value_name = "DIFF_BASE",
     .help = "Baseline inputs for --kind diff. Repeat for multiple files/directories"},
    {.id = "show_description",
     .kind = CliArgKind::Flag,
     .long_name = "show-description",
     .help = "Render element descriptions as diagram notes or annotations when supported"},
    {.id = "node_kind",
     .kind = CliArgKind::Repeatable,
     .long_name = "node-kind",
     .hidden_alias = "kind-filter",
     .value_type = ArgValueType::Text,
     .value_name = "NODE_KIND",
     .help = "Filter graph diagrams to one or more node kinds; repeatable. Applies to --kind trov, --kind "
             "boundaryless-graph, and --kind diff"},
    {.id = "edge_kind",
     .kind = CliArgKind::Repeatable,
     .long_name = "edge-kind",
     .hidden_alias = "edge-filter",
     .value_type = ArgValueType::Text,
     .value_name = "EDGE_KIND",
     .help = "Filter graph diagrams to one or more edge/relation kinds; repeatable. Applies to --kind trov, "
             "--kind boundaryless-graph, and --kind diff"},
    {.id = "view_preset",
     .long_name = "view-preset",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<ViewPreset>(),
     .value_name = "VIEW_PRESET",
     .help = "Apply a graph view preset: business, system, data, api, or ui"},
    kOut,
};

// The help spells out the kinds by hand, apart from the table in `values` that the parser matches
// against. A kind added to the enum is accepted at once but stays out of this text until it is
// written here too.
constexpr ArgSpec kCsvArgs[] = {
    kInputs,
    {.id = "kind",
     .long_name = "kind",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<CsvKind>(),
     .value_name = "KIND",
     .help = "CSV kind: actor, entity, matrix, api, api-matrix, screen-constraints, permission-callables, "
             "actor-permission-audit, or business-inputs",
     .default_value = "entity"},
    kOut,
};

// Has a --kind of its own, with a different enum and default from those of csv and export, so a
// word valid for one may be refused by another.
constexpr ArgSpec kListArgs[] = {
    kInputs,
    {.id = "kind",
     .long_name = "kind",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<ListKind>(),
     .value_name = "KIND",
     .help = "Element kind to list: actor, entity, requirement, adr, adr-impact, nfr, quality, constraint, "
             "concept, domain-object, aggregate, value-object, buc, flow, step, usecase, field, system, api, dto, "
             "permission-callables, actor-permission-audit, or business-inputs",
     .default_value = "actor"},
    kListFormat,
};

constexpr ArgSpec kLintArgs[] = {kInputs, kListFormat};

// The parser treats the two flags as independent and accepts both, either or neither. Each always
// yields a match, with the number 1 when given and 0 when not.
constexpr ArgSpec kFmtArgs[] = {
    kInputs,
    {.id = "write", .kind = CliArgKind::Flag, .long_name = "write", .help = "Rewrite files in place"},
    {.id = "check",
     .kind = CliArgKind::Flag,
     .long_name = "check",
     .help = "Exit with status 1 when any file is not formatted"},
};

constexpr ArgSpec kExportArgs[] = {
    kInputs,
    {.id = "kind",
     .long_name = "kind",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<ExportKind>(),
     .value_name = "KIND",
     .help = "Export kind: openapi, asyncapi, dbml, json-schema, typescript-states, mermaid-er, or plantuml-er",
     .default_value = "openapi"},
    kOut,
};

// The format has its own enum here instead of kListFormat. --buc may be repeated, while a second
// --entity is a usage error. The default "256" is text that the parser turns into the number 256
// when --max-patterns is absent.
constexpr ArgSpec kStatesArgs[] = {
    kInputs,
    {.id = "format",
     .long_name = "format",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<StatesFormat>(),
     .value_name = "FORMAT",
     .help = "Output format: table, csv, json, or typescript",
     .default_value = "table"},
    {.id = "buc",
     .kind = CliArgKind::Repeatable,
     .long_name = "buc",
     .value_type = ArgValueType::Text,
     .value_name = "BUC",
     .help = "Filter to one or more BUCs (by id); repeatable. Union of reachable nodes"},
    {.id = "max_patterns",
     .long_name = "max-patterns",
     .value_type = ArgValueType::Count,
     .value_name = "MAX_PATTERNS",
     .help = "Cap per-entity pattern count before truncation",
     .default_value = "256"},
    {.id = "entity",
     .long_name = "entity",
     .value_type = ArgValueType::Text,
     .value_name = "ENTITY",
     .help = "Restrict output to a single entity id"},
};

// Does not use kOut: without a default, an absent --out leaves no match, which keeps it distinct
// from a directory the user named. The same holds for --jobs, where "-j4", "-j 4" and "--jobs=4"
// all give the number 4.
constexpr ArgSpec kVerifyArgs[] = {
    kInputs,
    {.id = "backend",
     .long_name = "backend",
     .value_type = ArgValueType::Enum,
     .values = &value_enum_info<Backend>(),
     .value_name = "BACKEND",
     .help = "Verification backend",
     .default_value = "tlc"},
    {.id = "out",
     .long_name = "out",
     .short_name = 'o',
     .value_type = ArgValueType::Path,
     .value_name = "OUT",
     .help = "Directory to write generated TLA+/CFG (defaults to a temp dir); both files are named after the TLA+ module"},
    {.id = "jobs",
     .long_name = "jobs",
     .short_name = 'j',
     .value_type = ArgValueType::Count,
     .value_name = "JOBS",
     .help = "TLC runs at once, the smallest first, each rule checked on the smallest module that decides it "
             "(defaults to the cores this process may use)"},
    {.id = "all_rules",
     .kind = CliArgKind::Flag,
     .long_name = "all-rules",
     .help = "Check every rule to its end: without it, the first counterexample ends the other runs and their "
             "rules are not decided"},
};

// Has no field for the kind, since a row's position in the table stands for it.
struct CommandRow {
  std::string_view name;
  std::string_view description;
};

constexpr CommandRow kCommandRows[] = {
#define SUBCOMMAND(variant, name, description) {name, description},
#include "cli/args/subcommands.def"
};

}  // namespace

// Does no range check, so the kind must be a real enumerator with a row in the table.
std::string_view command_name(CommandKind kind) { return kCommandRows[static_cast<size_t>(kind)].name; }

// The spans refer to the static arrays above and stay valid for the whole run. With no default
// case, a compiler that warns about switches can point out a kind that was left out.
std::span<const ArgSpec> command_args(CommandKind kind) {
  switch (kind) {
    case CommandKind::Check: return kCheckArgs;
    case CommandKind::Diagram: return kDiagramArgs;
    case CommandKind::Csv: return kCsvArgs;
    case CommandKind::List: return kListArgs;
    case CommandKind::Lint: return kLintArgs;
    case CommandKind::Fmt: return kFmtArgs;
    case CommandKind::Export: return kExportArgs;
    case CommandKind::States: return kStatesArgs;
    case CommandKind::Verify: return kVerifyArgs;
  }
  // Reached only by a value without a case above. An empty span would instead pass for a
  // subcommand that takes no arguments.
  std::abort();
}

CommandSpec build_cli_command() {
  return define_subcommands(CommandSpec{.name = "trovlet", .description = "TROV DSL compiler", .subcommands = {}});
}

// Takes the command by value and appends to it, so subcommands it already holds stay in front. The
// name and description of the command itself are left as they are.
CommandSpec define_subcommands(CommandSpec command) {
  for (CommandKind kind : kAllCommandKinds) {
    // The row and the argument array are both chosen by the same kind, which is what keeps a name
    // together with its own arguments.
    const CommandRow& row = kCommandRows[static_cast<size_t>(kind)];
    command.subcommands.push_back({.name = row.name, .description = row.description, .args = command_args(kind)});
  }
  return command;
}

}  // namespace trovlet
