#pragma once
// The DBML schema of the model's entities: an Enum block per Enum column, a
// Table block per entity that has columns, a Ref line per foreign key whose
// target resolves. DBML has no column-less table and no two tables of one
// name, so an entity without columns, or one whose id an earlier entity of
// another module already took, is left out and named in the returned warnings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

struct DbmlExport {
  std::string text;
  // One text per entity left out: no columns, or an id already written.
  std::vector<std::string> warnings;
};

DbmlExport export_dbml(const Model& model);

// A bare identifier when it is a letter or "_" followed by letters, digits
// and "_"; otherwise double-quoted with inner quotes as \".
std::string quote_dbml_ident(std::string_view text);
std::vector<std::string> quote_dbml_idents(const std::vector<std::string>& texts);

// A single-quoted string ('...', backslashes doubled, quotes as \'); a text
// holding a line feed becomes a triple-quoted string ('''...''').
std::string dbml_string_literal(std::string_view text);

// "(a, b)" or "(a, b) [word]".
std::string dbml_index_line(const std::vector<std::string>& columns, std::optional<std::string_view> setting);

}  // namespace trovlet
