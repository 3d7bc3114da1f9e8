/*
 * Answers questions about an element's relations by filtering the predicates that the relation
 * index lists for it. The six relation queries all end in keys_of, which checks the edge kind and
 * the kinds of both ends and collects the key from one side. They differ in whether they read
 * incoming or outgoing relations and in which side they take. The index must be up to date with
 * the predicates before a query runs. system_names stands apart and reads only the system arena.
 */
#include "core/query/model_queries.h"

#include <algorithm>
#include <set>

namespace trovlet {

namespace {

enum class PredicateSide : uint8_t { Subject, Object };

// From the predicates at `positions`: those of `kind` between elements of
// the two kinds, giving the key on side `take`.
template <NodeKind Result>
std::vector<ElementKey<Result>> keys_of(const Model& model, std::span<const uint32_t> positions, EdgeKind kind,
                                        NodeKind subject_kind, NodeKind object_kind, PredicateSide take) {
  std::vector<ElementKey<Result>> out;
  for (uint32_t position : positions) {
    const Predicate& p = model.predicates[position];
    // The index fixes only the queried element, so the edge kind and the other end still need
    // checking. Result must be the kind required on the taken side, since the key is extracted as
    // that kind.
    if (p.kind != kind || p.subject.kind != subject_kind || p.object.kind != object_kind) continue;
    out.push_back((take == PredicateSide::Subject ? p.subject : p.object).template key<Result>());
  }
  return out;
}

}  // namespace

std::vector<UseCaseKey> event_raisers(const Model& model, EventKey event) {
  return keys_of<NodeKind::UseCase>(model, relations_to(model, event), EdgeKind::Raises, NodeKind::UseCase,
                                    NodeKind::Event, PredicateSide::Subject);
}

std::vector<UseCaseKey> api_invokers(const Model& model, ApiKey api) {
  return keys_of<NodeKind::UseCase>(model, relations_to(model, api), EdgeKind::Invokes, NodeKind::UseCase,
                                    NodeKind::Api, PredicateSide::Subject);
}

std::vector<ApiKey> usecase_apis_invoked(const Model& model, UseCaseKey usecase) {
  // The use case is the subject here, so this query reads outgoing relations and takes the object.
  return keys_of<NodeKind::Api>(model, relations_from(model, usecase), EdgeKind::Invokes, NodeKind::UseCase,
                                NodeKind::Api, PredicateSide::Object);
}

std::vector<BucKey> usecase_bucs(const Model& model, UseCaseKey usecase) {
  return keys_of<NodeKind::Buc>(model, relations_to(model, usecase), EdgeKind::Contains, NodeKind::Buc,
                                NodeKind::UseCase, PredicateSide::Subject);
}

std::vector<ActorKey> usecase_performers(const Model& model, UseCaseKey usecase) {
  return keys_of<NodeKind::Actor>(model, relations_to(model, usecase), EdgeKind::Performs, NodeKind::Actor,
                                  NodeKind::UseCase, PredicateSide::Subject);
}

std::vector<ActorKey> buc_performers(const Model& model, const std::vector<BucKey>& bucs) {
  // Each matching predicate once, in predicate order, even when the list
  // repeats a BUC.
  std::set<BucKey> distinct(bucs.begin(), bucs.end());
  std::vector<uint32_t> positions;
  for (BucKey buc : distinct) {
    std::span<const uint32_t> to = relations_to(model, buc);
    positions.insert(positions.end(), to.begin(), to.end());
  }
  // The set yields BUCs in key order, so the gathered positions may be out of order: 8 from one
  // BUC, then 7 and 10 from the next, become 7, 8, 10. No position occurs twice, because a
  // predicate has one object and each BUC is read once.
  std::sort(positions.begin(), positions.end());
  return keys_of<NodeKind::Actor>(model, positions, EdgeKind::Performs, NodeKind::Actor, NodeKind::Buc,
                                  PredicateSide::Subject);
}

std::vector<std::string> system_names(const Model& model, const std::vector<SystemKey>& systems) {
  std::vector<std::string> names;
  names.reserve(systems.size());
  for (SystemKey key : systems) {
    const ElementRecord* record = model.systems.find(key);
    // An unknown key still gets an entry, so names[i] belongs to systems[i].
    names.push_back(record ? record->id : std::string());
  }
  return names;
}

}  // namespace trovlet
