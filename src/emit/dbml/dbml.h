#pragma once
// The DBML schema of the model's entities: an Enum block per Enum column, a
// Table block per entity that has columns, a Ref line per foreign key whose
// target resolves. DBML has no column-less table, so an entity without
// columns is left out and named in the returned warnings; nor two tables of
// one name, so a later entity of an id another module shares goes by
// "{id}_2", "{id}_3", ..., and a foreign key names the table of the entity
// it refers to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/exported_text.h"

namespace trovlet {

// The warnings name each entity left out (no columns) or renamed (a shared
// id) and each enum value written once though declared twice.
ExportedText export_dbml(const Model& model);

// A bare identifier when it is a letter or "_" followed by letters, digits
// and "_"; otherwise double-quoted with inner quotes as \".
std::string quote_dbml_ident(std::string_view text);
std::vector<std::string> quote_dbml_idents(const std::vector<std::string>& texts);

// A single-quoted string ('...', backslashes doubled, quotes as \'); a text
// holding a line feed becomes a triple-quoted string ('''...''').
std::string dbml_string_literal(std::string_view text);

// A note's text as every SQL dialect @dbml/core exports reads it as text,
// since the export copies a note into SQL with only its quotes doubled: each
// backslash doubled (MySQL, and PostgreSQL without standard strings, read
// the pair as one backslash, the others as two, but none as an escape), a
// CRLF line break as a line feed, and each other control character but tab
// and line feed as "<U+XXXX>" (PostgreSQL holds no NUL in a text).
std::string dbml_note_text(std::string_view text);

// The value of a column's default setting: for an Int a whole number, for a
// Money or Decimal a decimal number (a string where DBML tools, reading it as
// a double, would change it: past 15 digits, or with an exponent); true or
// false for a Bool; the current time or date as an expression for a DateTime
// or Date default "now"; every other text as a DBML string, or, where it
// holds a single quote (which DBML's SQL export copies unquoted), as the
// quoted SQL literal in an expression. None for a default the column's type
// cannot hold (an Int "none", a Bool "yes", an Enum value it lacks), and
// for a text no DBML default carries into every SQL dialect as that text:
// one holding a backslash, a control character other than tab and line
// feed, or both a single quote and a backquote.
std::optional<std::string> dbml_default_value(const ColumnType& type, std::string_view text);

// "(a, b)" or "(a, b) [word]".
std::string dbml_index_line(const std::vector<std::string>& columns, std::optional<std::string_view> setting);

}  // namespace trovlet
