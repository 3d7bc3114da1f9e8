/*
 * Checks that building a diagnostic through its factory and formatting it gives the exact text a
 * user reads, and that the per-tag lookups agree with the table. The first test runs kinds of
 * different shapes through diagnostic_message and compares message and hint as one string. The
 * second reads numbers, names, severities and field counts straight from tags, without building a
 * kind.
 */
#include "core/diagnostics/diagnostic_kind.h"

#include <gtest/gtest.h>

namespace trovlet {
namespace {

TEST(DiagnosticMessage, FillsTemplates) {
  // The expected text is compared by content with the returned string, so a changed space, quote
  // or line break in a template fails its row.
  struct Case {
    DiagnosticKind kind;
    const char* expected;
  };
  // The rows differ in shape: no field, plain text, a count (3 becomes "got 3"), and a list joined
  // by ", ". The first argument of free_form, "custom-rule", does not show in the message.
  const Case cases[] = {
      {diag::undefined_symbol("Ordr"), "undefined symbol: Ordr"},
      {diag::api_route_reused("B", "get", "/x", "A"),
       "api 'B' reuses route get /x already used by api 'A'\n  hint: give each API a unique method+path pair"},
      // Numbered placeholders repeat a field.
      {diag::unresolved_module("a.b"),
       "unknown module 'a.b'\n  hint: declare `module a.b` in an included .trov file, or fix the import path"},
      // The hint's "{}" continues the message's numbering.
      {diag::invalid_enum_value("status", "done", "open, closed"),
       "invalid enum value: column 'status' has no variant 'done'\n  hint: declared variants are: open, closed"},
      // Braces that are no placeholder stay as written.
      {diag::many_to_many_unsupported("Order", "Product"),
       "N:M relation between 'Order' and 'Product': direct N:M relations are not supported\n"
       "  hint: create an intermediate entity, e.g.:\n"
       "    entity OrderProduct \"..\" { id: Int @pk }\n"
       "    relate(OrderProduct, Order, N:1)\n"
       "    relate(OrderProduct, Product, N:1)"},
      {diag::actor_missing_permission("Clerk", "Refund", "usecase 'Pay'"),
       "actor 'Clerk' is missing permission 'Refund' required by usecase 'Pay'\n"
       "  hint: add `has_permission(Clerk, Refund)`, narrow the actor's `performs` path, or relax the UC/API "
       "requirement if it is too strict"},
      {diag::arity_mismatch("performs", "2", 3),
       "predicate 'performs' expects 2 argument(s), got 3\n"
       "  hint: check the predicate signature in the language reference"},
      {diag::circular_import({"/m/b.trov", "/m/a.trov"}),
       "circular import detected among files: /m/b.trov, /m/a.trov"},
      {diag::comparison_lhs_not_column(),
       "comparison left-hand side must be a column reference, got a literal or `now`\n"
       "  hint: write `col < other_col` or `col < 0`"},
      {diag::invalid_temporal_property("p", "bad"),
       "invalid temporal property 'p': bad\n  hint: use always/eventually/leads_to with ==/!= or Int comparisons "
       "(<,>,<=,>=) over entity columns, combining with and / or / not (`/\\` `\\/` `~` remain aliases)"},
      {diag::free_form("custom-rule", "something odd", "look closer"), "something odd\n  hint: look closer"},
      // Field text is never read as a template.
      {diag::undefined_symbol("{0}{}"), "undefined symbol: {0}{}"},
  };
  // EXPECT_EQ does not end the loop, so one run reports each row that differs.
  for (const Case& c : cases) EXPECT_EQ(diagnostic_message(c.kind), c.expected);
}

TEST(DiagnosticKind, TableAttributes) {
  // Each enumerator takes its number from its table row, not from its position, so renumbering one
  // of these rows fails here even if the order of the table stays the same.
  EXPECT_EQ(static_cast<int>(DiagnosticTag::UnlinkedWrite), 22);
  EXPECT_EQ(static_cast<int>(DiagnosticTag::PermissionWithoutActor), 41);
  EXPECT_EQ(static_cast<int>(DiagnosticTag::CoordinatesWithoutApi), 59);
  EXPECT_EQ(static_cast<int>(DiagnosticTag::FreeForm), 66);
  EXPECT_EQ(diagnostic_tag_name(DiagnosticTag::CircularImport), "CircularImport");
  // An empty optional never equals a severity, so this also fails if the kind has no fixed
  // severity.
  EXPECT_EQ(diagnostic_fixed_severity(DiagnosticTag::CircularImport), Severity::Warning);
  EXPECT_EQ(diagnostic_fixed_severity(DiagnosticTag::IoError), Severity::Error);
  EXPECT_EQ(diagnostic_fixed_severity(DiagnosticTag::FreeForm), std::nullopt);
  // The counts match the factory calls above: comparison_lhs_not_column takes no argument and
  // api_route_reused takes four.
  EXPECT_EQ(diagnostic_field_count(DiagnosticTag::ComparisonLhsNotColumn), 0u);
  EXPECT_EQ(diagnostic_field_count(DiagnosticTag::ApiRouteReused), 4u);
  EXPECT_EQ(severity_text(Severity::Error), "error");
  EXPECT_EQ(severity_text(Severity::Warning), "warning");
}

}  // namespace
}  // namespace trovlet
