#include "core/resolve/entity_reference.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

namespace trovlet {

namespace {

// The entity among the candidates when exactly one is an entity; how many are.
struct Entities {
  std::optional<EntityKey> only;
  size_t count = 0;
};

Entities entities_among(const ReferenceCandidates& candidates) {
  Entities out;
  for (NodeId node : candidates.nodes) {
    if (node.kind != NodeKind::Entity) continue;
    ++out.count;
    out.only = out.count == 1 ? std::optional(node.key<NodeKind::Entity>()) : std::nullopt;
  }
  return out;
}

// Every element of the model declared under `id`, in the name index's order.
ReferenceCandidates model_candidates(const Model& model, std::string_view id) {
  ReferenceCandidates out{id, {}};
  for (const NameCandidate& c : model.name_index.entries.at(id)) out.nodes.push_back(c.node);
  return out;
}

}  // namespace

EntityLookup lookup_entity(const Model& model, const QRef& ref, uint32_t file) {
  EntityLookup out;
  if (ref.parts.empty()) return out;
  out.seen = reference_candidates(model, ref, file, out.scope_miss);
  if (out.seen) {
    const Entities in_scope = entities_among(*out.seen);
    if (in_scope.only) {
      out.match = EntityMatch::InScope;
      out.entity = in_scope.only;
      return out;
    }
    if (in_scope.count > 1) {
      out.match = EntityMatch::Ambiguous;
      return out;
    }
  }
  // A written qualifier names the module the entity must come from: what it
  // does not find is not looked for elsewhere. (Without imports the scope
  // already saw the whole model.)
  if (ref.parts.size() > 1) return out;
  ReferenceCandidates everywhere = model_candidates(model, ref.parts.back());
  const Entities in_model = entities_among(everywhere);
  if (in_model.only) {
    out.match = EntityMatch::Unique;
    out.entity = in_model.only;
  } else if (in_model.count > 1) {
    out.match = EntityMatch::Ambiguous;
    out.seen = std::move(everywhere);
  }
  return out;
}

DiagnosticKind ambiguous_candidates(const ReferenceCandidates& candidates) {
  std::vector<std::string_view> kinds;
  kinds.reserve(candidates.nodes.size());
  for (NodeId node : candidates.nodes) kinds.push_back(node_kind_word(node.kind));
  return diag::ambiguous_reference(candidates.name, fmt::format("{}", fmt::join(kinds, ", ")));
}

}  // namespace trovlet
