#include "core/check/foreign_keys.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

namespace trovlet {

namespace {

// Where an entity's columns are, so that each relation costs a lookup and
// not a walk over columns that grow with every inferred key. Built on first
// need; an appended column is entered as it is appended.
struct ColumnLookup {
  std::unordered_map<std::string, size_t> first_by_name;
  // Inferred columns never carry @pk, so the first flagged column is fixed.
  std::optional<size_t> first_pk;
};

class EntityColumns {
 public:
  explicit EntityColumns(Model& model) : model_(model) {}

  const ColumnLookup& of(EntityKey entity) {
    auto [it, fresh] = lookups_.try_emplace(entity);
    if (fresh) {
      const std::vector<ColumnDef>& columns = model_.entities.get(entity).columns;
      for (size_t i = 0; i < columns.size(); ++i) {
        it->second.first_by_name.try_emplace(columns[i].name, i);
        if (columns[i].is_pk && !it->second.first_pk) it->second.first_pk = i;
      }
    }
    return it->second;
  }

  void append(EntityKey entity, ColumnDef column) {
    ColumnLookup& lookup = lookups_.at(entity);
    std::vector<ColumnDef>& columns = model_.entities.get(entity).columns;
    lookup.first_by_name.try_emplace(column.name, columns.size());
    columns.push_back(std::move(column));
  }

 private:
  Model& model_;
  std::unordered_map<EntityKey, ColumnLookup> lookups_;
};

enum class KeyProblem : uint8_t { Composite, Missing };

// The target's primary-key column: with a composite key list none; else the
// first column flagged @pk; else the column the one-name key list names.
std::variant<size_t, KeyProblem> key_column(const EntityRecord& target, const ColumnLookup& lookup) {
  if (target.primary_key.size() >= 2) return KeyProblem::Composite;
  if (lookup.first_pk) return *lookup.first_pk;
  if (target.primary_key.size() == 1) {
    auto it = lookup.first_by_name.find(target.primary_key.front());
    if (it != lookup.first_by_name.end()) return it->second;
  }
  return KeyProblem::Missing;
}

// Entity ids are ASCII identifiers, where the Unicode lower-case mapping is
// the ASCII one.
std::string fk_column_name(std::string_view target_id) {
  std::string name(target_id);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name + "_id";
}

}  // namespace

void infer_foreign_keys(Model& model, Diagnostics& diagnostics) {
  EntityColumns columns(model);
  for (const Predicate& relation : model.predicates) {
    if (relation.kind != EdgeKind::RelateOneToMany && relation.kind != EdgeKind::RelateManyToOne) continue;
    const std::optional<EntityKey> subject = relation.subject.as<NodeKind::Entity>();
    const std::optional<EntityKey> object = relation.object.as<NodeKind::Entity>();
    if (!subject || !object) continue;
    const bool many_to_one = relation.kind == EdgeKind::RelateManyToOne;
    const EntityKey owner = many_to_one ? *subject : *object;
    const EntityKey target = many_to_one ? *object : *subject;

    const EntityRecord& target_record = model.entities.get(target);
    const std::variant<size_t, KeyProblem> key = key_column(target_record, columns.of(target));
    if (const auto* problem = std::get_if<KeyProblem>(&key)) {
      push_entity_diagnostic(model, diagnostics, target_record.id,
                             *problem == KeyProblem::Composite ? diag::composite_primary_key(target_record.id)
                                                               : diag::missing_primary_key(target_record.id));
      continue;
    }

    // Built whole before it is appended: owner and target may be one entity.
    ColumnDef column;
    column.name = fk_column_name(target_record.id);
    column.column_type = target_record.columns[std::get<size_t>(key)].column_type;
    column.is_fk = true;
    column.fk_target = target_record.id;
    column.is_nullable = relation.optional;
    column.fk_optional = relation.optional;
    column.fk_on_delete = relation.on_delete;
    column.fk_on_update = relation.on_update;

    if (columns.of(owner).first_by_name.count(column.name)) {
      const std::string& owner_id = model.entities.get(owner).id;
      push_entity_diagnostic(model, diagnostics, owner_id, diag::foreign_key_conflict(owner_id, column.name));
      continue;
    }
    columns.append(owner, std::move(column));
  }
}

}  // namespace trovlet
