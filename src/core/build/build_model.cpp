#include "core/build/build_model.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/access/api_checks.h"
#include "core/build/module_scope_builder.h"
#include "core/build/register.h"
#include "core/check/foreign_keys.h"
#include "core/check/process_statement.h"
#include "core/check/temporal_property.h"

namespace trovlet {

namespace {

// Sizes the large tables to what the files declare, so that they grow
// without rehashing or moving what they hold: registration adds each element
// to its arena, the name index and the span table, a transitions statement
// adds at most two states, and a statement at most one relation.
void reserve_model_tables(Model& model, const DeclarationCounts& counts) {
  std::array<size_t, kNodeKindCount> of_kind = counts.of_kind;
  of_kind[node_kind_index(NodeKind::State)] += counts.transition_states;
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  model.arena.reserve(of_kind[node_kind_index(NodeKind::variant)]);
#include "syntax/node_kind.def"
  model.span_table.reserve(counts.elements, counts.names);
  model.name_index.entries.reserve(counts.elements + counts.transition_states, counts.names);
  model.predicates.reserve(counts.statements);
}

// Whether an element of that kind, id and module is registered already.
bool registered_before(const NameEntries& entries, uint32_t name, NodeKind kind, uint32_t module) {
  for (const NameCandidate& c : entries.at_name(name))
    if (c.node.kind == kind && c.module == module) return true;
  return false;
}

// Frees what the build has read of a file; its text stays for diagnostics.
void release_tree(ParsedFile& parsed) {
  std::vector<Declaration>().swap(parsed.declarations);
  std::vector<Span>().swap(parsed.comments);
}

// Registers every element, in file and then source order, so that a
// statement may name an element declared further down or in a later file.
// An element that repeats one of the same kind, id and module of the
// declaring file is reported into `repeats` and left out. `element_names`
// holds the ids the module scope interned, per file and element in source
// order; the name index and the span table key by them. When
// releasing, an element's declaration is freed once registered: nothing
// reads it again, and the records made next reuse its memory.
void register_elements(Model& model, const std::vector<SourceFile>& files,
                       const std::vector<std::vector<uint32_t>>& element_names, LoadedSources* releasing,
                       Diagnostics& repeats, Diagnostics& diagnostics) {
  NameTable& names = *model.name_index.entries.names();
  for (uint32_t file = 0; file < files.size(); ++file) {
    uint32_t module = kNoNameId;
    if (const std::optional<std::string>& declared = file_module_of(model.module_scope, file))
      module = names.intern(*declared);
    const std::vector<Declaration>& declarations = files[file].parsed.declarations;
    size_t next_name = 0;
    for (size_t i = 0; i < declarations.size(); ++i) {
      const ElementDecl* element = declarations[i].element();
      if (!element) continue;
      const uint32_t name = element_names[file][next_name++];
      if (registered_before(model.name_index.entries, name, element->kind, module)) {
        push_diagnostic(file, repeats, element->span.start, element->span.end,
                        diag::duplicate_definition(element->name));
        continue;
      }
      const DeclaredName at{file, name, module};
      if (!releasing) {
        register_declaration(model, *element, at, diagnostics);
        continue;
      }
      Declaration& owned = releasing->files[file].parsed.declarations[i];
      register_declaration_taking(model, *owned.element(), at, diagnostics);
      owned.value.emplace<ModuleDecl>();
    }
  }
}

ModelBuild build(const LoadedSources& sources, LoadedSources* releasing) {
  ModuleScopeBuild scope = build_module_scope(sources.files);
  // Module-scope problems and repeated elements go in front of the passes'
  // findings.
  Diagnostics front;
  for (const ModuleScopeProblem& problem : scope.problems) front.push_back(module_scope_diagnostic(problem));

  ModelBuild out;
  SharedNames names = scope.scope.names;
  out.model.name_index.entries = NameEntries(names);
  out.model.span_table = SpanTable(std::move(names));
  out.model.module_scope = std::move(scope.scope);
  reserve_model_tables(out.model, scope.counts);
  register_elements(out.model, sources.files, scope.element_names, releasing, front, out.diagnostics);

  // Statements and properties, interleaved in source order.
  StatementPass statements;
  PropertyPass properties;
  for (uint32_t file = 0; file < sources.files.size(); ++file) {
    for (const Declaration& declaration : sources.files[file].parsed.declarations) {
      if (const auto* statement = std::get_if<Statement>(&declaration.value))
        process_predicate_statement(out.model, *statement, file, out.diagnostics, statements);
      else if (const auto* property = declaration.property())
        lower_temporal_property(out.model, *property, file, out.diagnostics, properties);
    }
    // The file's last pass: the statements after it reuse its memory.
    if (releasing) release_tree(releasing->files[file].parsed);
  }
  // Once every transition is read: which column an entity's lifecycle
  // follows depends on all of them.
  warn_extra_transition_columns(out.model, statements.transition_columns, out.diagnostics);
  // After every statement, so that no statement sees an inferred column.
  infer_foreign_keys(out.model, out.diagnostics);
  index_relations(out.model);
  // Last, on the finished model.
  Diagnostics routes = access::check_api_routes(out.model);
  out.diagnostics.insert(out.diagnostics.end(), std::make_move_iterator(routes.begin()),
                         std::make_move_iterator(routes.end()));
  // The few in front go before the tables' many, which stay where they are
  // rather than being copied after them.
  out.diagnostics.insert(out.diagnostics.begin(), std::make_move_iterator(front.begin()),
                         std::make_move_iterator(front.end()));
  return out;
}

}  // namespace

ModelBuild build_model(const LoadedSources& sources) { return build(sources, nullptr); }

ModelBuild build_model(LoadedSources& sources, SyntaxTrees trees) {
  return build(sources, trees == SyntaxTrees::Release ? &sources : nullptr);
}

}  // namespace trovlet
