/*
 * Works out which entity writes of a use case belong in one transaction, using the model's
 * predicates alone. The foreign-key edges are derived up front and used twice: undirected, as
 * components that decide which own writes belong together, and directed, as dependencies that
 * order the writes inside a group. For each use case the invoked APIs are handled first, because
 * the entities they write are then left out of the use case's own writes. Lone writes can be
 * marked separate only after both steps, when it is known whether a group was inferred. The
 * diagnostics are made from the finished records.
 */
#include "core/access/transactions.h"

#include <functional>
#include <numeric>
#include <queue>
#include <tuple>
#include <unordered_set>

#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

std::optional<WriteOp> write_op_of(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::Creates: return WriteOp::Create;
    case EdgeKind::Updates: return WriteOp::Update;
    case EdgeKind::Deletes: return WriteOp::Delete;
    default: return std::nullopt;
  }
}

// Brings the relate kinds to one direction. In relate(Order, OrderLine, 1:N) the subject is
// referenced, so the edge is {Order, OrderLine}; relate(OrderLine, Order, N:1) swaps the ends and
// gives the same edge. For 1:1 the subject holds the key, as for N:1.
std::optional<FkEdge> fk_edge_of(const Predicate& p) {
  // Both ends are checked before their keys are read as entity keys.
  if (p.subject.kind != NodeKind::Entity || p.object.kind != NodeKind::Entity) return std::nullopt;
  const EntityKey subject = p.subject.key<NodeKind::Entity>();
  const EntityKey object = p.object.key<NodeKind::Entity>();
  switch (p.kind) {
    case EdgeKind::RelateOneToMany: return FkEdge{subject, object};
    case EdgeKind::RelateOneToOne:
    case EdgeKind::RelateManyToOne: return FkEdge{object, subject};
    default: return std::nullopt;
  }
}

// The writes of `writer` (a use case or an API) to entities, in predicate
// order, skipping entities in `skip`.
std::vector<TxWrite> writes_of(const Model& model, NodeId writer, std::optional<ApiKey> api,
                               const std::unordered_set<EntityKey>* skip) {
  std::vector<TxWrite> out;
  for (uint32_t position : relations_from(model, writer)) {
    const Predicate& p = model.predicates[position];
    const std::optional<WriteOp> op = write_op_of(p.kind);
    if (!op || p.object.kind != NodeKind::Entity) continue;
    const EntityKey entity = p.object.key<NodeKind::Entity>();
    // A null `skip` keeps all writes, as for an API; the use case's own writes pass the entities
    // its APIs already write.
    if (skip && skip->count(entity)) continue;
    out.push_back(TxWrite{entity, api, *op});
  }
  return out;
}

// By entity id; of several writes of one entity the first in predicate order.
void keep_first_write_per_entity(const Model& model, std::vector<TxWrite>& writes) {
  order_by_ids_unique(
      writes, [&](const TxWrite& w) { return id_or_empty(model, w.entity); },
      [](const TxWrite& a, const TxWrite& b) { return a.entity == b.entity; });
}

// The connected sets of the undirected foreign-key graph over every entity,
// computed once per run: two own writes share a component exactly when
// they are joined through relate links, whoever writes the entities between.
class FkComponents {
 public:
  // One slot more than there are entities, so an index equal to the entity count still fits.
  FkComponents(const Model& model, const std::vector<FkEdge>& edges) : parent_(model.entities.size() + 1) {
    std::iota(parent_.begin(), parent_.end(), 0u);
    for (const FkEdge& edge : edges) {
      const uint32_t a = root(edge.referenced.index);
      const uint32_t b = root(edge.referencing.index);
      // The larger root goes under the smaller, so a parent index never exceeds its child's and
      // root() must end. With edges 2-5 and then 5-3, slot 5 points to 2, and then root 3 is put
      // under root 2.
      if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }
  }

  uint32_t component_of(EntityKey entity) { return root(entity.index); }

 private:
  uint32_t root(uint32_t index) {
    while (parent_[index] != index) {
      // Shortens the path while walking it, which is why lookups are not const; the root found
      // stays the same.
      parent_[index] = parent_[parent_[index]];
      index = parent_[index];
    }
    return index;
  }

  std::vector<uint32_t> parent_;
};

// Steps 5 to 7 for the own writes (sorted by entity id): groups of two or
// more joined writes, and the writes alone in their component.
void group_own_writes(const Model& model, const std::vector<TxWrite>& own, FkComponents& components,
                      const FkDependencies& dependencies, UseCaseTransactions& record) {
  // Components numbered in order of their first write.
  std::vector<std::vector<TxWrite>> by_number;
  std::unordered_map<uint32_t, size_t> number_of;
  for (const TxWrite& write : own) {
    // The next free number is offered and kept only if the component is new, so numbers and
    // `by_number` grow in step. For Customer, Order and OrderLine with the last two related,
    // Customer gets 0, Order gets 1 and OrderLine finds 1.
    auto [it, fresh] = number_of.try_emplace(components.component_of(write.entity), by_number.size());
    if (fresh) by_number.emplace_back();
    by_number[it->second].push_back(write);
  }
  std::vector<TxWrite> singles;
  for (std::vector<TxWrite>& writes : by_number) {
    if (writes.size() >= 2)
      record.groups.push_back(TxGroup{group_writes(writes, dependencies, model), TxGroupKind::FkInferred});
    else
      singles.push_back(writes.front());
  }
  stable_sort_by_ids(singles, [&](const TxWrite& w) { return id_or_empty(model, w.entity); });
  record.ungrouped.insert(record.ungrouped.end(), singles.begin(), singles.end());
}

}  // namespace

std::vector<FkEdge> fk_edges(const std::vector<Predicate>& predicates) {
  std::vector<FkEdge> edges;
  for (const Predicate& p : predicates)
    if (std::optional<FkEdge> edge = fk_edge_of(p)) edges.push_back(*edge);
  return edges;
}

FkDependencies fk_adjacency(const std::vector<Predicate>& predicates) {
  FkDependencies dependencies;
  for (const FkEdge& edge : fk_edges(predicates)) {
    dependencies[edge.referencing].push_back(edge.referenced);
    // Adds an empty list for an entity that is only referenced, and leaves an existing list as it
    // is.
    dependencies.try_emplace(edge.referenced);
  }
  return dependencies;
}

// Topological sort: `count` holds how many references of a write are still unplaced, and a write
// becomes ready when that reaches zero. If OrderLine references Order, OrderLine starts at 1,
// Order is placed first, and the count drops to 0.
std::vector<TxWrite> group_writes(const std::vector<TxWrite>& writes, const FkDependencies& dependencies,
                                  const Model& model) {
  const size_t n = writes.size();
  std::unordered_map<EntityKey, size_t> position;
  for (size_t i = 0; i < n; ++i) position.emplace(writes[i].entity, i);
  std::vector<std::vector<size_t>> dependants(n);
  std::vector<size_t> count(n, 0);
  for (size_t c = 0; c < n; ++c) {
    auto it = dependencies.find(writes[c].entity);
    if (it == dependencies.end()) continue;
    for (EntityKey referenced : it->second) {
      auto p = position.find(referenced);
      // A reference to an entity outside the group puts no constraint on the order.
      if (p == position.end()) continue;
      // A repeated edge is entered twice here and counted twice, so the two decrements later bring
      // the count to zero and the write is queued once.
      dependants[p->second].push_back(c);
      ++count[c];
    }
  }
  auto id_of = [&](size_t i) { return id_or_empty(model, writes[i].entity); };
  // The ready list, least id first; among equal ids, the one ready first.
  using Ready = std::tuple<std::string_view, uint64_t, size_t>;
  std::priority_queue<Ready, std::vector<Ready>, std::greater<>> ready;
  uint64_t sequence = 0;
  for (size_t i = 0; i < n; ++i)
    if (count[i] == 0) ready.emplace(id_of(i), sequence++, i);
  std::vector<TxWrite> out;
  out.reserve(n);
  std::vector<bool> placed(n, false);
  while (!ready.empty()) {
    const size_t e = std::get<2>(ready.top());
    ready.pop();
    out.push_back(writes[e]);
    placed[e] = true;
    std::vector<size_t>& next = dependants[e];
    stable_sort_by_ids(next, id_of);
    for (size_t d : next) {
      if (count[d] == 0) continue;
      if (--count[d] == 0) ready.emplace(id_of(d), sequence++, d);
    }
  }
  // On a cycle of references, or behind one: by entity id.
  std::vector<size_t> rest;
  // A self-reference also ends here: its count can fall only after the write itself is placed.
  for (size_t i = 0; i < n; ++i)
    if (!placed[i]) rest.push_back(i);
  stable_sort_by_ids(rest, id_of);
  for (size_t i : rest) out.push_back(writes[i]);
  return out;
}

std::vector<UseCaseTransactions> transaction_boundaries(const Model& model) {
  const std::vector<FkEdge> edges = fk_edges(model.predicates);
  const FkDependencies dependencies = fk_adjacency(model.predicates);
  FkComponents components(model, edges);
  std::vector<UseCaseTransactions> out;
  for (const auto& [usecase, record] : model.usecases) {
    UseCaseTransactions tx;
    tx.usecase = usecase;
    std::vector<ApiKey> apis;
    for (uint32_t position : relations_from(model, usecase)) {
      const Predicate& p = model.predicates[position];
      if (p.kind == EdgeKind::Invokes && p.object.kind == NodeKind::Api) apis.push_back(p.object.key<NodeKind::Api>());
    }
    order_by_id_unique(model, apis);
    std::unordered_set<EntityKey> through_api;
    for (ApiKey api : apis) {
      std::vector<TxWrite> writes = writes_of(model, api, api, nullptr);
      for (const TxWrite& w : writes) through_api.insert(w.entity);
      keep_first_write_per_entity(model, writes);
      if (writes.size() >= 2)
        tx.groups.push_back(TxGroup{group_writes(writes, dependencies, model), TxGroupKind::ApiAtomic});
      else if (writes.size() == 1)
        tx.ungrouped.push_back(writes.front());
    }
    // Must follow the loop over all APIs, since `through_api` is complete only then.
    std::vector<TxWrite> own = writes_of(model, usecase, std::nullopt, &through_api);
    keep_first_write_per_entity(model, own);
    group_own_writes(model, own, components, dependencies, tx);
    const bool inferred = std::any_of(tx.groups.begin(), tx.groups.end(),
                                      [](const TxGroup& g) { return g.kind == TxGroupKind::FkInferred; });
    // Needs `ungrouped` in its final state, because lone API writes are marked along with lone own
    // writes.
    if (inferred)
      for (const TxWrite& w : tx.ungrouped) tx.separate.push_back(w.entity);
    // A use case without entity writes gets no record, so positions in the result do not match
    // positions in the arena.
    if (!tx.groups.empty() || !tx.ungrouped.empty()) out.push_back(std::move(tx));
  }
  return out;
}

Diagnostics separate_write_diagnostics(const Model& model, const std::vector<UseCaseTransactions>& transactions) {
  Diagnostics out;
  for (const UseCaseTransactions& tx : transactions) {
    const UseCaseRecord* usecase = model.usecases.find(tx.usecase);
    // A key that is not found is shown as "?" and the warning is still issued.
    const std::string_view usecase_id = usecase ? std::string_view(usecase->id) : "?";
    for (EntityKey entity : tx.separate) {
      const EntityRecord* record = model.entities.find(entity);
      push_element_diagnostic(model.span_table, out, "usecase", usecase_id,
                              diag::unlinked_write(usecase_id, record ? std::string_view(record->id) : "?"),
                              Severity::Warning);
    }
  }
  return out;
}

}  // namespace trovlet::access
