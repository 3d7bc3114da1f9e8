/*
 * Prints the selected entities as blocks of columns, then the relations between them as crow's
 * foot lines. A relation names its ends by the same names the blocks declare after "as", so the
 * selection settles those names before anything is printed.
 */
#include <fmt/format.h>

#include "core/check/comparison.h"
#include "emit/diagram/er_view.h"
#include "emit/plantuml/plantuml_diagrams.h"
#include "emit/plantuml/plantuml_text.h"

namespace trovlet {

std::string plantuml_er(const Model& model, const EmitOptions& options) {
  // The class syntax's words are passed because a relation line starts with its subject's name: an
  // entity called "remove" would otherwise turn that line into a command.
  const ErDiagram diagram = select_er_diagram(model, options, plantuml_command_words(PlantUmlSyntax::Class));
  TextWriter out;
  plantuml_begin(out, true);
  out.blank();
  for (const ErEntity& entity : diagram.entities) {
    out.line(fmt::format("entity \"{}\" as {} {{",
                         plantuml_entity_title_text(icon_label(NodeKind::Entity, entity.label)), entity.name));
    out.indent();
    // Keys first, above the separator; a key that is also a foreign key
    // shows only as a key.
    const std::vector<const ColumnDef*> keys = collect_pk_columns(*entity.columns);
    for (const ColumnDef* key : keys)
      out.line(fmt::format("*{} : {} <<PK>>", key->name, column_type_name(key->column_type.kind)));
    // An entity without keys gets no separator, and its columns start right below the title.
    if (!keys.empty()) out.line("--");
    for (const ColumnDef& column : *entity.columns) {
      // Already printed above the separator; without this a key would appear twice.
      if (column.is_pk) continue;
      out.line(fmt::format("{} : {}{}", column.name, column_type_name(column.column_type.kind),
                           column.is_fk ? " <<FK>>" : ""));
    }
    out.dedent();
    out.line("}");
  }
  out.blank();
  for (const ErRelation& relation : diagram.relations)
    out.line(fmt::format("{} {} {} : \"\"", relation.subject, er_crows_foot(relation.kind, relation.optional), relation.object));
  // An ER text without entities is "Empty description" to PlantUML.
  plantuml_end(out, diagram.entities.empty() && diagram.relations.empty());
  return out.take();
}

}  // namespace trovlet
