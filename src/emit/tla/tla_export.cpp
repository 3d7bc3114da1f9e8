#include "emit/tla/tla_export.h"

#include "core/state/entity_lifecycle.h"
#include "emit/tla/tla_build.h"
#include "emit/tla/tla_cone.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_render.h"
#include "support/utf8.h"
#include "support/white_space.h"

namespace trovlet {

namespace {

// The standard modules TLC loads: a module of one of these names would
// shadow it.
constexpr std::string_view kStandardModules[] = {"Naturals", "Integers", "Sequences", "FiniteSets",
                                                 "TLC",      "TLCExt",   "Reals",     "Bags"};

}  // namespace

std::string tla_module_name(std::string_view requested) {
  std::string_view name = is_valid_utf8(requested) ? trim_white_space(requested) : requested;
  if (name.size() >= 4 && (name.ends_with(".tla") || name.ends_with(".cfg"))) name.remove_suffix(4);
  if (name.empty()) return "TrovSpec";
  std::string module = sanitize_tla_ident(name);
  for (std::string_view standard : kStandardModules)
    if (module == standard) return "X" + module;
  return module;
}

std::string tla_config_text(const TlaModel& model) {
  std::string cfg = "SPECIFICATION Spec\nINVARIANT Safety\nCHECK_DEADLOCK FALSE\n";
  for (const TlaProperty& property : model.properties) cfg += "PROPERTY " + property.name + "\n";
  return cfg;
}

TlaExport emit_tla(const TlaEmitter& emitter, const Model& model, const EmitOptions& options, std::string_view name) {
  (void)options;
  TlaExport result;
  result.module_name = tla_module_name(name);
  TlaModel tla = build_tla_model(model, entity_lifecycles(model), emitter.include_data_axes, result.warnings);
  if (emitter.only_cone) tla.left_out = reduce_tla_to_cone(tla);
  result.module = render_tla_module(result.module_name, tla, result.warnings);
  result.cfg = tla_config_text(tla);
  result.assumes_fairness = tla.needs_fairness;
  return result;
}

TlaExport emit_tla_default(const TlaEmitter& emitter, const Model& model, const EmitOptions& options) {
  return emit_tla(emitter, model, options, "TrovSpec");
}

}  // namespace trovlet
