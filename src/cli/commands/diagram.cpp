/*
 * Draws one diagram of a loaded model, or of the difference between two models, and writes it as
 * text or as an image. draw_diagram drives the work: it checks the model's diagnostics, derives
 * the options, prints the warnings for the kind, has diagram_text produce Mermaid or PlantUML
 * source, and passes that to write_diagram. Image formats take one more step there, in which a
 * located PlantUML renders the source into the output file.
 */
#include <fmt/format.h>

#include <cstdlib>

#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/diagram_options.h"
#include "cli/output_file.h"
#include "cli/plantuml_renderer.h"
#include "cli/png_size_limit.h"
#include "cli/workspace.h"
#include "core/access/api_checks.h"
#include "core/access/event_flows.h"
#include "core/access/system_boundaries.h"
#include "core/access/transactions.h"
#include "emit/diagram_drawing.h"
#include "emit/mermaid/diff_diagram.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "support/file_io.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

namespace fs = std::filesystem;

// The baseline is a model of its own, loaded and refused like the current
// one; both sides are drawn under the same options.
Result<std::string> diff_text(const LoadedWorkspace& workspace, const cmd::Diagram& args,
                              const EmitOptions& options) {
  Result<LoadedWorkspace> base = load_workspace(args.diff_base);
  if (!base) return std::move(base).error();
  const Status clean = report_diagnostics(*base, base->diagnostics);
  std::string text;
  if (clean) {
    text = args.format == DiagramFormat::Mermaid ? render_diff_mermaid(base->model, workspace.model, options)
                                                 : render_diff_plantuml(base->model, workspace.model, options);
  }
  // Done before clean is tested, so a refused baseline is handed over too. The text is a string of
  // its own by now, and base must not be read after the move.
  keep_until_exit(std::move(base).value());
  if (!clean) return clean.error();
  return text;
}

// The selection a single-model kind draws; none for the diff.
std::optional<DiagramSelection> selection_of(DiagramKind kind) {
  switch (kind) {
    case DiagramKind::Trov: return DiagramSelection::Layered;
    case DiagramKind::BoundarylessGraph: return DiagramSelection::Boundaryless;
    case DiagramKind::State: return DiagramSelection::State;
    case DiagramKind::Sequence: return DiagramSelection::Sequence;
    case DiagramKind::Er: return DiagramSelection::Er;
    case DiagramKind::EventFlow: return DiagramSelection::EventFlow;
    case DiagramKind::BusinessArea: return DiagramSelection::BusinessArea;
    case DiagramKind::TechnicalArea: return DiagramSelection::TechnicalArea;
    // A diff needs two models and so has no selection; leaving the switch gives nullopt, which
    // sends diagram_text to diff_text.
    case DiagramKind::Diff: break;
  }
  return std::nullopt;
}

// The diagram's text. An empty picture reads as a failure: it says what
// left it empty, and the file is written all the same.
Result<std::string> diagram_text(const LoadedWorkspace& workspace, const cmd::Diagram& args,
                                 const EmitOptions& options) {
  const std::optional<DiagramSelection> selection = selection_of(args.kind);
  if (!selection) return diff_text(workspace, args, options);
  // Formats other than Mermaid start from PlantUML source here, Svg and Png included:
  // write_diagram renders those two from this same text.
  DiagramDrawing drawing =
      diagram_drawing(workspace.model, *selection, args.format == DiagramFormat::Mermaid, options);
  if (drawing.empty_reason)
    print_stderr(fmt::format("warning: the {} diagram draws nothing: {}\n", value_name(args.kind), *drawing.empty_reason));
  return std::move(drawing.text);
}

// PlantUML cuts a PNG at its size limit without a word; an image that
// reaches the limit has most likely lost its right or lower part.
void warn_if_cut(const fs::path& path, std::string_view text) {
  const std::optional<int> user_limit = user_png_size_limit(std::getenv("PLANTUML_LIMIT_SIZE"));
  // A number the user set wins; otherwise the limit depends on the diagram text, so the text
  // passed in has to be the one the image was rendered from.
  const auto limit = static_cast<std::uint32_t>(user_limit ? *user_limit : png_size_limit_for(text));
  Result<std::string> image = read_file(path);
  std::optional<ImageSize> size = image ? png_image_size(*image) : std::nullopt;
  // An image that cannot be read or measured gives no warning, and the command goes on. Reaching
  // the limit in one direction is enough: with a limit of 4096, an image of 4096 by 300 warns and
  // one of 4095 by 4095 does not.
  if (!size || (size->width < limit && size->height < limit)) return;
  print_stderr(fmt::format(
      "warning: {} is cut at {} pixels, PlantUML's size limit; set PLANTUML_LIMIT_SIZE to a larger number of "
      "pixels, or draw it with --format svg\n",
      utf8_lossy(path.native()), limit));
}

Status write_diagram(const std::string& text, const cmd::Diagram& args) {
  // Puml and Mermaid are the text itself and return from here, so they need neither the PlantUML
  // settings nor the jar. Svg and Png leave the switch for the rendering below.
  switch (args.format) {
    case DiagramFormat::Puml: return write_output_file(with_extension(args.out, "puml"), text);
    case DiagramFormat::Mermaid: return write_output_file(with_extension(args.out, "mmd"), text);
    case DiagramFormat::Svg:
    case DiagramFormat::Png: break;
  }
  const bool png = args.format == DiagramFormat::Png;
  // Limits that cannot be read end the command before the jar is searched for. They are handed to
  // the renderer before it draws.
  Result<PlantUmlLimits> limits = plantuml_limits_from_environment();
  if (!limits) return std::move(limits).error();
  Result<PlantUmlRenderer> renderer = locate_plantuml(plantuml_search_from_environment());
  if (!renderer) return std::move(renderer).error().context("failed to find plantuml.jar");
  renderer->set_limits(*limits);
  const fs::path path = with_extension(args.out, png ? "png" : "svg");
  if (Status drawn = render_diagram_file(*renderer, text, path, png); !drawn)
    return std::move(drawn).error().context("plantuml rendering failed");
  // The check reads the finished file back, so it has to follow the rendering. It returns nothing:
  // a cut image is still reported as written and the command succeeds.
  if (png) warn_if_cut(path, text);
  print_stdout(fmt::format("wrote {}\n", utf8_lossy(path.native())));
  return {};
}

// The consistency warnings that concern the kind, over the whole model.
Diagnostics diagram_warnings(const Model& model, DiagramKind kind) {
  Diagnostics warnings;
  auto append = [&](Diagnostics more) { warnings.insert(warnings.end(), more.begin(), more.end()); };
  switch (kind) {
    // The order of the calls is the order in which the warnings are printed: separate writes, then
    // API usage, then ownership. Kinds that fall to the default get an empty list.
    case DiagramKind::Sequence:
      append(access::separate_write_diagnostics(model, access::transaction_boundaries(model)));
      append(access::check_api_usage(model));
      append(access::check_ownership(model));
      break;
    case DiagramKind::EventFlow:
      append(access::check_event_usage(model));
      break;
    default:
      break;
  }
  return warnings;
}

// The order decides what the user sees: a refused model or a bad option ends the command before
// any consistency warning is printed. The warnings themselves never stop the drawing.
Status draw_diagram(const LoadedWorkspace& workspace, const cmd::Diagram& args) {
  if (Status clean = report_diagnostics(workspace, workspace.diagnostics); !clean) return clean;
  Result<EmitOptions> options = diagram_emit_options(workspace.model, args);
  if (!options) return std::move(options).error();
  for (const Diagnostic& warning : diagram_warnings(workspace.model, args.kind))
    print_stderr(fmt::format("warning: {}\n", diagnostic_message(warning.kind)));
  Result<std::string> text = diagram_text(workspace, args, *options);
  if (!text) return std::move(text).error();
  return write_diagram(*text, args);
}

}  // namespace

CommandResult run_diagram(const cmd::Diagram& args) {
  Result<LoadedWorkspace> workspace = load_workspace(args.inputs);
  if (!workspace) return std::move(workspace).error();
  // The status is held rather than returned at once, so that the workspace reaches keep_until_exit
  // on success and failure alike.
  Status drawn = draw_diagram(*workspace, args);
  keep_until_exit(std::move(workspace).value());
  if (!drawn) return std::move(drawn).error();
  return ExitStatus::Success;
}

}  // namespace trovlet
