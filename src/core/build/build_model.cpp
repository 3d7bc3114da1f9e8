#include "core/build/build_model.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/access/api_checks.h"
#include "core/build/module_scope_builder.h"
#include "core/build/register.h"
#include "core/check/foreign_keys.h"
#include "core/check/process_statement.h"
#include "core/check/temporal_property.h"

namespace trovlet {

namespace {

// Kind, id and the module of the declaring file: a repeat is dropped. Views
// of the declarations and the module scope, which outlive the check.
struct DuplicateKey {
  NodeKind kind;
  std::string_view id;
  std::optional<std::string_view> module;

  friend bool operator==(const DuplicateKey&, const DuplicateKey&) = default;
};

struct DuplicateKeyHash {
  size_t operator()(const DuplicateKey& key) const {
    const size_t id = std::hash<std::string_view>{}(key.id);
    const size_t module = key.module ? std::hash<std::string_view>{}(*key.module) : 0;
    return (id * 31 + module) * 31 + static_cast<size_t>(key.kind);
  }
};

// The declarations that make the model, in file and source order: no module
// or import, and no repeated element.
std::vector<ModelItem> model_items(const LoadedSources& sources, const ModuleScope& scope, Diagnostics& diagnostics) {
  std::vector<ModelItem> items;
  // Only looked up, so hash order shows nowhere.
  std::unordered_set<DuplicateKey, DuplicateKeyHash> seen;
  for (uint32_t file = 0; file < sources.files.size(); ++file) {
    std::optional<std::string_view> module;
    if (const std::optional<std::string>& declared = file_module_of(scope, file)) module = *declared;
    for (const Declaration& declaration : sources.files[file].parsed.declarations) {
      switch (declaration.kind()) {
        case DeclarationKind::Module:
        case DeclarationKind::Import: continue;  // consumed by the module scope
        case DeclarationKind::Statement:
        case DeclarationKind::Property: break;
        case DeclarationKind::Element: {
          const auto& element = *declaration.element();
          if (!seen.insert(DuplicateKey{element.kind, element.name, module}).second) {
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
  std::array<size_t, kNodeKindCount> per_kind{};
  size_t statements = 0;
  for (const ModelItem& item : items) {
    if (const ElementDecl* element = item.declaration->element()) ++per_kind[static_cast<size_t>(element->kind)];
    if (item.declaration->kind() == DeclarationKind::Statement) ++statements;
  }
  size_t elements = 0;
  for (size_t kind = 0; kind < kNodeKindCount; ++kind) {
    model.span_table.by_kind[kind].reserve(per_kind[kind]);
    elements += per_kind[kind];
  }
  model.name_index.entries.reserve(elements);
  model.predicates.reserve(statements);
}

}  // namespace

ModelBuild build_model(const LoadedSources& sources) {
  ModuleScopeBuild scope = build_module_scope(sources.files);
  Diagnostics diagnostics;
  for (const ModuleScopeProblem& problem : scope.problems) diagnostics.push_back(module_scope_diagnostic(problem));
  const std::vector<ModelItem> items = model_items(sources, scope.scope, diagnostics);
  ModelBuild built = build_model_tables(items, std::move(scope.scope));
  // The module scope's few go in front of the tables' many, which stay where
  // they are rather than being copied after them.
  built.diagnostics.insert(built.diagnostics.begin(), std::make_move_iterator(diagnostics.begin()),
                           std::make_move_iterator(diagnostics.end()));
  return built;
}

ModelBuild build_model_tables(const std::vector<ModelItem>& items, ModuleScope scope) {
  ModelBuild out;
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
