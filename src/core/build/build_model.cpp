#include "core/build/build_model.h"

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

// The declarations that make the model, in file and source order: no module
// or import, and no repeated element. An element repeats one of the same
// kind, id and module of the declaring file; the check interns the ids into
// `names`, which the model's tables go on to use.
std::vector<ModelItem> model_items(const LoadedSources& sources, const ModuleScope& scope, const SharedNames& names,
                                   Diagnostics& diagnostics) {
  std::vector<ModelItem> items;
  NameEntries seen(names);
  for (uint32_t file = 0; file < sources.files.size(); ++file) {
    uint32_t module = kNoNameId;
    if (const std::optional<std::string>& declared = file_module_of(scope, file)) module = names->intern(*declared);
    for (const Declaration& declaration : sources.files[file].parsed.declarations) {
      switch (declaration.kind()) {
        case DeclarationKind::Module:
        case DeclarationKind::Import: continue;  // consumed by the module scope
        case DeclarationKind::Statement:
        case DeclarationKind::Property: break;
        case DeclarationKind::Element: {
          const auto& element = *declaration.element();
          NodeId kind_only;
          kind_only.kind = element.kind;
          if (seen.insert(names->intern(element.name), kind_only, module)) {
            push_diagnostic(file, diagnostics, element.span.start, element.span.end,
                            diag::duplicate_definition(element.name));
            continue;
          }
          break;
        }
      }
      items.push_back(ModelItem{file, &declaration});
    }
  }
  return items;
}

// Sizes the large tables to the items to come, so that they grow without
// rehashing or moving what they hold: registration adds each element to the
// name index and the span table, and a statement adds at most one relation.
void reserve_model_tables(Model& model, const std::vector<ModelItem>& items) {
  size_t elements = 0;
  size_t statements = 0;
  for (const ModelItem& item : items) {
    if (item.declaration->element()) ++elements;
    if (item.declaration->kind() == DeclarationKind::Statement) ++statements;
  }
  model.span_table.reserve(elements);
  model.name_index.entries.reserve(elements);
  model.predicates.reserve(statements);
}

}  // namespace

ModelBuild build_model(const LoadedSources& sources) {
  ModuleScopeBuild scope = build_module_scope(sources.files);
  Diagnostics diagnostics;
  for (const ModuleScopeProblem& problem : scope.problems) diagnostics.push_back(module_scope_diagnostic(problem));
  SharedNames names = scope.scope.names;
  const std::vector<ModelItem> items = model_items(sources, scope.scope, names, diagnostics);
  ModelBuild built = build_model_tables(items, std::move(scope.scope), std::move(names));
  // The module scope's few go in front of the tables' many, which stay where
  // they are rather than being copied after them.
  built.diagnostics.insert(built.diagnostics.begin(), std::make_move_iterator(diagnostics.begin()),
                           std::make_move_iterator(diagnostics.end()));
  return built;
}

ModelBuild build_model_tables(const std::vector<ModelItem>& items, ModuleScope scope, SharedNames names) {
  ModelBuild out;
  if (names) {
    out.model.name_index.entries = NameEntries(names);
    out.model.span_table = SpanTable(std::move(names));
  }
  out.model.module_scope = std::move(scope);
  // Every element is registered before any statement is looked at, so a
  // statement may name an element declared further down or in a later file.
  reserve_model_tables(out.model, items);
  for (const ModelItem& item : items) {
    if (const auto* element = item.declaration->element())
      register_declaration(out.model, *element, item.file, out.diagnostics);
  }
  // Statements and properties, interleaved in item order.
  StatementPass statements;
  PropertyPass properties;
  for (const ModelItem& item : items) {
    if (const auto* statement = std::get_if<Statement>(&item.declaration->value))
      process_predicate_statement(out.model, *statement, item.file, out.diagnostics, statements);
    else if (const auto* property = item.declaration->property())
      lower_temporal_property(out.model, *property, item.file, out.diagnostics, properties);
  }
  // After every statement, so that no statement sees an inferred column.
  infer_foreign_keys(out.model, out.diagnostics);
  index_relations(out.model);
  // Last, on the finished model.
  Diagnostics routes = access::check_api_routes(out.model);
  out.diagnostics.insert(out.diagnostics.end(), std::make_move_iterator(routes.begin()),
                         std::make_move_iterator(routes.end()));
  return out;
}

}  // namespace trovlet
