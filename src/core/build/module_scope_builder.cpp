/*
 * Resolves imports into per-file name bindings in two passes over the parsed files. The first pass
 * sizes and fills the shared name table and records which file holds each module path and which
 * element names each file declares. The second pass binds the imported names of each file into its
 * scope and then the file's own names. The split is needed because an import may point at a file
 * that comes later in the list. Problems go into one vector as they are found, and binding carries
 * on after them.
 */
#include "core/build/module_scope_builder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/load/declared_modules.h"

namespace trovlet {

namespace {

SourceSpan span_in(uint32_t file, Span span) { return SourceSpan{span.start, span.end, file}; }

// Holds references to one file's scope and to the problem list shared by all files, so both must
// outlive it. build_module_scope makes a new one for each file in the second pass.
class FileScopeBuilder {
 public:
  FileScopeBuilder(uint32_t file, FileScope& scope, std::vector<ModuleScopeProblem>& problems)
      : file_(file), scope_(scope), problems_(problems) {}

  // Binds `local` to (name, module), all ids of names(); the new binding
  // replaces any old one. Returns true when `local` was bound to another
  // element, which is a problem the caller reports.
  bool bind(uint32_t local, uint32_t name, uint32_t module) { return scope_.bindings.bind_ids(local, name, module); }

  NameTable& names() { return *scope_.bindings.names(); }
  void reserve(size_t count) { scope_.bindings.reserve(count); }

  // The last import wins. `import a as x` followed by `import b as x` reports the second and
  // leaves x pointing at b, while a repeated `import a as x` changes and reports nothing.
  void set_alias(const std::string& alias, const std::string& module, SourceSpan location) {
    auto [it, inserted] = scope_.aliases.try_emplace(alias, module);
    if (inserted) return;
    if (it->second != module) problem(ModuleScopeProblemKind::AliasReused, alias, location);
    it->second = module;
  }

  void problem(ModuleScopeProblemKind kind, std::string text, SourceSpan location, std::string module = {}) {
    problems_.push_back(ModuleScopeProblem{kind, std::move(text), std::move(module), location});
  }

  // Reports each name of `rebound` bound twice, in the order of their texts,
  // each at `location_of(text)`.
  template <class LocationOf>
  void report_rebound(std::vector<uint32_t>& rebound, LocationOf location_of) {
    NameTable& ids = names();
    // Sorting by text instead of by id keeps the order of the reports independent of the order in
    // which names were interned. The comparison is by bytes, so `B` comes before `b`.
    std::sort(rebound.begin(), rebound.end(), [&](uint32_t a, uint32_t b) { return ids.text(a) < ids.text(b); });
    for (uint32_t id : rebound) {
      const std::string_view text = ids.text(id);
      problem(ModuleScopeProblemKind::NameBoundTwice, std::string(text), location_of(text));
    }
  }

  uint32_t file() const { return file_; }

 private:
  uint32_t file_;
  FileScope& scope_;
  std::vector<ModuleScopeProblem>& problems_;
};

// Counts what sizes the tables; of_kind is left to the pass that reads the
// elements anyway.
void count_declaration(const Declaration& d, DeclarationCounts& counts) {
  switch (d.kind()) {
    case DeclarationKind::Element: ++counts.elements; break;
    case DeclarationKind::Statement: {
      ++counts.statements;
      const auto& statement = std::get<Statement>(d.value);
      // The size test has to come before args[2] is read. Each matching statement adds two, one
      // for either end of the transition, whether or not those states exist already.
      if (statement.name == "transitions" && statement.args.size() >= 3 &&
          statement.args[2].kind() == ArgKind::Transition)
        counts.transition_states += 2;
      break;
    }
    case DeclarationKind::Import:
      // An entry's alias is a name of its own; the names themselves are
      // element ids already counted.
      if (const auto* list = std::get_if<ImportTarget::Names>(&d.import()->target.value))
        counts.names += list->names.size();
      break;
    case DeclarationKind::Module:
    case DeclarationKind::Property: break;
  }
}

// The span of the first declaration of each element or property id.
std::unordered_map<std::string_view, Span> first_declarations(const ParsedFile& parsed) {
  // try_emplace leaves an existing entry alone, so a repeated name stays at its first span. The
  // keys are views, not copies, so the texts behind `parsed` must outlive the map.
  std::unordered_map<std::string_view, Span> first;
  for (const Declaration& d : parsed.declarations) {
    if (const auto* element = d.element()) first.try_emplace(element->name, element->span);
    if (const auto* property = d.property()) first.try_emplace(property->id, property->span);
  }
  return first;
}

// Needs scope.modules and scope.file_names filled for all files. Names are looked up only in the
// one file registered for the module path, even if another file declares the same path.
void bind_imports(const ModuleScope& scope, const ImportDecl& import, FileScopeBuilder& builder) {
  const std::string module = module_path_text(import.path);
  const SourceSpan at = span_in(builder.file(), import.span);
  auto declaring = scope.modules.find(module);
  // An unknown module ends this import with nothing bound, but the caller goes on with the file's
  // other imports.
  if (declaring == scope.modules.end()) {
    builder.problem(ModuleScopeProblemKind::ModuleNotDeclared, module, at);
    return;
  }
  const DeclaredNames& names = file_names_of(scope, declaring->second);
  NameTable& ids = builder.names();
  const uint32_t module_id = ids.intern(module);
  if (std::holds_alternative<ImportTarget::Whole>(import.target.value)) {
    // Names bound in any order end the same; only the reports keep text order.
    std::vector<uint32_t> rebound;
    builder.reserve(names.size());
    for (uint32_t id : names.ids())
      if (builder.bind(id, id, module_id)) rebound.push_back(id);
    // Names brought in by a whole-module import have no place of their own in the importing file,
    // so each clash is reported at the import declaration.
    builder.report_rebound(rebound, [&](std::string_view) { return at; });
  } else if (const auto* alias = std::get_if<ImportTarget::Alias>(&import.target.value)) {
    // An alias import binds no single names; it only maps the alias to the module path.
    builder.set_alias(alias->name, module, at);
  } else {
    for (const ImportName& entry : std::get<ImportTarget::Names>(import.target.value).names) {
      // Each entry is located and checked by itself, so one bad name in the braces does not keep
      // the others from being bound.
      const SourceSpan entry_at = span_in(builder.file(), entry.span);
      if (!names.contains(entry.name)) {
        builder.problem(ModuleScopeProblemKind::NameNotInModule, entry.name, entry_at, module);
        continue;
      }
      // `Order as A` binds the local name A to the element Order; without an alias the local name
      // is the element's own name.
      const std::string_view local = entry.alias ? std::string_view(*entry.alias) : std::string_view(entry.name);
      // The binding is replaced even when it is reported: after `import a.{Order as A}` and
      // `import b.{Item as A}`, A means Item of b and the second entry carries the problem.
      if (builder.bind(ids.intern(local), ids.intern(entry.name), module_id))
        builder.problem(ModuleScopeProblemKind::NameBoundTwice, std::string(local), entry_at);
    }
  }
}

}  // namespace

// The per-file vectors of the result are indexed by position in `files`, and the same index serves
// as the file id in spans and in scope.modules.
ModuleScopeBuild build_module_scope(const std::vector<SourceFile>& files) {
  ModuleScopeBuild out;
  ModuleScope& scope = out.scope;
  // One table serves the names and bindings of all files, so equal texts have equal ids and names
  // can be compared by id across files.
  NameTable& names = *scope.names;
  const auto file_count = static_cast<uint32_t>(files.size());
  scope.file_scopes.resize(file_count);
  // Reserved rather than resized, because the first pass appends one entry per file in order; the
  // vectors around it are filled by index.
  scope.file_names.reserve(file_count);
  scope.file_modules.resize(file_count);
  out.element_names.resize(file_count);
  DeclarationCounts& counts = out.counts;
  for (const SourceFile& file : files)
    for (const Declaration& d : file.parsed.declarations) count_declaration(d, counts);
  // file_count covers the module paths, at most one per file. Three elements, one counted
  // transition and two files give 3 + 2 + 2 = 7, on top of the entries of import name lists.
  counts.names += counts.elements + counts.transition_states + file_count;
  names.reserve(counts.names);

  for (uint32_t file = 0; file < file_count; ++file) {
    std::vector<uint32_t>& element_names = out.element_names[file];
    for (const Declaration& d : files[file].parsed.declarations) {
      if (const auto* element = d.element()) {
        element_names.push_back(names.intern(element->name));
        ++counts.of_kind[node_kind_index(element->kind)];
      }
    }
    // Appended before the `continue` below, so a file without a module still gets its entry and
    // the index stays equal to the file id.
    scope.file_names.emplace_back(scope.names, element_names);
    const ModuleDecl* module = declared_module(files[file].parsed.declarations);
    if (!module) continue;
    std::string path = module_path_text(module->path);
    // try_emplace keeps the first file that declares a path; a later one is reported and does not
    // take the path over.
    auto [it, inserted] = scope.modules.try_emplace(path, file);
    if (!inserted && it->second != file) {
      out.problems.push_back(
          ModuleScopeProblem{ModuleScopeProblemKind::ModuleDeclaredTwice, path, {}, span_in(file, module->span)});
    }
    // Set for a duplicate module too, so the later file's own elements still belong to the path it
    // wrote. The move comes last because the map and the report above need `path`.
    scope.file_modules[file] = std::move(path);
  }

  for (uint32_t file = 0; file < file_count; ++file) {
    const ParsedFile& parsed = files[file].parsed;
    FileScope& file_scope = scope.file_scopes[file];
    file_scope.bindings = NameBindings(scope.names);
    bool has_imports = false;
    FileScopeBuilder builder(file, file_scope, out.problems);
    for (const Declaration& d : parsed.declarations) {
      if (const auto* import = d.import()) {
        // Set whether or not the import resolves, so a file whose only import fails is still
        // limited to its bindings.
        has_imports = true;
        bind_imports(scope, *import, builder);
      }
    }
    if (!has_imports) continue;  // resolves against the whole model

    // Own names are bound last, so they win over anything imported.
    const std::optional<std::string>& own_module = scope.file_modules[file];
    // Own names of a file without a module are bound under kNoModule, so an own Order still
    // differs from an Order imported from module a, and the clash is noticed.
    const uint32_t own_module_id = own_module ? names.intern(*own_module) : NameBindings::kNoModule;
    std::vector<uint32_t> rebound = file_scope.bindings.bind_own(scope.file_names[file], own_module_id);
    if (!rebound.empty()) {
      // Located at the first declaration of the name; looked up only here,
      // where an own name clashes with an import.
      const std::unordered_map<std::string_view, Span> first = first_declarations(parsed);
      builder.report_rebound(rebound, [&](std::string_view text) {
        auto at = first.find(text);
        return span_in(file, at == first.end() ? Span{} : at->second);
      });
    }
    // Files without imports left through the `continue` above and keep the flag's initial value.
    file_scope.no_imports = false;
  }
  return out;
}

Diagnostic module_scope_diagnostic(const ModuleScopeProblem& problem) {
  DiagnosticKind kind;
  // There is no default case, so a new problem kind needs its own case here. Only NameNotInModule
  // reads problem.module.
  switch (problem.kind) {
    case ModuleScopeProblemKind::NameNotInModule: kind = diag::unresolved_import(problem.text, problem.module); break;
    case ModuleScopeProblemKind::ModuleNotDeclared: kind = diag::unresolved_module(problem.text); break;
    case ModuleScopeProblemKind::ModuleDeclaredTwice: kind = diag::duplicate_module(problem.text); break;
    case ModuleScopeProblemKind::AliasReused: kind = diag::duplicate_import_alias(problem.text); break;
    case ModuleScopeProblemKind::NameBoundTwice: kind = diag::duplicate_definition(problem.text); break;
  }
  return Diagnostic{problem.location, std::move(kind), Severity::Error};
}

}  // namespace trovlet
