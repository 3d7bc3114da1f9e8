#include "core/check/comparison.h"
#include "emit/diagram/er_view.h"
#include "emit/mermaid/mermaid_diagrams.h"
#include "emit/mermaid/mermaid_text.h"
#include "emit/text_writer.h"
#include "support/ascii_case.h"

namespace trovlet {

namespace {

// The ER syntax reads "PK", "FK" and "UK", in any letter case, as key
// marks wherever a column name stands, and draws the name as markdown,
// with no way to escape it: such a column goes by its alias.
std::string column_name(std::string_view name) {
  const std::string lowered = ascii_lowered(name);
  if (lowered == "pk" || lowered == "fk" || lowered == "uk" || mermaid_reads_as_emphasis(name))
    return diagram_alias("column", name);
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
    // A name markdown would emphasise is drawn from its label, its codes
    // keeping it as written.
    if (mermaid_reads_as_emphasis(entity.name))
      out.format_line("{}[\"{}\"] {{", entity.name, mermaid_state_label(entity.name));
    else
      out.format_line("{} {{", entity.name);
    out.indent();
    // Columns stay in declaration order, keys included: type, then name.
    for (const ColumnDef& column : *entity.columns)
      out.format_line("{} {}{}", column_type_name(column.column_type.kind), column_name(column.name), key_suffix(column));
    out.dedent();
    out.line("}");
  }
  // Of several relations of an entity to itself Mermaid draws only the
  // last: they are drawn as one, at the first, named by their cardinalities.
  MermaidLoops loops;
  for (const ErRelation& relation : diagram.relations)
    if (relation.subject == relation.object) loops.add(relation.subject, std::string(edge_kind_label(relation.kind)));
  for (const ErRelation& relation : diagram.relations) {
    if (relation.subject != relation.object || loops.count(relation.subject) == 1) {
      out.format_line("{} {} {} : \"\"", relation.subject, er_crows_foot(relation.kind, relation.optional), relation.object);
    } else if (std::optional<std::string> kinds = loops.take(relation.subject, ", ")) {
      out.format_line("{} {} {} : \"{}\"", relation.subject, er_crows_foot(relation.kind, relation.optional), relation.object, *kinds);
    }
  }
  return out.take();
}

}  // namespace trovlet
