/*
 * Turns one parsed declaration into text by switching on its kind and handing the matching
 * alternative to a helper. Module paths, imports and the frames of statements and properties are
 * put together here, while arguments, expressions, quoting and element blocks come from the
 * neighbouring formatters. No branch adds a final line break, so the caller places the separators
 * between declarations. A kind that matches no case yields an empty string.
 */
#include "syntax/format/format_declaration.h"

#include <fmt/format.h>

#include "syntax/format/format_element.h"
#include "syntax/format/format_expr.h"
#include "syntax/format/quoting.h"

namespace trovlet {

namespace {

std::string format_import(const ImportDecl& decl) {
  std::string path = fmt::format("{}", fmt::join(decl.path, "."));
  switch (decl.target.kind()) {
    case ImportTargetKind::Whole: return fmt::format("import {}", path);
    case ImportTargetKind::Alias:
      return fmt::format("import {} as {}", path, std::get<ImportTarget::Alias>(decl.target.value).name);
    case ImportTargetKind::Names:
      // In the format string `{{` and `}}` print literal braces around the joined names, so path
      // a.b with x and y as z gives `import a.b.{x, y as z}`. An empty list still prints `import
      // a.b.{}`.
      return fmt::format("import {}.{{{}}}", path,
                         fmt::join(format_import_names(std::get<ImportTarget::Names>(decl.target.value).names), ", "));
  }
  return {};
}

std::string format_call(std::string_view name, const std::vector<Arg>& args) {
  return fmt::format("{}({})", name, fmt::join(format_args(args), ", "));
}

std::string format_statement(const Statement& statement) {
  std::string out = format_call(statement.name, statement.args);
  // Calls follow in stored order with no break or blank before the dot, so a chain spread over
  // several source lines ends up on one.
  for (const ChainedCall& call : statement.calls) out += "." + format_call(call.name, call.args);
  return out;
}

std::string format_formula(const TemporalFormula& formula) {
  switch (formula.kind()) {
    case TemporalFormulaKind::Always:
      return fmt::format("always({})", format_expr(std::get<TemporalFormula::Always>(formula.value).expr));
    case TemporalFormulaKind::Eventually:
      return fmt::format("eventually({})", format_expr(std::get<TemporalFormula::Eventually>(formula.value).expr));
    case TemporalFormulaKind::LeadsTo: {
      const auto& leads_to = std::get<TemporalFormula::LeadsTo>(formula.value);
      return fmt::format("leads_to({}, {})", format_expr(leads_to.premise), format_expr(leads_to.consequence));
    }
  }
  return {};
}

std::string format_property(const PropertyDecl& property) {
  std::string formula = format_formula(property.formula);
  // Tests whether a label is present, not whether it has text: an empty label still prints as `""`
  // and so reads back as a label.
  if (property.label) return fmt::format("property {} {}\n  {}", property.id, quote_string(*property.label), formula);
  return fmt::format("property {}\n  {}", property.id, formula);
}

}  // namespace

std::vector<std::string> format_import_names(const std::vector<ImportName>& names) {
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const ImportName& name : names)
    texts.push_back(name.alias ? fmt::format("{} as {}", name.name, *name.alias) : std::string(name.name));
  return texts;
}

std::string format_declaration(const Declaration& decl) {
  switch (decl.kind()) {
    case DeclarationKind::Module:
      return fmt::format("module {}", fmt::join(std::get<ModuleDecl>(decl.value).path, "."));
    // The dereference relies on the kind just switched on: import() must hold a value here.
    case DeclarationKind::Import: return format_import(*decl.import());
    case DeclarationKind::Element: return format_element_decl(*decl.element());
    case DeclarationKind::Statement: return format_statement(std::get<Statement>(decl.value));
    case DeclarationKind::Property: return format_property(*decl.property());
  }
  return {};
}

}  // namespace trovlet
