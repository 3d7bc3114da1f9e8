#pragma once
// The entity that an entity name in a rule, a transition or an assertion
// stands for (`Order` in `Order.status`, `forbidden(Order, ...)`,
// `after(...).assert(Order.status == paid)`), written in a given file.

#include <cstdint>
#include <optional>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"
#include "core/resolve/reference.h"
#include "syntax/ast/statement.h"

namespace trovlet {

// How the entity was found, or why not.
enum class EntityMatch : uint8_t {
  InScope,    // the one entity the file's scope sees under the name
  Unique,     // the scope sees none under a bare name; the model's only one with the id
  Ambiguous,  // the scope sees several, or none while entities of several modules carry the id
  Absent,     // neither the scope nor (for a bare name) the model has an entity under it
};

struct EntityLookup {
  EntityMatch match = EntityMatch::Absent;
  std::optional<EntityKey> entity;  // InScope and Unique
  // Ambiguous: the candidates that made it so. Absent: what the file's scope
  // binds the name to, when it binds it.
  std::optional<ReferenceCandidates> seen;
  // Absent and not bound: the one error the scope gives for the name.
  Diagnostics scope_miss;
};

// The file's scope decides first, as for any reference written there; a
// qualifier may be an alias of the file or the path of a module
// (`lib.cat.Copy`). Where the scope sees no entity under a bare name, the
// name stands for the one entity of the whole model that carries that id,
// whatever module declares it or how the file imports it: only an id that
// entities of several modules share needs the scope, and it is ambiguous
// where the scope cannot decide. A qualifier written in a file with imports
// is always the scope's to resolve: a qualifier that names no alias or
// module, or a module without the id, is Absent with its scope miss. In a
// file without imports a qualifier only decorates. The kind qualifier is
// not read here.
EntityLookup lookup_entity(const Model& model, const QRef& ref, uint32_t file);

// AmbiguousReference for the candidates' name, listing their kinds.
DiagnosticKind ambiguous_candidates(const ReferenceCandidates& candidates);

}  // namespace trovlet
