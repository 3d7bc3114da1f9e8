#pragma once
// Reference resolution: a reference written in a file (Order, so.Order,
// a.b.Order, entity::Order) becomes the element it denotes, through the
// file's own names, its imports and aliases, and the name index. A failure
// is one UndefinedSymbol or AmbiguousReference error at the reference.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/check/predicate_signature.h"
#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// One entry per statement argument, in argument order: the element the
// argument resolved to, or none.
using ResolvedArgs = std::vector<std::optional<NodeId>>;

// The binding of a bare name in `file`: in a file without imports the name
// itself (no module), else the file's binding of that local name.
std::optional<Binding> resolve_simple_name(const ModuleScope& scope, uint32_t file, std::string_view name);

// Why `qualifier.name` names nothing; `text` is the qualifier for a missing
// alias, else the module path the alias stands for.
struct QualifiedMiss {
  enum class Reason : uint8_t { NoSuchAlias, NoSuchModule, NameNotInModule };
  Reason reason = Reason::NoSuchAlias;
  std::string text;
};

// The binding of `qualifier.name` in `file`: in a file without imports the
// name itself whatever the qualifier; else through the module alias.
std::variant<Binding, QualifiedMiss> resolve_qualified(const ModuleScope& scope, uint32_t file,
                                                        std::string_view qualifier, std::string_view name);

// The element a reference names; none after exactly one appended error.
std::optional<NodeId> resolve_qref(const Model& model, const QRef& ref, uint32_t file, Diagnostics& diagnostics);

// The elements a reference written in `file` may denote, of every kind, in
// the name index's order: those of the module the file's scope binds the
// name to, or of every module where it binds none (a file without
// imports). Unlike resolve_qref, a qualifier that is no alias of the file
// may be the path of a module of the model (`lib.cat.Copy`). `name` is the
// element id asked for, a view of the reference or of the scope. None after
// the one error resolve_qref gives for a name the file cannot see.
struct ReferenceCandidates {
  std::string_view name;
  std::vector<NodeId> nodes;
};
std::optional<ReferenceCandidates> reference_candidates(const Model& model, const QRef& ref, uint32_t file,
                                                        Diagnostics& diagnostics);

// A reference argument as resolve_qref; any other form gives none silently.
std::optional<NodeId> resolve_reference(const Model& model, const Arg& arg, uint32_t file,
                                        Diagnostics& diagnostics);

// Resolves each argument a non-placeholder parameter of `signature` covers;
// placeholder positions and arguments past the parameters stay none.
ResolvedArgs resolve_statement_arguments(const Model& model, const Statement& statement,
                                         const PredicateSignature& signature, uint32_t file,
                                         Diagnostics& diagnostics);
// The same into `resolved`, whose earlier entries it replaces: a pass over
// many statements reuses one buffer.
void resolve_statement_arguments_into(const Model& model, const Statement& statement,
                                      const PredicateSignature& signature, uint32_t file, Diagnostics& diagnostics,
                                      ResolvedArgs& resolved);

}  // namespace trovlet
