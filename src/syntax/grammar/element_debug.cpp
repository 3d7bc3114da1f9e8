/*
 * Turns an element declaration into one line of text: kind word, name, quoted label, the clause
 * fields that are set, then the columns in braces. element_debug walks the clause table with a
 * FieldPrinter and hands the columns to column_debug, which relies on column_type_debug and
 * annotation_debug. Quotes inside a text are copied without escaping.
 */
#include "syntax/grammar/element_debug.h"

#include <fmt/format.h>

#include <string_view>

#include "syntax/grammar/annotation_grammar.h"
#include "syntax/grammar/clause_key.h"
#include "syntax/grammar/column_grammar.h"

namespace trovlet {

namespace {

std::string quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

// Adds `name=value` for a field that is set; synonyms share a member, so a
// member named twice in a row is printed once.
class FieldPrinter {
 public:
  void add(std::string_view name, std::optional<std::string_view> value) {
    if (fresh(name) && value) out_ += fmt::format(" {}={}", name, quoted(*value));
  }
  void add(std::string_view name, const TextList& values) {
    if (!fresh(name) || values.empty()) return;
    std::vector<std::string> texts;
    for (std::string_view value : values) texts.push_back(quoted(value));
    out_ += fmt::format(" {}=[{}]", name, fmt::join(texts, ", "));
  }
  void add(std::string_view name, const std::optional<bool>& value) {
    if (fresh(name) && value) out_ += fmt::format(" {}={}", name, *value);
  }
  std::string take() { return std::move(out_); }

 private:
  // Compares with the previous call only, and remembers the name even when its value is unset, so
  // table entries that share a member have to be adjacent.
  bool fresh(std::string_view name) {
    bool is_fresh = name != last_;
    last_ = name;
    return is_fresh;
  }
  std::string out_;
  std::string_view last_;
};

}  // namespace

std::string column_type_debug(const ColumnType& type) {
  std::string_view name = token_kind_text(column_type_token(type.kind));
  if (type.kind != ColumnTypeKind::Enum) return std::string(name);
  return fmt::format("{}({})", name, fmt::join(type.variants, ", "));
}

std::string annotation_debug(const Annotation& annotation) {
  std::string_view word = token_kind_text(annotation_token(annotation.kind));
  switch (annotation.kind) {
    case AnnotationKind::PkColumns:
    case AnnotationKind::UniqueColumns:
    case AnnotationKind::IndexColumns: return fmt::format("{}({})", word, fmt::join(annotation.columns, ", "));
    case AnnotationKind::Check:
    case AnnotationKind::Default:
    case AnnotationKind::Label:
    case AnnotationKind::Derived: return fmt::format("{}({})", word, quoted(annotation.text));
    default: return std::string(word);
  }
}

std::string column_debug(const ColumnDecl& column) {
  std::string out = fmt::format("{}: {}", column.name, column_type_debug(column.column_type));
  for (const Annotation& annotation : column.annotations) out += " " + annotation_debug(annotation);
  return out;
}

std::string element_debug(const ElementDecl& decl) {
  FieldPrinter fields;
// Expands once per CLAUSE entry of clause_key.def: clause_holder picks the record for the section,
// and the spelling of the member, such as `requirement.source`, becomes the printed name. Fields
// therefore come out in table order, not in the order of the source text.
#define CLAUSE(key, section, keyword, form, member) \
  fields.add(#member, clause_holder<ClauseSection::section>(decl).member);
#include "syntax/grammar/clause_key.def"
  std::string out = fmt::format("{} {} {}{}", node_kind_word(decl.kind), decl.name, quoted(decl.label), fields.take());
  // An empty block `{}` and no block at all print the same.
  if (decl.columns.empty()) return out;
  std::vector<std::string> columns;
  for (const ColumnDecl& column : decl.columns) columns.push_back(column_debug(column));
  return fmt::format("{} {{ {} }}", out, fmt::join(columns, "; "));
}

}  // namespace trovlet
