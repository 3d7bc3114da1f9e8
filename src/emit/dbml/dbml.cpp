#include "emit/dbml/dbml.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "core/query/order_by_id.h"
#include "core/check/comparison.h"
#include "emit/column_default.h"
#include "emit/distinct_ids.h"
#include "emit/enum_values.h"
#include "emit/fk_target.h"
#include "support/ascii_case.h"
#include "support/unique_names.h"

namespace trovlet {

namespace {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string_view trim_ascii_space(std::string_view text) {
  const char* kWhite = " \t\n\r\f\v";
  size_t start = text.find_first_not_of(kWhite);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kWhite) - start + 1);
}

std::string replace_all(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// A decimal text without exponent as DBML reads a number: no "+", no
// leading zeros but one, a digit before the point, no point without digits
// after it ("+007.50" is 7.50, "-.5" is -0.5, "5." is 5).
std::string plain_decimal(std::string_view text) {
  std::string out;
  if (text[0] == '+' || text[0] == '-') {
    if (text[0] == '-') out += '-';
    text.remove_prefix(1);
  }
  const size_t point = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point < text.size() ? text.substr(point + 1) : std::string_view();
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  out += whole.empty() ? "0" : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

// A control character that not every SQL reader takes inside a string:
// PostgreSQL holds no NUL in a text, and @dbml/core reads no carriage return
// in the Oracle SQL it makes. Tab and line feed are read everywhere.
bool is_unsafe_control(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f; }

bool has_unsafe_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), is_unsafe_control);
}

// Why a text default cannot go to SQL as it is: @dbml/core copies a string
// default between single quotes untouched, and every dialect must read it as
// the same text.
std::optional<std::string> unwritable_text_default(std::string_view text) {
  // MySQL, and PostgreSQL without standard strings, read a backslash as an
  // escape (a last one swallows the closing quote); the others as itself.
  if (text.find('\\') != std::string_view::npos)
    return "holds a backslash, read as an escape by MySQL and as itself by other SQL dialects";
  if (has_unsafe_control(text)) return "holds a control character not every SQL reader takes in a string";
  if (text.find('\'') != std::string_view::npos && text.find('`') != std::string_view::npos)
    return "holds both ' and `, a text DBML cannot hand on to SQL intact";
  return std::nullopt;
}

// Why dbml_default_value gives no value for a default of the type.
std::string unwritable_default_reason(const ColumnType& type, std::string_view text) {
  switch (type.kind) {
    case ColumnTypeKind::Int:
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal:
    case ColumnTypeKind::Bool: return fmt::format("is no {} value", column_type_name(type.kind));
    case ColumnTypeKind::Enum: return "is none of the column's enum values";
    case ColumnTypeKind::String:
    case ColumnTypeKind::DateTime:
    case ColumnTypeKind::Date: break;
  }
  return unwritable_text_default(text).value_or("");
}

// A note as dbml_note_text writes it, with what that changed.
struct NoteText {
  std::string text;
  bool doubled_backslash = false;
  bool encoded_control = false;
};

NoteText sql_safe_note(std::string_view text) {
  NoteText note;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CRLF line break is a line break, written as the line feed.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\\') {
      note.text += "\\\\";
      note.doubled_backslash = true;
    } else if (is_unsafe_control(c)) {
      note.text += fmt::format("<U+{:04X}>", static_cast<unsigned char>(c));
      note.encoded_control = true;
    } else {
      note.text += c;
    }
  }
  return note;
}

// What dbml_note_text changes in a note, for its warning; none when nothing.
std::optional<std::string> note_changes(std::string_view text) {
  const NoteText note = sql_safe_note(text);
  if (note.doubled_backslash && note.encoded_control)
    return "each backslash doubled and each control character as <U+XXXX>";
  if (note.doubled_backslash) return "each backslash doubled";
  if (note.encoded_control) return "each control character as <U+XXXX>";
  return std::nullopt;
}

using Entities = std::vector<EntityKey>;

const ColumnDef* first_key_column(const EntityRecord& entity) {
  const auto column = std::find_if(entity.columns.begin(), entity.columns.end(),
                                   [](const ColumnDef& candidate) { return candidate.is_pk; });
  return column == entity.columns.end() ? nullptr : &*column;
}

// The Enum key column a foreign-key column refers to, when the column holds
// exactly its values: the two must be of one type, or SQL refuses the key.
const ColumnDef* enum_key_target(const Model& model, const ColumnDef& column) {
  if (column.column_type.kind != ColumnTypeKind::Enum || !column.fk_target_entity) return nullptr;
  const ColumnDef* target = first_key_column(model.entities.get(*column.fk_target_entity));
  if (!target || target->column_type.kind != ColumnTypeKind::Enum) return nullptr;
  if (target->column_type.variants != column.column_type.variants) return nullptr;
  return target;
}

// The enum name of each Enum column: "{table}_{column}", made unique with
// "_2", "_3", ... where two columns would share one (table a_b, column c and
// table a, column b_c), since DBML rejects a repeated enum name. A foreign
// key to an Enum key takes the enum of that key (under the name its table
// goes by) and has none of its own.
class EnumNames {
 public:
  EnumNames(const Model& model, const Entities& entities, const DistinctIds& table_names) {
    UniqueNames taken;
    const auto claim = [&](EntityKey key, const ColumnDef& column) {
      names_.emplace(&column,
                     quote_dbml_ident(taken.claim(std::string(table_names.name_of(key)) + "_" + column.name)));
    };
    struct Key {
      EntityKey owner;
      const ColumnDef* column;
      const ColumnDef* target;
    };
    std::vector<Key> keys;
    for (EntityKey key : entities) {
      for (const ColumnDef& column : model.entities.get(key).columns) {
        if (column.column_type.kind != ColumnTypeKind::Enum) continue;
        if (const ColumnDef* target = enum_key_target(model, column))
          keys.push_back({key, &column, target});
        else
          claim(key, column);
      }
    }
    for (const Key& key : keys) {
      // A key's target has a column, so it is a table with its enum named;
      // were it not, the key would keep an enum of its own.
      const auto name = names_.find(key.target);
      if (name == names_.end()) {
        claim(key.owner, *key.column);
        continue;
      }
      names_.emplace(key.column, name->second);
      borrowed_.insert(key.column);
    }
  }
  const std::string& of(const ColumnDef& column) const { return names_.at(&column); }
  // Whether the column writes an Enum block of its own.
  bool owns(const ColumnDef& column) const { return !borrowed_.contains(&column); }

 private:
  std::unordered_map<const ColumnDef*, std::string> names_;
  std::unordered_set<const ColumnDef*> borrowed_;
};

std::string type_word(const EnumNames& enum_names, const ColumnDef& column) {
  switch (column.column_type.kind) {
    case ColumnTypeKind::Int: return "int";
    case ColumnTypeKind::String: return "varchar";
    case ColumnTypeKind::Money: return "decimal";
    case ColumnTypeKind::DateTime: return "datetime";
    case ColumnTypeKind::Date: return "date";
    case ColumnTypeKind::Bool: return "boolean";
    case ColumnTypeKind::Decimal: return "decimal";
    case ColumnTypeKind::Enum: return enum_names.of(column);
  }
  return "varchar";
}


// The Enum blocks, one per Enum column, blank-line separated.
std::string enum_section(const Model& model, const Entities& entities, const EnumNames& enum_names) {
  std::vector<std::string> blocks;
  for (EntityKey key : entities) {
    const EntityRecord* entity = &model.entities.get(key);
    for (const ColumnDef& column : entity->columns) {
      if (column.column_type.kind != ColumnTypeKind::Enum || !enum_names.owns(column)) continue;
      std::string block = fmt::format("Enum {} {{\n", enum_names.of(column));
      for (std::string_view value : distinct_enum_values(column)) block += fmt::format("  {}\n", quote_dbml_ident(value));
      block += "}";
      blocks.push_back(std::move(block));
    }
  }
  if (blocks.empty()) return {};
  return join(blocks, "\n\n") + "\n\n";
}

// The column's note as the model gives it; empty for none.
std::string column_note(const ColumnDef& column) {
  std::vector<std::string> notes;
  if (column.label) notes.push_back(*column.label);
  for (const std::string& check : column.check_constraints) notes.push_back("check: " + check);
  if (column.is_soft_delete) notes.emplace_back("soft delete marker");
  if (column.is_history) notes.emplace_back("history/versioning marker");
  if (column.is_tenant_scope) notes.emplace_back("tenant scope discriminator");
  if (column.derived_expr) notes.push_back("derived: " + *column.derived_expr);
  // A default the column cannot carry is kept where a reader sees it.
  if (column.default_val && !dbml_default_value(column.column_type, *column.default_val))
    notes.push_back("default: " + *column.default_val);
  return join(notes, "; ");
}

// The table's note as the model gives it: the label, and the description
// after ": "; none when that is blank.
std::optional<std::string> table_note(const EntityRecord& entity) {
  std::string note = entity.label;
  if (entity.description) {
    std::string_view description = trim_ascii_space(*entity.description);
    if (!description.empty()) note += fmt::format(": {}", description);
  }
  if (trim_ascii_space(note).empty()) return std::nullopt;
  return note;
}

std::vector<std::string> column_settings(const EntityRecord& entity, const ColumnDef& column) {
  std::vector<std::string> settings;
  // A composite key is written as an index line instead.
  if (column.is_pk && entity.primary_key.size() < 2) settings.emplace_back("pk");
  if (column.is_unique) settings.emplace_back("unique");
  if (!column.is_nullable) settings.emplace_back("not null");
  if (column.default_val)
    if (std::optional<std::string> value = dbml_default_value(column.column_type, *column.default_val))
      settings.push_back("default: " + *value);
  if (std::string note = column_note(column); !note.empty())
    settings.push_back("note: " + dbml_string_literal(dbml_note_text(note)));
  return settings;
}

// The sorted, distinct index lines of a table.
std::vector<std::string> index_lines(const EntityRecord& entity) {
  std::vector<std::string> lines;
  if (entity.primary_key.size() >= 2) lines.push_back(dbml_index_line(entity.primary_key, "pk"));
  for (const std::vector<std::string>& index : entity.indexes) lines.push_back(dbml_index_line(index, std::nullopt));
  for (const std::vector<std::string>& unique : entity.unique_constraints) {
    // A single column marked unique already says so on its own line.
    if (unique.size() == 1) {
      const ColumnDef* column = find_column(entity, unique[0]);
      if (column && column->is_unique) continue;
    }
    lines.push_back(dbml_index_line(unique, "unique"));
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

std::string table_block(const EntityRecord& entity, std::string_view name, const EnumNames& enum_names) {
  std::string settings;
  if (std::optional<std::string> note = table_note(entity)) settings = "note: " + dbml_string_literal(dbml_note_text(*note));

  std::string block = fmt::format("Table {} [{}] {{\n", quote_dbml_ident(name), settings);
  for (const ColumnDef& column : entity.columns) {
    std::vector<std::string> column_settings_list = column_settings(entity, column);
    std::string suffix = column_settings_list.empty() ? "" : " [" + join(column_settings_list, ", ") + "]";
    block += fmt::format("  {} {}{}\n", quote_dbml_ident(column.name), type_word(enum_names, column), suffix);
  }
  std::vector<std::string> indexes = index_lines(entity);
  if (!indexes.empty()) {
    block += "\n  indexes {\n";
    for (const std::string& line : indexes) block += fmt::format("    {}\n", line);
    block += "  }\n";
  }
  block += "}\n";
  return block;
}

std::vector<std::string> ref_lines(const Model& model, const Entities& entities, const DistinctIds& table_names) {
  std::vector<std::string> lines;
  for (EntityKey key : entities) {
    const EntityRecord* entity = &model.entities.get(key);
    for (const ColumnDef& column : entity->columns) {
      // The entity the model resolved the key to, not the first of its id:
      // other modules' entities may share that id.
      if (!column.fk_target_entity) continue;
      const ColumnDef* target_key = first_key_column(model.entities.get(*column.fk_target_entity));
      if (!target_key) continue;
      std::vector<std::string> actions;
      if (column.fk_on_delete) actions.push_back("delete: " + replace_all(*column.fk_on_delete, '_', ' '));
      if (column.fk_on_update) actions.push_back("update: " + replace_all(*column.fk_on_update, '_', ' '));
      std::string suffix = actions.empty() ? "" : " [" + join(actions, ", ") + "]";
      const std::optional<std::string> target_name =
          fk_target_name(column, [&](EntityKey target) { return table_names.name_of(target); });
      lines.push_back(fmt::format("Ref: {}.{} > {}.{}{}", quote_dbml_ident(table_names.name_of(key)),
                                  quote_dbml_ident(column.name), quote_dbml_ident(*target_name),
                                  quote_dbml_ident(target_key->name), suffix));
    }
  }
  return lines;
}

}  // namespace

std::optional<std::string> dbml_default_value(const ColumnType& column_type, std::string_view text) {
  const ColumnTypeKind type = column_type.kind;
  switch (type) {
    case ColumnTypeKind::Int:
    case ColumnTypeKind::Money:
    case ColumnTypeKind::Decimal: {
      const bool whole_only = type == ColumnTypeKind::Int;
      if (is_decimal_text(text, /*allow_exponent=*/false) && !(whole_only && text.find('.') != std::string_view::npos)) {
        std::string number = plain_decimal(text);
        // DBML tools read a number as a double: past 15 digits a string
        // keeps it exact, and SQL reads that as the number all the same.
        if (std::count_if(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) <= 15)
          return number;
        return dbml_string_literal(number);
      }
      if (!whole_only && is_decimal_text(text)) return dbml_string_literal(text);
      return std::nullopt;
    }
    case ColumnTypeKind::Bool:
      if (text == "true" || text == "false") return std::string(text);
      return std::nullopt;
    case ColumnTypeKind::DateTime:
      if (text == "now") return "`CURRENT_TIMESTAMP`";
      break;
    case ColumnTypeKind::Date:
      if (text == "now") return "`CURRENT_DATE`";
      break;
    case ColumnTypeKind::Enum:
      if (std::find(column_type.variants.begin(), column_type.variants.end(), text) == column_type.variants.end())
        return std::nullopt;
      break;
    case ColumnTypeKind::String: break;
  }
  if (unwritable_text_default(text)) return std::nullopt;
  // DBML's SQL export copies a string default between single quotes as it
  // is, so a text holding one goes as the SQL string literal instead, in an
  // expression, which cannot hold a backquote.
  if (text.find('\'') != std::string_view::npos) {
    std::string literal = "`'";
    for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'`";
  }
  return dbml_string_literal(text);
}

std::string quote_dbml_ident(std::string_view text) {
  const bool bare = !text.empty() && (is_ascii_letter(text[0]) || text[0] == '_') &&
                    std::all_of(text.begin(), text.end(),
                                [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
  if (bare) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::vector<std::string> quote_dbml_idents(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back(quote_dbml_ident(text));
  return out;
}

std::string dbml_string_literal(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\') escaped += '\\';
    if (c == '\'') escaped += '\\';
    escaped += c;
  }
  // A single-quoted DBML string cannot hold a line break.
  const char* quotes = text.find('\n') == std::string_view::npos ? "'" : "'''";
  return quotes + escaped + quotes;
}

std::string dbml_note_text(std::string_view text) { return sql_safe_note(text).text; }

std::string dbml_index_line(const std::vector<std::string>& columns, std::optional<std::string_view> setting) {
  std::string line = "(" + join(quote_dbml_idents(columns), ", ") + ")";
  if (setting) line += fmt::format(" [{}]", *setting);
  return line;
}

ExportedText export_dbml(const Model& model) {
  ExportedText result;
  // The entities that become tables. DBML has no column-less table, so
  // those entities are left out and named.
  Entities entities;
  for (EntityKey key : keys_by_id<NodeKind::Entity>(model)) {
    const EntityRecord& entity = model.entities.get(key);
    if (entity.columns.empty()) {
      result.warnings.push_back(fmt::format(
          "dbml export: entity '{}' has no columns and is left out (a DBML table needs at least one column)",
          entity.id));
      continue;
    }
    entities.push_back(key);
    warn_repeated_enum_values("dbml export", "entity", entity.id, entity.columns, result.warnings);
    const auto warn_note = [&](std::string_view owner, std::string_view note) {
      if (std::optional<std::string> changes = note_changes(note))
        result.warnings.push_back(fmt::format(
            "dbml export: entity '{}'{}: its note is written with {}, so that every SQL dialect reads it as text",
            entity.id, owner, *changes));
    };
    if (std::optional<std::string> note = table_note(entity)) warn_note("", *note);
    for (const ColumnDef& column : entity.columns) {
      const std::optional<std::string>& text = column.default_val;
      if (text && !dbml_default_value(column.column_type, *text))
        result.warnings.push_back(fmt::format(
            "dbml export: entity '{}' column '{}' has the default '{}', which {}; it is written in the column's note "
            "only",
            entity.id, column.name, *text, unwritable_default_reason(column.column_type, *text)));
      warn_note(fmt::format(" column '{}'", column.name), column_note(column));
    }
  }
  // DBML has no two tables of one name: a later table of a shared id gets
  // a distinct one.
  const DistinctIds table_names(model, entities);
  for (std::string& warning : table_names.warnings("dbml export", [](std::string_view name) {
         return fmt::format("{} (DBML table names are unique)", quote_dbml_ident(name));
       }))
    result.warnings.push_back(std::move(warning));
  const EnumNames enum_names(model, entities, table_names);
  std::string& out = result.text;
  out = enum_section(model, entities, enum_names);
  bool first_table = true;
  for (EntityKey key : entities) {
    if (!first_table) out += '\n';
    first_table = false;
    out += table_block(model.entities.get(key), table_names.name_of(key), enum_names);
  }
  std::vector<std::string> refs = ref_lines(model, entities, table_names);
  if (!refs.empty()) {
    if (!out.empty()) out += '\n';
    out += join(refs, "\n") + "\n";
  }
  return result;
}

}  // namespace trovlet
