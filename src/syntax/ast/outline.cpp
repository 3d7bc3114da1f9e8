/*
 * Renders a declaration as one line of text. declaration_outline picks the form by kind and hands
 * the inner pieces to helpers: import_outline for imports, args_outline for the arguments of head
 * and chained calls, formula_outline for properties. Arguments go through arg_outline one at a
 * time, and expressions end in expr_debug, so a change to its format shows up in these outlines
 * too.
 */
#include "syntax/ast/outline.h"

#include <fmt/format.h>

namespace trovlet {

namespace {

std::string qref_outline(const QRef& ref) {
  std::string path = fmt::format("{}", fmt::join(ref.parts, "."));
  // Without a qualifier the dotted path stands alone; otherwise the kind's word and "::" go before
  // it.
  if (!ref.kind_qualifier) return path;
  return fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), path);
}

std::string args_outline(const std::vector<Arg>& args) {
  std::vector<std::string> parts;
  for (const Arg& arg : args) parts.push_back(arg_outline(arg));
  // An empty argument list still prints its parentheses, "()".
  return fmt::format("({})", fmt::join(parts, ", "));
}

std::string import_outline(const ImportDecl& decl) {
  std::string path = fmt::format("import {}", fmt::join(decl.path, "."));
  switch (decl.target.kind()) {
    case ImportTargetKind::Whole: return path;
    case ImportTargetKind::Alias:
      return fmt::format("{} as {}", path, std::get<ImportTarget::Alias>(decl.target.value).name);
    case ImportTargetKind::Names: {
      std::vector<std::string> names;
      for (const ImportName& name : std::get<ImportTarget::Names>(decl.target.value).names)
        names.push_back(name.alias ? fmt::format("{} as {}", name.name, *name.alias) : std::string(name.name));
      // Doubled braces are fmt's escape for literal ones, so path `import a.b` with names x and `y
      // as z` gives `import a.b.{x, y as z}`.
      return fmt::format("{}.{{{}}}", path, fmt::join(names, ", "));
    }
  }
  return path;
}

std::string formula_outline(const TemporalFormula& formula) {
  switch (formula.kind()) {
    case TemporalFormulaKind::Always:
      return fmt::format("always({})", expr_debug(std::get<TemporalFormula::Always>(formula.value).expr));
    case TemporalFormulaKind::Eventually:
      return fmt::format("eventually({})", expr_debug(std::get<TemporalFormula::Eventually>(formula.value).expr));
    case TemporalFormulaKind::LeadsTo: {
      const auto& leads = std::get<TemporalFormula::LeadsTo>(formula.value);
      // The premise goes first, as in `leads_to(a == 1, b == 2)`; swapping the two would state a
      // different property.
      return fmt::format("leads_to({}, {})", expr_debug(leads.premise), expr_debug(leads.consequence));
    }
  }
  return {};
}

}  // namespace

std::string arg_outline(const Arg& arg) {
  switch (arg.kind()) {
    // References and transitions print bare, while the other forms carry a tag such as Str or Text
    // that keeps them apart from a reference with the same text.
    case ArgKind::Ref: return qref_outline(std::get<QRef>(arg.value));
    case ArgKind::Str: return fmt::format("Str(\"{}\")", std::get<Arg::Str>(arg.value).text);
    case ArgKind::Expr: return fmt::format("Expr({})", expr_debug(std::get<Expr>(arg.value)));
    case ArgKind::Transition: {
      const auto& t = std::get<Arg::Transition>(arg.value);
      return fmt::format("{} -> {}", t.from, t.to);
    }
    case ArgKind::Text: return fmt::format("Text({})", std::get<Arg::Text>(arg.value).text);
  }
  return {};
}

std::string declaration_outline(const Declaration& decl) {
  switch (decl.kind()) {
    case DeclarationKind::Module:
      return fmt::format("module {}", fmt::join(std::get<ModuleDecl>(decl.value).path, "."));
    case DeclarationKind::Import: return import_outline(*decl.import());
    case DeclarationKind::Element: {
      const auto& e = *decl.element();
      return fmt::format("{} {} \"{}\"", node_kind_word(e.kind), e.name, e.label);
    }
    case DeclarationKind::Statement: {
      const auto& s = std::get<Statement>(decl.value);
      std::string out = std::string(s.name) + args_outline(s.args);
      // Calls are appended in stored order, each with its own dot, so a head `f(a)` with one call
      // `when` on `x < 2` gives `f(a).when(Expr(x < 2))`.
      for (const ChainedCall& call : s.calls) out += fmt::format(".{}{}", call.name, args_outline(call.args));
      return out;
    }
    case DeclarationKind::Property: {
      const PropertyDecl& p = *decl.property();
      // The label brings its own leading space, so a property without one has a single space
      // between id and formula.
      std::string label = p.label ? fmt::format(" \"{}\"", *p.label) : "";
      return fmt::format("property {}{} {}", p.id, label, formula_outline(p.formula));
    }
  }
  return {};
}

}  // namespace trovlet
