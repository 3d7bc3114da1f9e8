#include "syntax/format/format_element.h"

#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "syntax/format/quoting.h"
#include "syntax/grammar/annotation_grammar.h"
#include "syntax/grammar/clause_key.h"
#include "syntax/grammar/column_grammar.h"

namespace trovlet {

namespace {

enum class ValueStyle : uint8_t {
  Quoted,       // always in double quotes
  Word,         // bare when it reads back as itself
  Bool,         // true or false
  FieldSource,  // a word, under a key the field group alone reads when quoted
};

// Collects the clause lines in the order they are added.
class ClauseLines {
 public:
  void add(ClauseSection section, std::string_view key, std::optional<std::string_view> value, ValueStyle style) {
    if (value) add_line(section, key, *value, style);
  }
  void add(ClauseSection section, std::string_view key, const TextList& values, ValueStyle style) {
    for (std::string_view value : values) add_line(section, key, value, style);
  }
  void add(ClauseSection section, std::string_view key, const std::optional<bool>& value, ValueStyle) {
    if (value) push(section, key, *value ? "true" : "false");
  }

  std::vector<std::string>& lines() { return lines_; }

 private:
  void add_line(ClauseSection section, std::string_view key, std::string_view value, ValueStyle style) {
    switch (style) {
      case ValueStyle::Quoted: push(section, key, quote_string(value)); return;
      case ValueStyle::Word: push(section, key, format_word(value)); return;
      case ValueStyle::Bool: return;
      case ValueStyle::FieldSource:
        // With nothing printed after the requirement clauses, the requirement
        // group would read `source "..."` as a requirement source; `input`
        // fills the same field and belongs to the field group alone.
        if (!word_stands_bare(value, WordSlot::ClauseValue) && !past_requirement_) key = "input";
        push(section, key, format_word(value));
        return;
    }
  }

  void push(ClauseSection section, std::string_view key, std::string_view value) {
    if (section > ClauseSection::Requirement) past_requirement_ = true;
    lines_.push_back(fmt::format("  {} {}", key, value));
  }

  std::vector<std::string> lines_;
  bool past_requirement_ = false;
};

template <class Names>
std::string format_column_names(std::string_view word, const Names& names) {
  return fmt::format("{}({})", word, fmt::join(names, ", "));
}

}  // namespace

std::string format_column_type(const ColumnType& type) {
  std::string_view name = token_kind_text(column_type_token(type.kind));
  if (type.kind != ColumnTypeKind::Enum) return std::string(name);
  return format_column_names(name, type.variants);
}

std::string format_annotation(const Annotation& annotation) {
  std::string_view word = token_kind_text(annotation_token(annotation.kind));
  switch (annotation.kind) {
    case AnnotationKind::PkColumns:
    case AnnotationKind::UniqueColumns:
    case AnnotationKind::IndexColumns: return format_column_names(word, annotation.columns);
    case AnnotationKind::Check:
    case AnnotationKind::Label:
    case AnnotationKind::Derived: return fmt::format("{}({})", word, quote_string(annotation.text));
    case AnnotationKind::Default:
      return fmt::format("{}({})", word, format_word(annotation.text, WordSlot::DefaultValue));
    case AnnotationKind::Pk:
    case AnnotationKind::Unique:
    case AnnotationKind::Index:
    case AnnotationKind::Null:
    case AnnotationKind::SoftDelete:
    case AnnotationKind::History:
    case AnnotationKind::Tenant: return std::string(word);
  }
  return {};
}

std::string format_column(const ColumnDecl& column) {
  std::string out = fmt::format("{}: {}", column.name, format_column_type(column.column_type));
  for (const Annotation& annotation : column.annotations) out += " " + format_annotation(annotation);
  return out;
}

std::string format_element_decl(const ElementDecl& decl) {
  std::string out = fmt::format("{} {} {}", node_kind_word(decl.kind), decl.name, quote_string(decl.label));
  ClauseLines clauses;
#define CLAUSE_LINE(section, key, member, style) \
  clauses.add(ClauseSection::section, key, clause_holder<ClauseSection::section>(decl).member, ValueStyle::style);
#include "syntax/format/clause_lines.def"
  for (const std::string& line : clauses.lines()) out += "\n" + line;
  if (decl.columns.empty()) return out;
  // The grammar reads clause lines only before the brace: with clause lines
  // the brace stands on a line of its own after them.
  out += clauses.lines().empty() ? " {" : "\n{";
  for (const ColumnDecl& column : decl.columns) out += "\n  " + format_column(column);
  out += "\n}";
  return out;
}

}  // namespace trovlet
