// Where `verify` and `states` start a nullable Enum or Bool column without a
// default apart (null, and a value): the warning names the column, both
// starts and every rule, assertion and property that reads it, as written;
// where nothing reads it, or no row starts null, there is none.

#include "emit/tla/tla_null_starts.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_export.h"

namespace trovlet {
namespace {

// The warnings on starts of the model's export, each naming its readers as
// written in m.trov.
std::vector<std::string> null_start_warnings(const std::string& text) {
  // The text goes through the whole export instead of a direct call to tla_warn_null_starts, so
  // the cases also cover how the exporter decides which columns start null.
  testing::BuiltModel built = testing::build_text(text);
  // A model with a mistake in it could give no warnings and pass a case that expects none; this
  // check makes such a case fail and prints the diagnostics. It does not stop the run, so the
  // export still follows.
  EXPECT_EQ(built.diagnostics.find("error"), std::string::npos) << built.diagnostics;
  const TlaExport out =
      emit_tla(TlaEmitter{.sources = &built.sources.files}, built.build.model, EmitOptions{}, "M");
  // Other warnings of the export are dropped by a phrase from the message itself. If the message
  // is reworded, change the phrase too: otherwise nothing is found, and the cases that expect no
  // warning pass whatever the export says.
  std::vector<std::string> found;
  for (const std::string& warning : out.warnings)
    if (warning.find("starts with it null") != std::string::npos) found.push_back(warning);
  return found;
}

// The second line of the expected warning, with the line break before it, so that it can be
// appended directly to the first. It has to match the hint in tla_warn_null_starts word for word.
std::string hint(std::string_view column, std::string_view start, std::string_view entity) {
  return fmt::format("\n  hint: give {0} a default, such as `@default({1})`, or set it in each use case that makes a "
                     "row of {2}, to start both at one value",
                     column, start, entity);
}

// Ten lines long, so the first statement a case appends stands at m.trov:11:1; adding a line here
// shifts the positions the cases expect. Both `reason` and `urgent` are nullable without a
// default, while `status` has one. A case that reads just one of the two therefore also shows that
// the other, unread, gives no warning.
const std::string kClaim =
    "entity Claim \"C\" {\n  id: Int @pk\n  status: Enum(open, closed) @default(open)\n"
    "  reason: Enum(fraud, duplicate) @null\n  urgent: Bool @null\n}\n"
    "usecase Close \"C\"\nevent Closed \"D\"\nraises(Close, Closed)\n"
    "transitions(Claim.status, Closed, open -> closed)\n";

// Whole lists are compared, so the number of warnings, their order and their full text all count.
TEST(TlaNullStarts, EachReaderOfAColumnStartedNullApartFromStates) {
  struct Case {
    // Printed when the case fails, to tell which row of the table it was.
    const char* name;
    // The complete source of the model; its line numbers turn up in the expected warnings.
    std::string model;
    // Empty where the model must give no warning on starts.
    std::vector<std::string> warnings;
  };
  // The cases that expect a warning vary the column's type, its readers, a null default and the
  // lifecycle column. Those that expect none each remove one cause: the reader, the missing
  // default, or the row that starts null. The last two belong together: when File alone makes rows
  // and sets `reason`, nothing is reported, but adding Quick, which makes a row without setting
  // it, brings the warning back.
  const Case cases[] = {
      {"an Enum a rule reads: states starts it at its first variant",
       kClaim + "forbidden(Claim, status == open, reason == present)\n",
       {"Claim.reason is nullable and has no default: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for an Enum, starts it at fraud, its first variant; forbidden(Claim, status "
        "== open, reason == present) (m.trov:11:1) reads it, so `states` and `verify` may answer it apart" +
        hint("reason", "fraud", "Claim")}},
      {"a Bool: states starts it at false",
       kClaim + "forbidden(Claim, urgent == false)\n",
       {"Claim.urgent is nullable and has no default: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for a Bool, starts it at false; forbidden(Claim, urgent == false) "
        "(m.trov:11:1) reads it, so `states` and `verify` may answer it apart" +
        hint("urgent", "false", "Claim")}},
      {"a property and an assertion read it too, each named as written",
       kClaim + "updates(Close, Claim)\nafter(Close).assert(Claim.urgent == true)\n"
                "property Quiet \"Q\" always(Claim.urgent != true)\n",
       {"Claim.urgent is nullable and has no default: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for a Bool, starts it at false; after(Close).assert(Claim.urgent == true) "
        "(m.trov:12:1) and property Quiet \"Q\" always(Claim.urgent != true) (m.trov:13:1) read it, so `states` "
        "and `verify` may answer them apart" +
        hint("urgent", "false", "Claim")}},
      {"a default of null is none",
       "entity Claim \"C\" { id: Int @pk reason: Enum(fraud, duplicate) @null @default(null) }\n"
       "forbidden(Claim, reason == fraud)\n",
       {"Claim.reason is nullable and defaults to null: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for an Enum, starts it at fraud, its first variant; forbidden(Claim, reason "
        "== fraud) (m.trov:2:1) reads it, so `states` and `verify` may answer it apart" +
        hint("reason", "fraud", "Claim")}},
      {"the lifecycle column itself: no transition leaves null",
       "entity Claim \"C\" { id: Int @pk status: Enum(open, closed) @null }\nusecase Close \"C\"\n"
       "event Closed \"D\"\nraises(Close, Closed)\ntransitions(Claim.status, Closed, open -> closed)\n"
       "forbidden(Claim, status == closed)\n",
       {"Claim.status is nullable and has no default: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for an Enum, starts it at open, its first variant; forbidden(Claim, status "
        "== closed) (m.trov:6:1) reads it, so `states` and `verify` may answer it apart" +
        hint("status", "open", "Claim")}},
      {"a rule that reads another column: the two start alike where it reads",
       kClaim + "forbidden(Claim, status == closed)\n", {}},
      {"a default: both start there",
       "entity Claim \"C\" { id: Int @pk reason: Enum(fraud, duplicate) @null @default(duplicate) }\n"
       "forbidden(Claim, reason == fraud)\n",
       {}},
      {"every use case that makes a row sets it: no row starts null",
       kClaim + "usecase File \"F\"\ncreates(File, Claim)\nsets(File, Claim, reason == duplicate)\n"
                "forbidden(Claim, reason == fraud)\n",
       {}},
      {"one that makes a row leaves it null",
       kClaim + "usecase File \"F\"\nusecase Quick \"Q\"\ncreates(File, Claim)\ncreates(Quick, Claim)\n"
                "sets(File, Claim, reason == duplicate)\nforbidden(Claim, reason == fraud)\n",
       {"Claim.reason is nullable and has no default: a row of Claim starts with it null in `verify`, where "
        "`states`, which holds no null for an Enum, starts it at fraud, its first variant; forbidden(Claim, reason "
        "== fraud) (m.trov:16:1) reads it, so `states` and `verify` may answer it apart" +
        hint("reason", "fraud", "Claim")}},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every failing case.
  for (const Case& c : cases) EXPECT_EQ(null_start_warnings(c.model), c.warnings) << c.name;
}

}  // namespace
}  // namespace trovlet
