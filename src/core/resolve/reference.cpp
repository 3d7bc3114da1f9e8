#include "core/resolve/reference.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace trovlet {

namespace {

std::string joined(const NameParts& parts) { return fmt::format("{}", fmt::join(parts, ".")); }

// A reference reduced to the element id it asks for and the module that
// must declare it (if any); with the ids of both in the name index's table
// when the file scope's binding gave them.
struct Wanted {
  Binding binding;
  std::optional<NameBindings::BoundIds> ids;
};

// How the leading parts of a reference are read in a file with imports.
enum class QualifierReading : uint8_t {
  Alias,           // `so.Order`: an alias of the file; no longer path
  AliasOrModule,   // the file's alias, else the path of a module of the model
};

// `name` as the module declared under `module` holds it; the miss names the
// module path.
std::variant<Binding, QualifiedMiss> bind_in_module(const ModuleScope& scope, std::string_view module,
                                                    std::string_view name) {
  using Reason = QualifiedMiss::Reason;
  auto declaring = scope.modules.find(std::string(module));
  if (declaring == scope.modules.end()) return QualifiedMiss{Reason::NoSuchModule, std::string(module)};
  if (!file_names_of(scope, declaring->second).contains(name))
    return QualifiedMiss{Reason::NameNotInModule, declaring->first};
  return Binding{name, declaring->first};
}

// The id and module a reference asks for, by its number of parts; none
// after reporting a name the file cannot see.
std::optional<Wanted> reduce(const Model& model, const QRef& ref, uint32_t file, QualifierReading reading,
                             Diagnostics& diagnostics) {
  const ModuleScope& scope = model.module_scope;
  auto undefined = [&](std::string text) {
    push_diagnostic(file, diagnostics, ref.span.start, ref.span.end, diag::undefined_symbol(text));
    return std::nullopt;
  };
  const NameParts& parts = ref.parts;
  switch (parts.size()) {
    case 0: return undefined("<empty>");
    case 1: {
      const FileScope& fs = file_scope_of(scope, file);
      if (fs.no_imports) return Wanted{Binding{parts[0], std::nullopt}, std::nullopt};
      const std::optional<NameBindings::BoundIds> ids = fs.bindings.find_ids(parts[0]);
      if (!ids) return undefined(std::string(parts[0]));
      const NameTable& names = *fs.bindings.names();
      Binding binding{names.text(ids->name), std::nullopt};
      if (ids->module != NameBindings::kNoModule) binding.module = names.text(ids->module);
      // The ids serve the name index only when it shares the scope's table.
      if (fs.bindings.names() != model.name_index.entries.names()) return Wanted{binding, std::nullopt};
      return Wanted{binding, ids};
    }
    case 2: {
      auto found = resolve_qualified(scope, file, parts[0], parts[1]);
      const auto* miss = std::get_if<QualifiedMiss>(&found);
      if (miss && miss->reason == QualifiedMiss::Reason::NoSuchAlias && reading == QualifierReading::AliasOrModule) {
        found = bind_in_module(scope, parts[0], parts[1]);
        miss = std::get_if<QualifiedMiss>(&found);
      }
      if (miss) return undefined(fmt::format("{}.{}", miss->text, parts[1]));
      return Wanted{std::get<Binding>(std::move(found)), std::nullopt};
    }
    default: {
      // Without imports every name is global, so the leading parts only
      // decorate; with imports no path of three parts is bound but a
      // module's, where that reading is asked for.
      if (file_scope_of(scope, file).no_imports) return Wanted{Binding{parts.back(), std::nullopt}, std::nullopt};
      if (reading == QualifierReading::Alias) return undefined(joined(parts));
      const std::string_view path = parts.dotted();
      const std::string_view module = path.substr(0, path.size() - parts.back().size() - 1);
      auto found = bind_in_module(scope, module, parts.back());
      if (std::holds_alternative<QualifiedMiss>(found)) return undefined(joined(parts));
      return Wanted{std::get<Binding>(std::move(found)), std::nullopt};
    }
  }
}

// The text a failure quotes: the bound id for a bare name, else the path.
std::string display_of(const QRef& ref, const Binding& binding) {
  if (ref.parts.size() == 1) return std::string(binding.name);
  return joined(ref.parts);
}

// The ids of the wanted texts in the name index's table: the id of the name,
// and of the module (kNoNameId for a binding that takes any module). None
// when a text was never interned there, so that no candidate has it.
std::optional<NameBindings::BoundIds> index_ids(const NameIndex& index, const Wanted& wanted) {
  if (wanted.ids) return wanted.ids;
  const NameTable& names = *index.entries.names();
  const std::optional<uint32_t> name = names.find(wanted.binding.name);
  if (!name) return std::nullopt;
  if (!wanted.binding.module) return NameBindings::BoundIds{*name, kNoNameId};
  const std::optional<uint32_t> module = names.find(*wanted.binding.module);
  if (!module) return std::nullopt;
  return NameBindings::BoundIds{*name, *module};
}

// The candidate the reference names: with a module, the first of the kind
// (kind-qualified) or the only one (bare) of that module; without, the only
// one of the kind, or the only one at all.
std::optional<NodeId> look_up(const NameIndex& index, const std::optional<NodeKind>& qualifier, bool any_module,
                              const NameBindings::BoundIds& ids) {
  std::optional<NodeId> found;
  for (const NameCandidate& c : index.entries.at_name(ids.name)) {
    if (qualifier && c.node.kind != *qualifier) continue;
    if (!any_module && c.module != ids.module) continue;
    if (qualifier && !any_module) return c.node;
    if (found) return std::nullopt;
    found = c.node;
  }
  return found;
}

}  // namespace

std::optional<Binding> resolve_simple_name(const ModuleScope& scope, uint32_t file, std::string_view name) {
  const FileScope& fs = file_scope_of(scope, file);
  if (fs.no_imports) return Binding{name, std::nullopt};
  return fs.bindings.find(name);
}

std::variant<Binding, QualifiedMiss> resolve_qualified(const ModuleScope& scope, uint32_t file,
                                                        std::string_view qualifier, std::string_view name) {
  const FileScope& fs = file_scope_of(scope, file);
  if (fs.no_imports) return Binding{name, std::nullopt};
  auto alias = fs.aliases.find(std::string(qualifier));
  if (alias == fs.aliases.end()) return QualifiedMiss{QualifiedMiss::Reason::NoSuchAlias, std::string(qualifier)};
  return bind_in_module(scope, alias->second, name);
}

std::optional<NodeId> resolve_qref(const Model& model, const QRef& ref, uint32_t file, Diagnostics& diagnostics) {
  std::optional<Wanted> wanted = reduce(model, ref, file, QualifierReading::Alias, diagnostics);
  if (!wanted) return std::nullopt;
  const std::optional<NameBindings::BoundIds> ids = index_ids(model.name_index, *wanted);
  if (ids) {
    if (std::optional<NodeId> hit = look_up(model.name_index, ref.kind_qualifier, !wanted->binding.module, *ids))
      return hit;
  }

  const std::string_view name = wanted->binding.name;
  const NameLookup any = lookup_name(model.name_index, name);
  if (const auto* many = std::get_if<NameMany>(&any)) {
    push_diagnostic(file, diagnostics, ref.span.start, ref.span.end,
                    diag::ambiguous_reference(name, fmt::format("{}", fmt::join(many->kind_words, ", "))));
    return std::nullopt;
  }
  std::string display = display_of(ref, wanted->binding);
  if (ref.kind_qualifier) display = fmt::format("{}::{}", node_kind_word(*ref.kind_qualifier), display);
  push_diagnostic(file, diagnostics, ref.span.start, ref.span.end, diag::undefined_symbol(display));
  return std::nullopt;
}

std::optional<ReferenceCandidates> reference_candidates(const Model& model, const QRef& ref, uint32_t file,
                                                        Diagnostics& diagnostics) {
  std::optional<Wanted> wanted = reduce(model, ref, file, QualifierReading::AliasOrModule, diagnostics);
  if (!wanted) return std::nullopt;
  ReferenceCandidates out{wanted->binding.name, {}};
  const std::optional<NameBindings::BoundIds> ids = index_ids(model.name_index, *wanted);
  if (!ids) return out;
  const bool any_module = !wanted->binding.module;
  for (const NameCandidate& c : model.name_index.entries.at_name(ids->name))
    if (any_module || c.module == ids->module) out.nodes.push_back(c.node);
  return out;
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
  ResolvedArgs resolved;
  resolve_statement_arguments_into(model, statement, signature, file, diagnostics, resolved);
  return resolved;
}

void resolve_statement_arguments_into(const Model& model, const Statement& statement,
                                      const PredicateSignature& signature, uint32_t file, Diagnostics& diagnostics,
                                      ResolvedArgs& resolved) {
  resolved.assign(statement.args.size(), std::nullopt);
  const size_t covered = std::min(statement.args.size(), signature.params.size());
  for (size_t i = 0; i < covered; ++i) {
    if (is_placeholder(signature.params[i])) continue;
    resolved[i] = resolve_reference(model, statement.args[i], file, diagnostics);
  }
}

}  // namespace trovlet
