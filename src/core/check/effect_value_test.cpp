/*
 * Checks the typing of value texts and the recognition of value atoms against one shared entity,
 * Order. The helpers parsed and checked render every result as a string, typed value and error
 * message alike, so that successes and failures sit in the same tables. The first test calls
 * parse_effect_value directly with a column and a text. The second starts from condition source
 * text, and so also covers how operands are read and where errors are anchored.
 */
#include "core/check/effect_value.h"

#include <gtest/gtest.h>

#include "core/check/argument_text.h"
#include "core/testing/statement_tables.h"

namespace trovlet::effect_value_test {
namespace {

ColumnDef column(std::string name, ColumnTypeKind kind, std::vector<std::string> variants = {},
                 bool nullable = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.column_type = ColumnType{kind, std::move(variants)};
  c.is_nullable = nullable;
  return c;
}

// The variants of `status` include `date`, `null` and `now`, words that the checked code treats
// specially, so the tables can show which reading wins. `phase` repeats `null` on a nullable
// column, where the word is accepted.
const EntityRecord kOrder = [] {
  EntityRecord order;
  order.id = "Order";
  // The elements of a braced list are const, so each is copied into `c`; that copy is what can
  // then be moved into the entity.
  for (ColumnDef c : {column("count", ColumnTypeKind::Int), column("total", ColumnTypeKind::Money),
                      column("active", ColumnTypeKind::Bool),
                      column("status", ColumnTypeKind::Enum, {"pending", "paid", "date", "null", "now"}),
                      column("phase", ColumnTypeKind::Enum, {"open", "null"}, true),
                      column("name", ColumnTypeKind::String), column("note", ColumnTypeKind::String, {}, true),
                      column("due", ColumnTypeKind::Date), column("at", ColumnTypeKind::DateTime)})
    add_column(order, std::move(c));
  return order;
}();

const ColumnDef& named(std::string_view name) {
  if (const ColumnDef* c = find_column(kOrder, name)) return *c;
  // The function returns a reference, so the fallback is static in order to outlive the call.
  // ADD_FAILURE marks the test as failed but lets it run on, so the remaining rows are still
  // checked.
  static const ColumnDef kNone;
  ADD_FAILURE() << "no column " << name;
  return kNone;
}

std::string parsed(std::string_view column_name, std::string_view text) {
  auto value = parse_effect_value(named(column_name), text);
  if (const auto* v = std::get_if<EffectValue>(&value)) return testing::effect_value_text(*v);
  return diagnostic_message(std::get<DiagnosticKind>(value));
}

TEST(EffectValue, ParsedForTheColumn) {
  struct Case {
    const char* column;
    const char* text;
    const char* expected;
  };
  const char* const kNonState =
      "\n  hint: use `null`, `present`, an enum variant, `true`/`false`, or an integer literal for Int/Money/Decimal";
  // This and the two strings below are named locals because the table keeps only the pointers from
  // c_str(), which must stay valid until the loop has ended.
  const std::string money_20_digits =
      std::string("effect on non-state column 'total' (type Money (expected integer literal)): only Enum, Bool, or "
                  "@null columns define state") +
      kNonState;
  const std::string name_text =
      std::string("effect on non-state column 'name' (type String): only Enum, Bool, or @null columns define state") +
      kNonState;
  const std::string due_text =
      std::string("effect on non-state column 'due' (type Date): only Enum, Bool, or @null columns define state") +
      kNonState;
  // The rows follow the order of tests in parse_effect_value. `date` is rejected for `status`
  // although it is a declared variant, and `timestamptz` gets the storage type error on `count`,
  // not the integer one. -9223372036854775808 is the lowest int64_t and passes, while the 20-digit
  // number is above the highest, 9223372036854775807, and fails.
  const Case cases[] = {
      {"count", "+5", "Int(5)"},
      {"count", "5", "Int(5)"},
      {"count", "-0", "Int(0)"},
      {"total", "-9223372036854775808", "Int(-9223372036854775808)"},
      {"total", "12345678901234567890", money_20_digits.c_str()},
      {"active", "true", "Bool(true)"},
      {"active", "false", "Bool(false)"},
      {"active", "True", "invalid bool value: column 'active' set to 'True'; expected `true` or `false`"},
      {"status", "paid", "Variant(paid)"},
      {"status", "Paid",
       "invalid enum value: column 'status' has no variant 'Paid'\n"
       "  hint: declared variants are: pending, paid, date, null, now"},
      {"status", "now", "Variant(now)"},
      {"status", "date",
       "PostgreSQL type name 'date' is not valid in sets(...); use `present` for a non-null nullable value\n"
       "  hint: declare display/storage types with entity annotations or DBML export inference"},
      {"count", "timestamptz",
       "PostgreSQL type name 'timestamptz' is not valid in sets(...); use `present` for a non-null nullable value\n"
       "  hint: declare display/storage types with entity annotations or DBML export inference"},
      {"status", "null",
       "null/present effect on non-nullable column 'status'\n  hint: only @null columns accept `null`/`present`"},
      {"phase", "null", "Null"},
      {"phase", "present", "Present"},
      {"note", "present", "Present"},
      {"name", "anything", name_text.c_str()},
      {"due", "2024-01-01", due_text.c_str()},
      {"at", "present",
       "null/present effect on non-nullable column 'at'\n  hint: only @null columns accept `null`/`present`"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.column, c.text), c.expected) << c.column << " " << c.text;
}

// The outcome for one comparison of entity Order: "not a value", the atom,
// or the reported message.
std::string checked(const std::string& text) {
  Arg arg = testing::argument_of(text);
  const Compare* comparison = argument_comparison(arg);
  // This text matches no expected string, so a row whose condition does not parse as a comparison
  // fails with a readable result.
  if (!comparison) return "<not a comparison>";
  Diagnostics diagnostics;
  EffectValueOutcome outcome = check_effect_value(kOrder, *comparison, 0, diagnostics);
  // The two outcomes that report nothing must leave the diagnostics empty. Reported leaves the
  // switch and is examined below.
  switch (outcome.outcome) {
    case EffectCheck::NotAValue: EXPECT_TRUE(diagnostics.empty()); return "not a value";
    case EffectCheck::Value:
      EXPECT_TRUE(diagnostics.empty());
      return outcome.atom.column + " = " + testing::effect_value_text(outcome.atom.value);
    case EffectCheck::Reported: break;
  }
  // An EXPECT and not an ASSERT, since the fatal form needs a function returning void. The
  // explicit check for an empty list then guards the indexing.
  EXPECT_EQ(diagnostics.size(), 1u);
  if (diagnostics.empty()) return "<nothing reported>";
  // The anchor is the whole comparison, and the last 0 is the file number passed to
  // check_effect_value above.
  EXPECT_EQ(diagnostics[0].span, (SourceSpan{comparison->span.start, comparison->span.end, 0}));
  return diagnostic_message(diagnostics[0].kind);
}

TEST(EffectValue, ValueAtomsOfConditions) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Three rows turn on the right side: `name` and `Order.name` are columns, so no value is
  // assigned, while `shipped` names no column and is therefore judged as a variant and rejected.
  // `5 == count` has no column on the left, and the operands are not swapped to find one. The
  // misspelt `stauts` is reported as unknown, because `paid` on its right is a value.
  const Case cases[] = {
      {"status == paid", "status = Variant(paid)"},
      {"Order.status == paid", "status = Variant(paid)"},
      {"Customer.status == paid", "not a value"},
      {"status == now", "status = Variant(now)"},
      {"count == 007", "count = Int(7)"},
      {"status != paid", "not a value"},
      {"status == name", "not a value"},
      {"status == Order.name", "not a value"},
      {"5 == count", "not a value"},
      {"due == now",
       "effect on non-state column 'due' (type Date): only Enum, Bool, or @null columns define state\n"
       "  hint: use `null`, `present`, an enum variant, `true`/`false`, or an integer literal for Int/Money/Decimal"},
      {"stauts == paid",
       "unknown column: entity 'Order' has no column 'stauts'\n  hint: check the column name in the entity definition"},
      {"status == shipped",
       "invalid enum value: column 'status' has no variant 'shipped'\n"
       "  hint: declared variants are: pending, paid, date, null, now"},
  };
  for (const Case& c : cases) EXPECT_EQ(checked(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace trovlet::effect_value_test
