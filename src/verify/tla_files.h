#pragma once
// What `export --kind tla` and `verify` share: the module name asked for by
// --out, the printing of the export warnings and the refusal of a module
// that lost proof obligations, and where the two files go. TLC requires a
// module's file to bear the module's name, so both files are always named
// after the module name the exporter used.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_export.h"
#include "support/error.h"
#include "support/output_streams.h"

namespace trovlet {

// The stem of `out` when its last name has the extension "tla" (exactly)
// and is valid UTF-8; otherwise "TrovSpec".
std::string requested_tla_module(const std::optional<std::filesystem::path>& out);

// emit_tla with data axes; with `sources`, the warnings name each rule as
// written.
TlaExport export_tla_named(const Model& model, const EmitOptions& options, const std::string& module_name,
                           const std::vector<SourceFile>* sources = nullptr);

// The fatal warnings, in order.
std::vector<std::string> fatal_export_warnings(const std::vector<std::string>& warnings);

// None, or "TLA+ export dropped or corrupted proof obligations:" with one
// "  - {}" line per fatal warning, and a hint line that says what that
// means and where to read what to change.
std::optional<std::string> check_proof_obligations(const std::vector<std::string>& warnings);

// Prints every warning as "warning: tla export: {}" and every note as
// "note: {}" on `output`'s error stream, then fails with the
// proof-obligation text when one of the warnings is fatal.
Status report_export_warnings(const TlaExport& exported, OutputStreams& output);

// The two files of one export.
struct TlaFilePair {
  std::filesystem::path module;
  std::filesystem::path config;
};

// "{dir}/{module}.tla" and "{dir}/{module}.cfg".
TlaFilePair tla_files_in(const std::filesystem::path& directory, const std::string& module_name);

// Where `verify` keeps TLC's whole output: "{module}.tlc.out" beside the
// module.
std::filesystem::path tlc_output_file(const TlaFilePair& files);

// The directory --out names a file in: the text before its last name,
// without trailing separators; empty for a bare name.
std::filesystem::path parent_of_out(const std::filesystem::path& out);

// True when the last name of `out` has exactly the extension given.
bool out_has_extension(const std::filesystem::path& out, std::string_view extension);
bool out_has_any_extension(const std::filesystem::path& out);

// Creates the directory and its missing parents; "failed to create {}".
Status create_output_directory(const std::filesystem::path& directory);

// Writes the module and the configuration both or neither (a failure is
// "failed to write {}" naming the file it concerns, and leaves both old
// files as they were), then prints "wrote {}" for each on `output`.
Status write_tla_files(const TlaFilePair& files, const TlaExport& exported, OutputStreams& output);
// The same for a module and configuration given as texts.
Status write_tla_texts(const TlaFilePair& files, std::string_view module, std::string_view cfg,
                       OutputStreams& output);

}  // namespace trovlet
