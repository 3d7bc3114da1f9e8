#include <cctype>

#include "core/check/comparison.h"
#include "emit/diagram/er_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"

namespace trovlet {

namespace {

// The ER syntax reads "PK", "FK" and "UK", in any letter case, as key
// marks wherever a column name stands: such a column goes by its alias.
std::string column_name(std::string_view name) {
  auto is_key_mark = [&](std::string_view mark) {
    return name.size() == 2 && std::tolower(static_cast<unsigned char>(name[0])) == mark[0] &&
           std::tolower(static_cast<unsigned char>(name[1])) == mark[1];
  };
  if (is_key_mark("pk") || is_key_mark("fk") || is_key_mark("uk")) return diagram_alias("column", name);
  return std::string(name);
}

// A key that is also a foreign key shows only as a key.
std::string_view key_suffix(const ColumnDef& column) {
  if (column.is_pk) return " PK";
  if (column.is_fk) return " FK";
  return "";
}

}  // namespace

std::string mermaid_er(const Model& model, const EmitOptions& options) {
  const ErDiagram diagram = select_er_diagram(model, options, mermaid_keywords(MermaidSyntax::ErDiagram));
  TextWriter out;
  out.line("erDiagram");
  out.indent();
  for (const ErEntity& entity : diagram.entities) {
    out.format_line("{} {{", entity.name);
    out.indent();
    // Columns stay in declaration order, keys included: type, then name.
    for (const ColumnDef& column : *entity.columns)
      out.format_line("{} {}{}", column_type_name(column.column_type.kind), column_name(column.name), key_suffix(column));
    out.dedent();
    out.line("}");
  }
  for (const ErRelation& relation : diagram.relations)
    out.format_line("{} {} {} : \"\"", relation.subject, er_crows_foot(relation.kind), relation.object);
  return out.take();
}

}  // namespace trovlet
