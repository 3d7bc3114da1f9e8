/*
 * Turns the parsed diagram arguments into EmitOptions. diagram_emit_options runs its checks one
 * after another and returns the first failure; only when all have passed does it pick the scope,
 * look up the preset's kind lists and send the chosen lists through apply_kind_filters. The
 * presets live in one constant table that view_preset_kinds copies from. with_extension stands
 * apart from this: it works on the text of a path and never touches the file system.
 */
#include "cli/diagram_options.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <unordered_set>

#include "emit/diagram/kind_filters.h"
#include "support/path_name.h"

namespace trovlet {

namespace {

struct PresetTable {
  ViewPreset preset;
  std::vector<std::string_view> node_kinds;
  std::vector<std::string_view> edge_kinds;
};

// Built once, on the first call. check_kind_filters looks only at kinds given as arguments, so a
// misspelt name in this table would not be reported by it.
const std::vector<PresetTable>& preset_tables() {
  static const std::vector<PresetTable> tables = {
      {ViewPreset::Business,
       {"actor", "requirement", "nfr", "business", "buc", "flow", "step", "usecase", "event"},
       {"performs", "motivates", "belongs", "contains", "precedes", "branches", "excepts", "repeats", "covers",
        "raises", "triggers", "compensates"}},
      {ViewPreset::System,
       {"usecase", "screen", "field", "event", "system", "api", "dto", "entity"},
       {"contains", "invokes", "request", "response", "error-response", "reads", "writes", "creates", "updates",
        "deletes", "displays", "shows", "maps-field", "raises", "triggers", "owns"}},
      {ViewPreset::Data,
       {"concept", "domain-object", "aggregate", "value-object", "entity", "state"},
       {"contains", "maps-to", "relate", "transitions", "owns"}},
      {ViewPreset::Api,
       {"usecase", "system", "api", "dto", "entity", "permission", "medium"},
       {"contains", "invokes", "request", "response", "error-response", "reads", "writes", "creates", "updates",
        "deletes", "requires-permission", "requires-medium", "owns"}},
      {ViewPreset::Ui,
       {"actor", "buc", "usecase", "screen", "field", "entity"},
       {"performs", "contains", "displays", "shows", "maps-field"}},
  };
  return tables;
}

template <class Arena>
Status check_ids(const Arena& arena, const std::vector<std::string>& ids, std::string_view what) {
  // Without ids the arena is not walked at all. Otherwise one pass collects the known ids, and the
  // first unknown one in argument order is reported.
  if (ids.empty()) return {};
  std::unordered_set<std::string_view> known;
  for (const auto& entry : arena) known.insert(entry.record.id);
  for (const std::string& id : ids)
    if (!known.count(id)) return Error(fmt::format("unknown {} `{}`", what, id));
  return {};
}

bool is_graph_kind(DiagramKind kind) {
  return kind == DiagramKind::Trov || kind == DiagramKind::BoundarylessGraph || kind == DiagramKind::Diff;
}

// Both lists are checked before failing, so that one run can name every unknown kind: "unknown
// --node-kind: foo, bar; unknown --edge-kind: baz".
Status check_kind_filters(const cmd::Diagram& args) {
  if (args.node_kind.empty() && args.edge_kind.empty()) return {};
  UnknownKinds unknown = validate_kind_filters(args.node_kind, args.edge_kind);
  std::vector<std::string> messages;
  // fmt::join separates every pair, an empty (blank) name included.
  if (!unknown.node_kinds.empty())
    messages.push_back(fmt::format("unknown --node-kind: {}", fmt::join(unknown.node_kinds, ", ")));
  if (!unknown.edge_kinds.empty())
    messages.push_back(fmt::format("unknown --edge-kind: {}", fmt::join(unknown.edge_kinds, ", ")));
  if (messages.empty()) return {};
  std::string message = messages.front();
  // There is at most one message for each list, so two is the largest count.
  if (messages.size() == 2) message += "; " + messages.back();
  return Error(std::move(message));
}

}  // namespace

PresetKinds view_preset_kinds(std::optional<ViewPreset> preset) {
  PresetKinds kinds;
  if (!preset) return kinds;
  for (const PresetTable& table : preset_tables()) {
    // A preset without a row in the table falls through the loop and gives empty lists, the same
    // as no preset.
    if (table.preset != *preset) continue;
    kinds.node_kinds.assign(table.node_kinds.begin(), table.node_kinds.end());
    kinds.edge_kinds.assign(table.edge_kinds.begin(), table.edge_kinds.end());
  }
  return kinds;
}

Result<EmitOptions> diagram_emit_options(const Model& model, const cmd::Diagram& args) {
  // Ids are checked before the option combinations, so an unknown id is reported even where the
  // option itself does not fit the diagram kind.
  if (Status known = check_ids(model.bucs, args.buc, "buc"); !known) return std::move(known).error();
  if (Status known = check_ids(model.usecases, args.usecase, "usecase"); !known) return std::move(known).error();
  if (!args.usecase.empty()) {
    if (args.kind != DiagramKind::Sequence && args.kind != DiagramKind::BusinessArea)
      return Error("--usecase is currently supported only for --kind sequence and --kind business-area");
    if (!args.buc.empty()) return Error("--buc and --usecase cannot be combined");
  }
  // A preset counts as a filter too: --view-preset alone is refused for a sequence diagram.
  const bool filtered = !args.node_kind.empty() || !args.edge_kind.empty() || args.view_preset.has_value();
  if (filtered && !is_graph_kind(args.kind))
    return Error(
        "--node-kind, --edge-kind, and --view-preset are currently supported only for --kind trov, --kind "
        "boundaryless-graph, or --kind diff");
  if (Status filters = check_kind_filters(args); !filters) return std::move(filters).error();
  if (args.kind == DiagramKind::Diff && args.diff_base.empty())
    return Error("--kind diff requires at least one --diff-base path");
  if (args.kind != DiagramKind::Diff && !args.diff_base.empty())
    return Error("--diff-base is supported only with --kind diff");

  EmitOptions options;
  // The checks above leave at most one of the two lists filled. With neither given, the empty BUC
  // list stands for the whole model.
  options.scope = args.usecase.empty() ? EmitScope::bucs(args.buc) : EmitScope::use_cases(args.usecase);
  options.show_description = args.show_description;
  PresetKinds preset = view_preset_kinds(args.view_preset);
  // Each half falls back on its own: the Data preset with --edge-kind owns keeps the preset's six
  // node kinds but only the one edge kind.
  return apply_kind_filters(std::move(options), args.node_kind.empty() ? preset.node_kinds : args.node_kind,
                            args.edge_kind.empty() ? preset.edge_kinds : args.edge_kind);
}

std::filesystem::path with_extension(const std::filesystem::path& out, std::string_view extension) {
  // Must stay a reference to the path's own string: `name` is a view into it, and the subtraction
  // below needs both pointers in the same buffer.
  const std::string& text = out.native();
  std::optional<std::string_view> name = path_file_name(text);
  if (!name) return out;
  const size_t name_start = static_cast<size_t>(name->data() - text.data());
  size_t stem_size = name->size();
  // The extra 1 is the dot. For docs/model.txt the name starts at 5 and its stem is 9 - 4 = 5
  // long, so the first 10 characters, "docs/model", are kept.
  if (std::optional<std::string_view> old = file_name_extension(*name)) stem_size -= old->size() + 1;
  // Cutting right after the stem also drops a trailing slash: "docs/" becomes "docs.puml".
  std::string path = text.substr(0, name_start + stem_size);
  path += '.';
  path += extension;
  return path;
}

}  // namespace trovlet
