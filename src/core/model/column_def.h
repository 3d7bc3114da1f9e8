#pragma once
// ColumnDef: one entity column or DTO field as the model keeps it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/keys.h"
#include "support/text_positions.h"
#include "syntax/ast/element.h"

namespace trovlet {

struct ColumnDef {
  std::string name;
  ColumnType column_type;
  bool is_pk = false;
  bool is_unique = false;
  bool is_indexed = false;
  bool is_nullable = false;
  std::optional<std::string> default_val;
  std::optional<std::string> label;
  // The foreign-key fields are set only on columns the foreign-key pass adds.
  bool is_fk = false;
  std::optional<std::string> fk_target;
  // The entity `fk_target` names: its id alone may be shared by entities
  // of other modules.
  std::optional<EntityKey> fk_target_entity;
  bool fk_optional = false;
  std::optional<std::string> fk_on_delete;
  std::optional<std::string> fk_on_update;
  std::vector<std::string> check_constraints;
  bool is_soft_delete = false;
  bool is_history = false;
  bool is_tenant_scope = false;
  std::optional<std::string> derived_expr;
  // Each variant's first position, by exact text and ignoring ASCII case;
  // made by index_variants for an Enum of more variants than a short scan
  // reads, so that a lookup costs the same however many variants there are.
  // Immutable once made: copies of the column share it.
  struct VariantPositions {
    size_t count = 0;  // the variants indexed
    TextPositions exact{TextPositions::Match::Exact};
    TextPositions ignoring_case{TextPositions::Match::IgnoringAsciiCase};
  };
  std::shared_ptr<const VariantPositions> variant_positions;
};

// Indexes the variants of an Enum column that has many; call once its
// variants are final. Other columns are left as they are.
void index_variants(ColumnDef& column);

// The position of the first variant of an Enum column equal to `text`;
// none when none is, or the column is no Enum.
std::optional<size_t> variant_position(const ColumnDef& column, std::string_view text);
// As variant_position, the variants and `text` compared ignoring ASCII case.
std::optional<size_t> variant_position_ignoring_case(const ColumnDef& column, std::string_view text);

}  // namespace trovlet
