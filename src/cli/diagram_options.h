#pragma once
// How the diagram command turns its arguments into EmitOptions: the checks
// of its BUC and use-case ids and of the options that fit only some kinds,
// the view presets, and the output path of the chosen format.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args/cli.h"
#include "core/model/model.h"
#include "emit/emit_options.h"
#include "support/error.h"

namespace trovlet {

struct PresetKinds {
  std::vector<std::string> node_kinds;
  std::vector<std::string> edge_kinds;
};

// The element-kind and relation-kind lists of a preset; empty for none.
PresetKinds view_preset_kinds(std::optional<ViewPreset> preset);

// Checks the ids and option combinations in the command's order and builds
// the options: the scope (use cases over BUCs over all), the explicit kind
// lists or else the preset's, each half on its own, normalised.
Result<EmitOptions> diagram_emit_options(const Model& model, const cmd::Diagram& args);

// `out` with the extension of its last name replaced by `extension`, or
// added when it has none: out -> out.puml, docs/model.txt -> docs/model.puml,
// a.b.c -> a.b.puml. A path without a last name ("/", "..") stays as it is.
std::filesystem::path with_extension(const std::filesystem::path& out, std::string_view extension);

}  // namespace trovlet
