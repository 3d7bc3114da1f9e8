#include "emit/tla/tla_names.h"

#include <gtest/gtest.h>

#include "emit/tla/tla_export.h"

namespace trovlet {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(TlaNames, SanitizeMakesIdentifiersSanyReads) {
  const TextCase cases[] = {
      {"Order", "Order"},
      {"", "X"},
      {"2024 spec", "X2024_spec"},
      {"Bestellung-\xC3\xA4", "Bestellung__"},  // one "_" per character, whatever its length
      {"X", "X"},
      {"_x", "_x"},
      {"a__b", "a__b"},
      // Without a letter, as a keyword or with a fairness prefix, SANY
      // would not read the text as a name.
      {"_", "X_"},
      {"__1", "X__1"},
      {"\xE2\x98\x83", "X_"},
      {"TRUE", "XTRUE"},
      {"EXCEPT", "XEXCEPT"},
      {"WF_vars", "XWF_vars"},
      {"SF_x", "XSF_x"},
      {"True", "True"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(sanitize_tla_ident(c.input), c.expected) << c.input;
}

TEST(TlaNames, ModuleNameFromTheRequestedName) {
  const TextCase cases[] = {
      {"", "TrovSpec"},
      {"   ", "TrovSpec"},
      {".tla", "TrovSpec"},
      {" Orders.tla ", "Orders"},
      {"\xC2\xA0Orders\xE3\x80\x80", "Orders"},  // Unicode blanks are trimmed too
      {"orders.cfg", "orders"},
      {"Orders.TLA", "Orders_TLA"},
      {"a.tla.cfg", "a_tla"},
      {"2024 spec", "X2024_spec"},
      {"order-v2", "order_v2"},
      {"X", "X"},
      // A standard module's name would shadow the module TLC loads.
      {"Integers", "XIntegers"},
      {"TLC", "XTLC"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(tla_module_name(c.input), c.expected) << c.input;
}

TEST(TlaNames, QuotedStringsEscapeWhatTlaStringsCannotHold) {
  EXPECT_EQ(tla_quoted("paid"), "\"paid\"");
  EXPECT_EQ(tla_quoted("a\\b\"c"), "\"a\\\\b\\\"c\"");
  EXPECT_EQ(tla_quoted("two\nlines\tand\rreturn"), "\"two\\nlines\\tand\\rreturn\"");
  EXPECT_EQ(tla_quoted(""), "\"\"");
}

TEST(TlaNames, ClaimsNeverHandOutANameTwice) {
  TlaNameTable names;
  EXPECT_EQ(names.claim("Order_status"), "Order_status");
  EXPECT_EQ(names.claim("Order_status"), "Order_status_2");
  EXPECT_EQ(names.claim("Order_status"), "Order_status_3");
  EXPECT_EQ(names.claim("Order_status_2"), "Order_status_2_2");
  // The module's own definitions, the standard modules' names and the
  // configuration's keywords are taken from the start.
  for (const char* fixed : {"Init", "Next", "Spec", "Safety", "TypeOK", "vars", "IntRange", "TickNow", "now", "Int",
                            "PROPERTY", "INVARIANT"})
    EXPECT_EQ(names.claim(fixed), std::string(fixed) + "_2") << fixed;
}

TEST(TlaNames, ComposedNamesReadAsNames) {
  TlaNameTable names;
  // Each part is a name, the whole would be a fairness operator or a keyword.
  EXPECT_EQ(names.claim("WF_status"), "XWF_status");
  EXPECT_EQ(names.claim("SF_Ids"), "XSF_Ids");
  EXPECT_EQ(names.claim("WF"), "WF");
  EXPECT_FALSE(names.renamed());
}

TEST(TlaNames, ARenamedItemLeavesOtherItemsTheirNames) {
  TlaNameTable first;
  first.claim("Init");
  first.claim("Init_2");
  EXPECT_TRUE(first.renamed());
  TlaNameTable names;
  names.keep_for_their_own(first.requested());
  EXPECT_EQ(names.claim("Init"), "Init_3");
  EXPECT_EQ(names.claim("Init_2"), "Init_2");
}

TEST(TlaNames, BindersStayClearOfTheAssignmentVariable) {
  TlaNameTable names;
  EXPECT_EQ(names.claim_binder("o"), "o");
  EXPECT_EQ(names.claim_binder("o"), "o_2");
  EXPECT_EQ(names.claim_binder("v"), "v_2");
  EXPECT_EQ(names.claim_binder("t"), "t");
  names.close_binders();
  // A definition may not share a name with any bound variable.
  EXPECT_EQ(names.claim("o"), "o_3");
  EXPECT_EQ(names.claim("v"), "v_3");
  EXPECT_EQ(names.claim("t"), "t_2");
}

}  // namespace
}  // namespace trovlet
