#pragma once
// Registration: one element declaration becomes one element of the model,
// with its name-index entry and its span. Clauses written on a kind that
// does not take them are reported and ignored.

#include <cstdint>
#include <string_view>

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet {

// Where an element is declared: its file, and the ids of its own id and of
// the file's module (kNoNameId for none) in the model's name table.
struct DeclaredName {
  uint32_t file = 0;
  uint32_t name = kNoNameId;
  uint32_t module = kNoNameId;
};

// Adds the element to its arena, the name index and the span table. The
// caller guarantees no earlier declaration had the same kind, id and module.
void register_declaration(Model& model, const ElementDecl& declaration, const DeclaredName& at,
                          Diagnostics& diagnostics);
// The same for a declaration freed right after: the texts it owns move into
// the record rather than being copied, and it is left to be freed only.
void register_declaration_taking(Model& model, ElementDecl& declaration, const DeclaredName& at,
                                 Diagnostics& diagnostics);

ColumnDef to_column_def(const ColumnDecl& column);

// Reports every repeat of a column name after its first occurrence.
void check_duplicate_columns(const ElementDecl& declaration, std::string_view kind_word, uint32_t file,
                             Diagnostics& diagnostics);

}  // namespace trovlet
