#pragma once
// Transaction boundaries inferred per use case: the writes of one invoked
// API form one atomic unit; the use case's own writes of entities joined by
// foreign keys (relate statements) form one inferred transaction per
// connected set; a lone write beside such a transaction runs on its own and
// is reported. Read by the sequence diagrams and the consistency checks.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// From creates, updates and deletes; `writes` and `reads` are not writes here.
enum class WriteOp : uint8_t { Create, Update, Delete };

struct TxWrite {
  EntityKey entity;
  // The invoked API that writes; none for a write of the use case itself.
  std::optional<ApiKey> api;
  WriteOp op = WriteOp::Create;

  friend bool operator==(const TxWrite&, const TxWrite&) = default;
};

enum class TxGroupKind : uint8_t { ApiAtomic, FkInferred };

// Two or more writes in write order: a referenced entity before those that
// reference it, otherwise by entity id.
struct TxGroup {
  std::vector<TxWrite> writes;
  TxGroupKind kind = TxGroupKind::ApiAtomic;
};

struct UseCaseTransactions {
  // The ApiAtomic groups in invoked-API order, then the FkInferred groups.
  std::vector<TxGroup> groups;
  // Single writes of invoked APIs (in API order), then own writes that are
  // alone in their component (by entity id).
  std::vector<TxWrite> ungrouped;
  // The entities of `ungrouped` when some group is FkInferred; else empty.
  std::vector<EntityKey> separate;
  UseCaseKey usecase;
};

// One foreign-key link: `referencing` holds the key to `referenced`.
struct FkEdge {
  EntityKey referenced;
  EntityKey referencing;

  friend bool operator==(const FkEdge&, const FkEdge&) = default;
};

// Entity to the entities it references, once per edge. Only looked up.
using FkDependencies = std::unordered_map<EntityKey, std::vector<EntityKey>>;

// One record per use case that creates, updates or deletes an entity, in
// use-case arena order.
std::vector<UseCaseTransactions> transaction_boundaries(const Model& model);

// One warning (kind 22) per entry of every record's `separate` list, located
// at the use case.
Diagnostics separate_write_diagnostics(const Model& model, const std::vector<UseCaseTransactions>& transactions);

// The edges of the relate 1:1, 1:N and N:1 predicates between entities, in
// predicate order; N:M links nothing.
std::vector<FkEdge> fk_edges(const std::vector<Predicate>& predicates);

// Every entity named by an edge has an entry; each lists what it references.
FkDependencies fk_adjacency(const std::vector<Predicate>& predicates);

// The writes of one group (each entity at most once) in write order. Writes
// on a cycle of references, or behind one, come last, by entity id.
std::vector<TxWrite> group_writes(const std::vector<TxWrite>& writes, const FkDependencies& dependencies,
                                  const Model& model);

}  // namespace trovlet::access
