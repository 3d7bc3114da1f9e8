/*
 * Crosses the actors, BUCs and entity writes of a use case with the columns of the written
 * entities, and keeps the columns that nothing fills. Writes are gathered from the use case's own
 * relations and from those of the APIs it invokes. Each write remembers which of the two made it,
 * because a sets effect counts only for the writer that has it. A last sort over all use cases
 * fixes the output order and drops repeats.
 */
#include "core/access/business_inputs.h"

#include <fmt/format.h>

#include <functional>
#include <unordered_set>

#include "core/access/permission_paths.h"
#include "core/query/model_queries.h"
#include "core/query/order_by_id.h"

namespace trovlet::access {

namespace {

// One write relation to an entity; `api` is empty when the use case writes by itself.
struct EntityWrite {
  EntityKey entity;
  std::optional<ApiKey> api;
  InputOperation operation = InputOperation::Create;

  friend bool operator==(const EntityWrite&, const EntityWrite&) = default;
};

// Reads, deletes and all other relations give nothing, which is how add_writes passes over them.
std::optional<InputOperation> input_operation_of(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::Creates: return InputOperation::Create;
    case EdgeKind::Updates: return InputOperation::Update;
    case EdgeKind::Writes: return InputOperation::Write;
    default: return std::nullopt;
  }
}

// A column a writer's own sets effect fills: (writer, entity, column).
struct FilledColumn {
  NodeId writer;
  EntityKey entity;
  std::string_view column;

  friend bool operator==(const FilledColumn&, const FilledColumn&) = default;
};

// Hashes the same three fields that equality compares, as the set needs: equal columns must have
// equal hashes. A field added to FilledColumn belongs in both.
struct FilledColumnHash {
  size_t operator()(const FilledColumn& c) const {
    size_t h = std::hash<NodeId>{}(c.writer);
    h = h * 31 + std::hash<EntityKey>{}(c.entity);
    return h * 31 + std::hash<std::string_view>{}(c.column);
  }
};

// Built once per run; views of the model's effect table. Only looked up.
using FilledColumns = std::unordered_set<FilledColumn, FilledColumnHash>;

FilledColumns filled_columns(const Model& model) {
  FilledColumns out;
  for (const SetEffect& effect : model.set_effects) out.insert(FilledColumn{effect.actor, effect.entity, effect.column});
  return out;
}

// The writes of `writer` to entities, in predicate order.
void add_writes(const Model& model, NodeId writer, std::optional<ApiKey> api, std::vector<EntityWrite>& out) {
  for (uint32_t position : relations_from(model, writer)) {
    const Predicate& p = model.predicates[position];
    const std::optional<InputOperation> operation = input_operation_of(p.kind);
    // The object's kind is tested before its key is taken as an entity key.
    if (operation && p.object.kind == NodeKind::Entity)
      out.push_back(EntityWrite{p.object.key<NodeKind::Entity>(), api, *operation});
  }
}

std::vector<EntityWrite> usecase_writes(const Model& model, UseCaseKey usecase) {
  std::vector<EntityWrite> writes;
  add_writes(model, usecase, std::nullopt, writes);
  std::vector<ApiKey> apis = trovlet::usecase_apis_invoked(model, usecase);
  // An API invoked twice must be walked once, or its writes would be gathered twice.
  order_by_id_unique(model, apis);
  for (ApiKey api : apis) add_writes(model, api, api, writes);
  // This order shows in the final result: the last sort does not look at the operation, so create
  // before update before write is settled here, by comparing the texts.
  order_by_ids_unique(writes, [&](const EntityWrite& w) {
    return std::tuple(id_or_empty(model, w.entity), input_operation_text(w.operation), id_or_empty(model, w.api));
  });
  return writes;
}

bool system_filled(const ColumnDef& column) { return column.is_pk || column.is_fk || column.default_val.has_value(); }

}  // namespace

std::string_view input_operation_text(InputOperation operation) {
  switch (operation) {
    case InputOperation::Create: return "create";
    case InputOperation::Update: return "update";
    case InputOperation::Write: return "write";
  }
  // Reached only with a value outside the three enumerators.
  return "";
}

std::string business_input_reason(InputOperation operation, std::string_view entity) {
  return fmt::format("{}({}) requires non-derived column", input_operation_text(operation), entity);
}

std::vector<BusinessInputCandidate> business_input_candidates(const Model& model) {
  const FilledColumns filled = filled_columns(model);
  std::vector<BusinessInputCandidate> out;
  for (UseCaseKey usecase : keys_by_id<NodeKind::UseCase>(model)) {
    const std::vector<ActorKey> actors = usecase_actors(model, usecase);
    // Without an actor there is nobody to type anything in.
    if (actors.empty()) continue;
    std::vector<std::optional<BucKey>> bucs;
    for (BucKey buc : access::usecase_bucs(model, usecase)) bucs.emplace_back(buc);
    // One empty entry keeps the loop over BUCs running once; with an empty list a use case outside
    // every BUC would lose all its candidates.
    if (bucs.empty()) bucs.emplace_back(std::nullopt);
    const std::vector<EntityWrite> writes = usecase_writes(model, usecase);
    for (ActorKey actor : actors)
      for (const std::optional<BucKey>& buc : bucs)
        for (const EntityWrite& write : writes) {
          const EntityRecord& entity = model.entities.get(write.entity);
          // The writer decides which sets effects apply. With sets(U, Order, flag == true), U's
          // own create of Order loses flag, but an update of Order through API P still asks for
          // it.
          const NodeId writer = write.api ? NodeId(*write.api) : NodeId(usecase);
          for (const ColumnDef& column : entity.columns) {
            if (system_filled(column) || filled.count(FilledColumn{writer, write.entity, column.name})) continue;
            out.push_back(BusinessInputCandidate{
                actor, buc, usecase, write.api, write.entity, column.name, write.operation,
                business_input_reason(write.operation, entity.id)});
          }
        }
  }
  // Candidates that differ only in operation tie here and are both kept, in the order they were
  // added: Note.text create, then Note.text update. A missing BUC or API sorts first, as the empty
  // id.
  order_by_ids_unique(out, [&](const BusinessInputCandidate& c) {
    return std::tuple(id_or_empty(model, c.actor), id_or_empty(model, c.buc), id_or_empty(model, c.usecase),
                      id_or_empty(model, c.entity), std::string_view(c.column), id_or_empty(model, c.api));
  });
  return out;
}

}  // namespace trovlet::access
