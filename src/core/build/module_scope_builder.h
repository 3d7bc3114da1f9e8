#pragma once
// Building the module scope: which file declares which module and which
// names each file's imports bring into view, before any element is
// registered. Problems are returned, not reported; the pipeline turns each
// into an error diagnostic.

#include <array>
#include <string>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/load/loaded_sources.h"
#include "core/model/module_scope.h"

namespace trovlet {

enum class ModuleScopeProblemKind : uint8_t {
  NameNotInModule,      // import m.{X} where m declares no X
  ModuleNotDeclared,    // import m where no file says module m
  ModuleDeclaredTwice,  // a second file says module m
  AliasReused,          // import a as x, then import b as x
  NameBoundTwice,       // one local name bound to two different elements
};

struct ModuleScopeProblem {
  ModuleScopeProblemKind kind = ModuleScopeProblemKind::NameNotInModule;
  // The name, module path or alias the problem is about.
  std::string text;
  // NameNotInModule only: the module path.
  std::string module;
  SourceSpan location;
};

// What the files declare, counted once: the model's tables are sized from it
// rather than grown by doubling.
struct DeclarationCounts {
  size_t elements = 0;
  std::array<size_t, kNodeKindCount> of_kind{};
  size_t statements = 0;
  // At most two per transitions statement: the states it may create.
  size_t transition_states = 0;
  // The distinct names the build interns, at most: element ids, module
  // paths, import aliases and created states.
  size_t names = 0;
};

struct ModuleScopeBuild {
  ModuleScope scope;
  // Those of the first pass for all files, then the second pass file by file.
  std::vector<ModuleScopeProblem> problems;
  // Per file, the id in scope.names of each element declaration's id, in
  // source order: the build interns an element id once, here.
  std::vector<std::vector<uint32_t>> element_names;
  DeclarationCounts counts;
};

ModuleScopeBuild build_module_scope(const std::vector<SourceFile>& files);

// The error diagnostic of a problem, at the problem's location.
Diagnostic module_scope_diagnostic(const ModuleScopeProblem& problem);

}  // namespace trovlet
