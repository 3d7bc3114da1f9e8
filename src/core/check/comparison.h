#pragma once
// Comparison typing: `left op right` over one entity's columns becomes a
// ComparisonProposition, or one error at the comparison. Also the column
// facts and texts that effect values and qualified atoms share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/diagnostics/diagnostic.h"
#include "core/model/column_def.h"
#include "core/model/element_records.h"
#include "core/model/statement_records.h"

namespace trovlet {

// Which comparisons make sense on a column type.
enum class TypeCategory : uint8_t {
  Numeric,   // Int, Money, Decimal
  Equality,  // String, Bool, Enum
  Temporal,  // Date, DateTime
};

TypeCategory type_category(const ColumnType& type);

// The bare type name; an enumeration as Enum(["pending", "paid"]).
std::string column_type_text(const ColumnType& type);
// "Int", ..., "Enum", whatever the variants.
std::string_view column_type_name(ColumnTypeKind kind);

// An optional single "+" or "-", then one or more ASCII digits, within the
// signed 64-bit range; none for any other text.
std::optional<int64_t> parse_integer_text(std::string_view text);

bool is_order_operator(CmpOp op);

// The rules every comparison typing shares, each giving the error to report:
// an order operator on an unordered (equality) column;
std::optional<DiagnosticKind> check_order_operator(const ColumnDef& left, CmpOp op);
// an integer literal or `now` (the only operands accepted) on the right;
std::variant<ComparisonRhs, DiagnosticKind> type_constant_rhs(const ColumnDef& left, const Operand& rhs);
// a right column of another category than the left one.
std::optional<DiagnosticKind> check_column_pair(const ColumnDef& left, const ColumnDef& right);

// Types one comparison over the columns of `entity`; none after exactly one
// error anchored at the comparison.
std::optional<ComparisonProposition> check_comparison(const EntityRecord& entity, const Compare& comparison,
                                                      uint32_t file, Diagnostics& diagnostics);

// "stock < selling": column, operator and right side with blanks.
std::string comparison_text(const ComparisonProposition& proposition);
// "stock<selling": the same without blanks; the name of comparison axes.
std::string comparison_key_text(const ComparisonProposition& proposition);
// A column's name, an integer in decimal ("-" when negative), or "now".
std::string comparison_rhs_text(const ComparisonRhs& rhs);

}  // namespace trovlet
