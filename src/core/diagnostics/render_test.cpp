/*
 * Checks the rendered text of diagnostics against in-memory sources: where severity and location
 * stand, when the location is left out, and that a list is rendered in the order it was filled.
 */
#include "core/diagnostics/render.h"

#include <gtest/gtest.h>

#include "core/testing/model_text.h"

namespace trovlet {
namespace {

TEST(RenderDiagnostic, SeverityFirstThenLocation) {
  LoadedSources sources = testing::sources_of({{"/srv/model/sales.trov", std::string(11, '\n') + "    Ordr"}});
  const auto message = diagnostic_message(diag::undefined_symbol("Ordr"));
  EXPECT_EQ(render_diagnostic(&sources.files, Severity::Error, SourceSpan{15, 19, 0}, message),
            "error: /srv/model/sales.trov:12:5: undefined symbol: Ordr");
  EXPECT_EQ(render_diagnostic(&sources.files, Severity::Warning, std::nullopt, message),
            "warning: undefined symbol: Ordr");
  EXPECT_EQ(render_diagnostic(nullptr, Severity::Error, SourceSpan{15, 19, 0}, message),
            "error: undefined symbol: Ordr");
  // A file index equal to the number of files names no file.
  EXPECT_EQ(render_diagnostic(&sources.files, Severity::Error, SourceSpan{0, 1, 1},
                              diagnostic_message(diag::undefined_symbol("x"))),
            "error: undefined symbol: x");
  // An empty span at the start of the file still has a location.
  EXPECT_EQ(format_location(sources.files, SourceSpan{0, 0, 0}), "/srv/model/sales.trov:1:1");
  EXPECT_EQ(format_location(sources.files, SourceSpan{0, 0, 7}), std::nullopt);
}

TEST(RenderDiagnostic, KeepsEmissionOrderAndHintLines) {
  LoadedSources sources = testing::sources_of({{"m.trov", "actor A \"A\"\n"}});
  Diagnostics list;
  // The warning comes first although its offset, 6, lies after the error's 0, so sorting by
  // position or by severity would fail this test. Offset 6 is the seventh character, hence 1:7.
  push_warning(0, list, 6, 7, diag::circular_import({"x", "y"}));
  push_diagnostic(0, list, 0, 5, diag::duplicate_module("m"));
  EXPECT_EQ(testing::rendered(sources, list),
            "warning: m.trov:1:7: circular import detected among files: x, y\n"
            "error: m.trov:1:1: duplicate module 'm'\n"
            "  hint: each module path must be declared in exactly one file\n");
}

}  // namespace
}  // namespace trovlet
