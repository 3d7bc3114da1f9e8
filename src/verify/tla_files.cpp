/*
 * Carries a TLA+ export from the --out path to the files on disk. The path helpers read the module
 * name and the folder out of the path's text, the exporter is run under that name, and its
 * warnings are printed and sorted into fatal ones and the rest. A caller reports the warnings
 * before it writes, since a fatal one is returned as an error and the refusal says nothing was
 * written. Nothing is kept between calls: each function works from its arguments.
 */
#include "verify/tla_files.h"

#include <fmt/format.h>

#include "emit/tla/tla_warnings.h"
#include "support/file_io.h"
#include "support/path_name.h"
#include "support/utf8.h"

namespace trovlet {

namespace fs = std::filesystem;

bool out_has_extension(const fs::path& out, std::string_view extension) {
  std::optional<std::string_view> name = path_file_name(out.native());
  if (!name) return false;
  std::optional<std::string_view> found = file_name_extension(*name);
  return found && *found == extension;
}

bool out_has_any_extension(const fs::path& out) {
  std::optional<std::string_view> name = path_file_name(out.native());
  return name && file_name_extension(*name);
}

// The name is dereferenced without a check because out_has_extension is true only where
// path_file_name found one. Taking four characters off removes ".tla", so "spec/Orders.tla" gives
// "Orders".
std::string requested_tla_module(const std::optional<fs::path>& out) {
  if (!out || !out_has_extension(*out, "tla")) return "TrovSpec";
  std::string_view name = *path_file_name(out->native());
  name.remove_suffix(4);
  if (!is_valid_utf8(name)) return "TrovSpec";
  return std::string(name);
}

// Works on the path's text, so a trailing separator does not count as an empty last name. In
// "spec//Orders.tla/" the name starts at offset 6, which leaves "spec//" and, once trimmed,
// "spec". The trimming stops at one character so that "/Orders.tla" keeps its root "/".
fs::path parent_of_out(const fs::path& out) {
  const std::string& text = out.native();
  std::optional<std::string_view> name = path_file_name(text);
  if (!name) return out;
  // The subtraction needs `name` to be a view into `text` itself; a view of a copy would make the
  // offset meaningless.
  std::string parent = text.substr(0, static_cast<size_t>(name->data() - text.data()));
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  return parent;
}

TlaExport export_tla_named(const Model& model, const EmitOptions& options, const std::string& module_name,
                           const std::vector<SourceFile>* sources) {
  return emit_tla(TlaEmitter{.include_data_axes = true, .sources = sources}, model, options, module_name);
}

std::vector<std::string> fatal_export_warnings(const std::vector<std::string>& warnings) {
  std::vector<std::string> fatal;
  for (const std::string& warning : warnings)
    if (is_fatal_tla_warning(warning)) fatal.push_back(warning);
  return fatal;
}

// The fixed lines above it name what was lost; this says it in the model's
// words.
constexpr std::string_view kObligationsHint =
    "nothing was written: the module cannot check each rule, assertion or property these name as the model states "
    "it, and would answer for it unchecked; the hint under each warning above says what to change in the model";

std::optional<std::string> check_proof_obligations(const std::vector<std::string>& warnings) {
  std::vector<std::string> fatal = fatal_export_warnings(warnings);
  if (fatal.empty()) return std::nullopt;
  // Each with its first line: the hints were printed with the warnings.
  for (std::string& warning : fatal) warning = std::string(tla_warning_headline(warning));
  return fmt::format("TLA+ export dropped or corrupted proof obligations:\n  - {}\n  hint: {}",
                     fmt::join(fatal, "\n  - "), kObligationsHint);
}

// Every warning is printed in full before the refusal, whose hint sends the reader to the hints
// "above".
Status report_export_warnings(const TlaExport& exported, OutputStreams& output) {
  for (const std::string& warning : exported.warnings) output.err(fmt::format("warning: tla export: {}\n", warning));
  for (const std::string& note : exported.notes) output.err(fmt::format("note: {}\n", note));
  if (std::optional<std::string> failure = check_proof_obligations(exported.warnings)) return Error(*failure);
  return {};
}

TlaFilePair tla_files_in(const fs::path& directory, const std::string& module_name) {
  return {directory / (module_name + ".tla"), directory / (module_name + ".cfg")};
}

fs::path tlc_output_file(const TlaFilePair& files) {
  fs::path path = files.module;
  // Only the last extension is replaced, and on a copy: "Orders.tla" becomes "Orders.tlc.out".
  return path.replace_extension(".tlc.out");
}

Status create_output_directory(const fs::path& directory) {
  // Made where the links on the way lead, none of them planted in a shared
  // directory.
  Result<fs::path> resolved = resolve_write_path(directory);
  if (!resolved) return std::move(resolved).error().context(fmt::format("failed to create {}", display_path(directory)));
  std::error_code ec;
  // A directory that already exists is no error here, so callers need not look first.
  fs::create_directories(*resolved, ec);
  if (ec) return Error::os(ec.value()).context(fmt::format("failed to create {}", display_path(directory)));
  return {};
}

Status write_tla_files(const TlaFilePair& files, const TlaExport& exported, OutputStreams& output) {
  return write_tla_texts(files, exported.module, exported.cfg, output);
}

Status write_tla_texts(const TlaFilePair& files, std::string_view module, std::string_view cfg,
                       OutputStreams& output) {
  const FileWrite pair[] = {{files.module, module}, {files.config, cfg}};
  // The "wrote" lines come after this check, so a failed pair is never announced.
  if (Status written = write_files_atomic(pair); !written) return written;
  output.out(fmt::format("wrote {}\nwrote {}\n", display_path(files.module), display_path(files.config)));
  return {};
}

}  // namespace trovlet
