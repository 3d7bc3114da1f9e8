// The five tables read straight off the model.

#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/check/comparison.h"
#include "core/query/order_by_id.h"
#include "emit/csv_tables/csv_tables.h"
#include "emit/csv_tables/shared_tables.h"
#include "emit/distinct_ids.h"
#include "support/check.h"
#include "support/csv_writer.h"

namespace trovlet {

namespace {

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
// letters of the data relations from that subject to that entity. A reader
// keys the columns by header cell and the rows by subject, so an id that two
// modules share is told apart there, and the warnings say how.
template <NodeKind Subject>
Result<ExportedText> crud_matrix(const Model& model, std::string_view corner) {
  const auto subjects = keys_by_id<Subject>(model);
  const auto entities = keys_by_id<NodeKind::Entity>(model);
  const DistinctIds subject_names(model, subjects);
  const DistinctIds entity_names(model, entities);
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
  for (EntityKey entity : entities) cells.emplace_back(entity_names.name_of(entity));
  if (Status written = writer.write_record(cells); !written) return std::move(written).error();
  for (size_t row = 0; row < subjects.size(); ++row) {
    cells.clear();
    cells.emplace_back(subject_names.name_of(subjects[row]));
    for (size_t column = 0; column < entities.size(); ++column)
      cells.push_back(crud_cell(bits[row * entities.size() + column]));
    if (Status written = writer.write_record(cells); !written) return std::move(written).error();
  }
  Result<std::string> text = writer.finish();
  if (!text) return std::move(text).error();
  ExportedText matrix{std::move(*text), {}};
  for (const auto& [names, what] : {std::pair{&entity_names, "column"}, std::pair{&subject_names, "row"}}) {
    for (std::string& warning : names->warnings("csv", [what = what](std::string_view name) {
           return fmt::format("{} '{}' (a matrix names each {} once)", what, name, what);
         }))
      matrix.warnings.push_back(std::move(warning));
  }
  return matrix;
}

}  // namespace

Result<ExportedText> csv_actors(const Model& model) {
  static constexpr std::string_view kHeaders[] = {"id", "label"};
  ElementNames names(model, IdNaming::Distinct);
  return csv_named_text(csv_table_text({kHeaders, id_label_rows<NodeKind::Actor>(model, names)}), names);
}

Result<ExportedText> csv_entity_columns(const Model& model) {
  ElementNames names(model, IdNaming::Distinct);
  return csv_named_text(csv_table_text(entity_column_table(model, names)), names);
}

Result<ExportedText> csv_usecase_crud_matrix(const Model& model) {
  return crud_matrix<NodeKind::UseCase>(model, "UseCase");
}

Result<ExportedText> csv_apis(const Model& model) {
  static constexpr std::string_view kHeaders[] = {"id", "label", "method", "path", "idempotency", "mode", "auth_scheme"};
  ElementNames names(model, IdNaming::Distinct);
  return csv_named_text(csv_table_text({kHeaders, api_rows(model, names)}), names);
}

Result<ExportedText> csv_api_crud_matrix(const Model& model) { return crud_matrix<NodeKind::Api>(model, "Api"); }

}  // namespace trovlet
