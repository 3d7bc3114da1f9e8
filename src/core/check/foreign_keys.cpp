#include "core/check/foreign_keys.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trovlet {

namespace {

// The first column flagged @pk of each entity, found on first need, so that
// each relation costs a lookup and not a walk over the columns. Inferred
// columns never carry @pk, so appending them changes nothing here.
class FirstPkColumns {
 public:
  explicit FirstPkColumns(size_t entities) : first_pk_(entities, kUnknown) {}

  std::optional<size_t> of(EntityKey key, const EntityRecord& entity) {
    uint32_t& slot = first_pk_[key.index - 1];
    if (slot == kUnknown) {
      slot = kNone;
      for (size_t i = 0; i < entity.columns.size(); ++i) {
        if (entity.columns[i].is_pk) {
          slot = static_cast<uint32_t>(i);
          break;
        }
      }
    }
    if (slot == kNone) return std::nullopt;
    return slot;
  }

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
  static constexpr uint32_t kNone = 0xFFFFFFFEu;
  // By the entity's arena position.
  std::vector<uint32_t> first_pk_;
};

enum class KeyProblem : uint8_t { Composite, Missing };

// The target's primary-key column: with a composite key list none; else the
// first column flagged @pk; else the column the one-name key list names.
std::variant<size_t, KeyProblem> key_column(const EntityRecord& target, std::optional<size_t> first_pk) {
  if (target.primary_key.size() >= 2) return KeyProblem::Composite;
  if (first_pk) return *first_pk;
  if (target.primary_key.size() == 1) {
    if (const std::optional<size_t> position = column_position(target, target.primary_key.front())) return *position;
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

// The entity that gets the key column and the one it refers to.
struct KeyEnds {
  EntityKey owner;
  EntityKey target;
};

// For a one-to-many or many-to-one relation between two entities.
std::optional<KeyEnds> key_ends(const Predicate& relation) {
  if (relation.kind != EdgeKind::RelateOneToMany && relation.kind != EdgeKind::RelateManyToOne) return std::nullopt;
  const std::optional<EntityKey> subject = relation.subject.as<NodeKind::Entity>();
  const std::optional<EntityKey> object = relation.object.as<NodeKind::Entity>();
  if (!subject || !object) return std::nullopt;
  if (relation.kind == EdgeKind::RelateManyToOne) return KeyEnds{*subject, *object};
  return KeyEnds{*object, *subject};
}

// Makes room for every column the relations may add, so that no entity's
// columns are moved (and their storage doubled) as keys are appended.
void reserve_key_columns(Model& model) {
  std::vector<uint32_t> added(model.entities.size(), 0);
  for (const Predicate& relation : model.predicates)
    if (std::optional<KeyEnds> ends = key_ends(relation); ends && model.entities.contains(ends->owner))
      ++added[ends->owner.index - 1];
  for (size_t i = 0; i < added.size(); ++i) {
    if (added[i] == 0) continue;
    std::vector<ColumnDef>& columns = model.entities.get(model.entities.key_at(i)).columns;
    columns.reserve(columns.size() + added[i]);
  }
}

}  // namespace

void infer_foreign_keys(Model& model, Diagnostics& diagnostics) {
  reserve_key_columns(model);
  FirstPkColumns first_pk(model.entities.size());
  for (const Predicate& relation : model.predicates) {
    const std::optional<KeyEnds> ends = key_ends(relation);
    if (!ends) continue;
    const EntityKey owner = ends->owner;
    const EntityKey target = ends->target;

    const EntityRecord& target_record = model.entities.get(target);
    const std::variant<size_t, KeyProblem> key = key_column(target_record, first_pk.of(target, target_record));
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
    column.fk_target_entity = target;
    column.is_nullable = relation.optional;
    column.fk_optional = relation.optional;
    if (const RelateActions* actions = relate_actions_of(model, relation)) {
      column.fk_on_delete = actions->on_delete;
      column.fk_on_update = actions->on_update;
    }

    EntityRecord& owner_record = model.entities.get(owner);
    if (find_column(owner_record, column.name)) {
      // At the relate that would add the column: the entity is not at fault.
      DiagnosticKind conflict = diag::foreign_key_conflict(owner_record.id, column.name);
      const RelateActions* said = relate_actions_of(model, relation);
      if (said && said->written)
        push_diagnostic(said->written->file, diagnostics, said->written->start, said->written->end,
                        std::move(conflict));
      else
        push_entity_diagnostic(model, diagnostics, owner_record.id, std::move(conflict));
      continue;
    }
    add_column(owner_record, std::move(column));
  }
}

}  // namespace trovlet
