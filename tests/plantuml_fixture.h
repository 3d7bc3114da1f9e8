#pragma once
// What the tests that feed hostile model text to the real PlantUML share: a
// model that gives every diagram kind something to draw, with a slot for
// every label and one for the descriptions; the commands that write every
// PlantUML output of it; and a PlantUML run over many files at once (a Java
// start costs a second).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace trovlet {

// The label slots of the model, "{L00}" to "{L28}"; every description is
// "{D}".
inline constexpr size_t kPlantUmlLabelSlots = 29;

// The model with label slot i holding `label(i)` and every description
// `description`. No text may hold a double quote.
std::string plantuml_slot_model(const std::function<std::string(size_t)>& label, const std::string& description);

// One PlantUML output of a model: its name and the trovlet arguments that
// write it to "puml/{name}.puml".
struct PlantUmlOutput {
  std::string name;
  std::vector<std::string> args;
};

// Every PlantUML output of the model in `model`: the nine diagram kinds
// (the diff against `base`), the layered and boundaryless graphs with their
// notes, and the ER export. Names start with `prefix`.
std::vector<PlantUmlOutput> plantuml_outputs(const std::string& prefix, const std::string& model,
                                             const std::string& base);

// trovlet run in `dir` with `args` and the extra `env` entries.
ProcessOutput run_trovlet(const std::filesystem::path& dir, std::vector<std::string> args,
                          std::vector<std::string> env = {});

// Debian's PlantUML, run once by Java over all `files` with `flags`
// ("-tsvg", "-preproc", ...), writing into `out_dir`; absent when Java or
// the jar is missing.
std::optional<ProcessOutput> run_plantuml(const std::vector<std::string>& flags,
                                          const std::vector<std::filesystem::path>& files,
                                          const std::filesystem::path& out_dir, std::vector<std::string> env = {});

}  // namespace trovlet
