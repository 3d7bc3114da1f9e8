// The five tables read straight off the model.

#include <cstdint>
#include <vector>

#include "core/check/comparison.h"
#include "core/query/order_by_id.h"
#include "emit/csv_tables/csv_tables.h"
#include "support/check.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

std::string_view optional_cell(const std::optional<std::string>& text) { return text ? std::string_view(*text) : ""; }

// The five data relations as bits, written in the order C, R, U, D, W.
struct CrudLetter {
  EdgeKind kind;
  char letter;
};
constexpr CrudLetter kCrudLetters[] = {
    {EdgeKind::Creates, 'C'}, {EdgeKind::Reads, 'R'}, {EdgeKind::Updates, 'U'},
    {EdgeKind::Deletes, 'D'}, {EdgeKind::Writes, 'W'},
};

int crud_bit(EdgeKind kind) {
  for (size_t i = 0; i < std::size(kCrudLetters); ++i)
    if (kCrudLetters[i].kind == kind) return static_cast<int>(i);
  return -1;
}

std::string crud_cell(uint8_t bits) {
  std::string cell;
  for (size_t i = 0; i < std::size(kCrudLetters); ++i)
    if (bits & (1u << i)) cell += kCrudLetters[i].letter;
  return cell;
}

// Subjects (use cases or APIs) against entities, both by id; each cell the
// letters of the data relations from that subject to that entity.
template <NodeKind Subject>
Result<std::string> crud_matrix(const Model& model, std::string_view corner) {
  const auto subjects = keys_by_id<Subject>(model);
  const auto entities = keys_by_id<NodeKind::Entity>(model);
  // Arena slot -> row or column of the matrix.
  std::vector<size_t> row_of(arena_of<Subject>(model).size() + 1);
  std::vector<size_t> column_of(model.entities.size() + 1);
  for (size_t i = 0; i < subjects.size(); ++i) row_of[subjects[i].index] = i;
  for (size_t i = 0; i < entities.size(); ++i) column_of[entities[i].index] = i;

  std::vector<uint8_t> bits(subjects.size() * entities.size());
  for (const Predicate& predicate : model.predicates) {
    if (predicate.subject.kind != Subject || predicate.object.kind != NodeKind::Entity) continue;
    const int bit = crud_bit(predicate.kind);
    if (bit < 0) continue;
    TROVLET_CHECK(predicate.subject.index < row_of.size() && predicate.object.index < column_of.size(),
                  "relation names an element outside its arena");
    const size_t row = row_of[predicate.subject.index];
    const size_t column = column_of[predicate.object.index];
    bits[row * entities.size() + column] |= static_cast<uint8_t>(1u << bit);
  }

  CsvWriter writer;
  std::vector<std::string> cells;
  cells.emplace_back(corner);
  for (EntityKey entity : entities) cells.push_back(model.entities.get(entity).id);
  if (Status written = writer.write_record(cells); !written) return std::move(written).error();
  for (size_t row = 0; row < subjects.size(); ++row) {
    cells.clear();
    cells.push_back(arena_of<Subject>(model).get(subjects[row]).id);
    for (size_t column = 0; column < entities.size(); ++column)
      cells.push_back(crud_cell(bits[row * entities.size() + column]));
    if (Status written = writer.write_record(cells); !written) return std::move(written).error();
  }
  return writer.finish();
}

}  // namespace

Result<std::string> csv_actors(const Model& model) {
  CsvWriter writer;
  if (Status written = writer.write_record({"id", "label"}); !written) return std::move(written).error();
  for (ActorKey key : keys_by_id<NodeKind::Actor>(model)) {
    const ElementRecord& actor = model.actors.get(key);
    if (Status written = writer.write_record({actor.id, actor.label}); !written) return std::move(written).error();
  }
  return writer.finish();
}

Result<std::string> csv_entity_columns(const Model& model) {
  CsvWriter writer;
  Status header = writer.write_record({"entity_id", "entity_label", "column_name", "column_type", "is_pk", "is_unique",
                                       "is_indexed", "is_fk", "fk_target", "fk_optional", "fk_on_delete",
                                       "fk_on_update", "is_nullable", "default_val", "check_constraints",
                                       "is_soft_delete", "is_history", "is_tenant_scope", "derived_expr"});
  if (!header) return std::move(header).error();
  for (EntityKey key : keys_by_id<NodeKind::Entity>(model)) {
    const EntityRecord* entity = &model.entities.get(key);
    for (const ColumnDef& column : entity->columns) {
      const std::string checks = csv_list_cell(column.check_constraints);
      Status written = writer.write_record({
          entity->id,
          entity->label,
          column.name,
          column_type_name(column.column_type.kind),
          csv_bool_cell(column.is_pk),
          csv_bool_cell(column.is_unique),
          csv_bool_cell(column.is_indexed),
          csv_bool_cell(column.is_fk),
          optional_cell(column.fk_target),
          csv_bool_cell(column.fk_optional),
          optional_cell(column.fk_on_delete),
          optional_cell(column.fk_on_update),
          csv_bool_cell(column.is_nullable),
          optional_cell(column.default_val),
          checks,
          csv_bool_cell(column.is_soft_delete),
          csv_bool_cell(column.is_history),
          csv_bool_cell(column.is_tenant_scope),
          optional_cell(column.derived_expr),
      });
      if (!written) return std::move(written).error();
    }
  }
  return writer.finish();
}

Result<std::string> csv_usecase_crud_matrix(const Model& model) {
  return crud_matrix<NodeKind::UseCase>(model, "UseCase");
}

Result<std::string> csv_apis(const Model& model) {
  CsvWriter writer;
  Status header = writer.write_record({"id", "label", "method", "path", "idempotency", "mode", "auth_scheme"});
  if (!header) return std::move(header).error();
  for (ApiKey key : keys_by_id<NodeKind::Api>(model)) {
    const ApiRecord* api = &model.apis.get(key);
    Status written = writer.write_record({api->id, api->label, optional_cell(api->method), optional_cell(api->path),
                                          optional_cell(api->idempotency), optional_cell(api->mode),
                                          optional_cell(api->auth)});
    if (!written) return std::move(written).error();
  }
  return writer.finish();
}

Result<std::string> csv_api_crud_matrix(const Model& model) { return crud_matrix<NodeKind::Api>(model, "Api"); }

}  // namespace trovlet
