#include "core/resolve/reference.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace trovlet {

namespace {

std::string joined(const std::vector<std::string>& parts) { return fmt::format("{}", fmt::join(parts, ".")); }

// A reference reduced to the element id it asks for, the module that must
// declare it (if any), and the text a failure quotes.
struct Wanted {
  Binding binding;
  std::string display;
};

// The id and module a reference asks for, by its number of parts; none
// after reporting a name the file cannot see.
std::optional<Wanted> reduce(const ModuleScope& scope, const QRef& ref, uint32_t file, Diagnostics& diagnostics) {
  auto undefined = [&](std::string text) {
    push_diagnostic(file, diagnostics, ref.span.start, ref.span.end, diag::undefined_symbol(text));
    return std::nullopt;
  };
  const std::vector<std::string>& parts = ref.parts;
  switch (parts.size()) {
    case 0: return undefined("<empty>");
    case 1: {
      std::optional<Binding> binding = resolve_simple_name(scope, file, parts[0]);
      if (!binding) return undefined(parts[0]);
      std::string display(binding->name);
      return Wanted{std::move(*binding), std::move(display)};
    }
    case 2: {
      auto found = resolve_qualified(scope, file, parts[0], parts[1]);
      if (auto* miss = std::get_if<QualifiedMiss>(&found)) return undefined(miss->text + "." + parts[1]);
      return Wanted{std::get<Binding>(std::move(found)), joined(parts)};
    }
    default:
      // Without imports every name is global, so the leading parts only
      // decorate; with imports no path of three parts can be bound.
      if (!file_scope_of(scope, file).no_imports) return undefined(joined(parts));
      return Wanted{Binding{parts.back(), std::nullopt}, joined(parts)};
  }
}

std::optional<NodeId> look_up(const NameIndex& index, const std::optional<NodeKind>& qualifier,
                              const Binding& binding) {
  const std::optional<std::string_view>& module = binding.module;
  if (qualifier) {
    if (module) return find_name_candidate(index, *qualifier, binding.name, *module);
    return lookup_name_filtered_by_kind(index, *qualifier, binding.name);
  }
  if (module) return lookup_name_filtered(index, binding.name, *module);
  const NameLookup any = lookup_name(index, binding.name);
  if (const auto* one = std::get_if<NameOne>(&any)) return one->node;
  return std::nullopt;
}

}  // namespace

std::optional<Binding> resolve_simple_name(const ModuleScope& scope, uint32_t file, std::string_view name) {
  const FileScope& fs = file_scope_of(scope, file);
  if (fs.no_imports) return Binding{name, std::nullopt};
  return fs.bindings.find(name);
}

std::variant<Binding, QualifiedMiss> resolve_qualified(const ModuleScope& scope, uint32_t file,
                                                        std::string_view qualifier, std::string_view name) {
  using Reason = QualifiedMiss::Reason;
  const FileScope& fs = file_scope_of(scope, file);
  if (fs.no_imports) return Binding{name, std::nullopt};
  auto alias = fs.aliases.find(std::string(qualifier));
  if (alias == fs.aliases.end()) return QualifiedMiss{Reason::NoSuchAlias, std::string(qualifier)};
  const std::string& module = alias->second;
  auto declaring = scope.modules.find(module);
  if (declaring == scope.modules.end()) return QualifiedMiss{Reason::NoSuchModule, module};
  if (!file_names_of(scope, declaring->second).contains(name))
    return QualifiedMiss{Reason::NameNotInModule, module};
  return Binding{name, module};
}

std::optional<NodeId> resolve_qref(const Model& model, const QRef& ref, uint32_t file, Diagnostics& diagnostics) {
  std::optional<Wanted> wanted = reduce(model.module_scope, ref, file, diagnostics);
  if (!wanted) return std::nullopt;
  if (std::optional<NodeId> hit = look_up(model.name_index, ref.kind_qualifier, wanted->binding)) return hit;

  const std::string_view name = wanted->binding.name;
  const NameLookup any = lookup_name(model.name_index, name);
  if (const auto* many = std::get_if<NameMany>(&any)) {
    push_diagnostic(file, diagnostics, ref.span.start, ref.span.end,
                    diag::ambiguous_reference(name, fmt::format("{}", fmt::join(many->kind_words, ", "))));
    return std::nullopt;
  }
  std::string display = std::move(wanted->display);
  if (ref.kind_qualifier) display = fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), display);
  push_diagnostic(file, diagnostics, ref.span.start, ref.span.end, diag::undefined_symbol(display));
  return std::nullopt;
}

std::optional<NodeId> resolve_reference(const Model& model, const Arg& arg, uint32_t file,
                                        Diagnostics& diagnostics) {
  const auto* ref = std::get_if<QRef>(&arg.value);
  if (!ref) return std::nullopt;
  return resolve_qref(model, *ref, file, diagnostics);
}

ResolvedArgs resolve_statement_arguments(const Model& model, const Statement& statement,
                                         const PredicateSignature& signature, uint32_t file,
                                         Diagnostics& diagnostics) {
  ResolvedArgs resolved(statement.args.size());
  const size_t covered = std::min(statement.args.size(), signature.params.size());
  for (size_t i = 0; i < covered; ++i) {
    if (is_placeholder(signature.params[i])) continue;
    resolved[i] = resolve_reference(model, statement.args[i], file, diagnostics);
  }
  return resolved;
}

}  // namespace trovlet
