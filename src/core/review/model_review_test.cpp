/*
 * Checks the review as a whole: the wording of its two summary rows, the cost of each kind of row,
 * what makes a stage ready, and the order of the row groups. One test goes below that and feeds
 * single diagnostics to `diagnostic_finding`, since the score depends on the rule names it picks.
 * Models are built from DSL text, and diagnostics of loading are made by hand and passed beside
 * them.
 */
#include "core/review/model_review.h"

#include "core/review/review_testing.h"

namespace trovlet::review {
namespace {

using testing::row_lines;

// The score reads severity and rule alone, so the other fields are fixed fillers.
ReviewFinding row(ReviewSeverity severity, std::string_view rule) {
  return new_finding(severity, rule, "model", "", "m", "h");
}

TEST(ModelReview, EmptyModelHasOnlyTheSummaryRows) {
  testing::BuiltModel built = testing::build_text("");
  // The temporary empty list lives until this statement ends. That is long enough, because the
  // ModelReview that refers to it is gone when `model_review` returns and the rows own their
  // texts.
  const ReviewFindings rows = model_review(built.build.model, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], new_finding(ReviewSeverity::Info, "coverage-score", "model", "",
                                 "coverage score: 100/100 across 0 model elements and 0 findings",
                                 "use warning rows as the review backlog; the score is a lightweight readiness signal"));
  EXPECT_EQ(rows[1], new_finding(ReviewSeverity::Info, "stage-readiness", "model", "",
                                 "ready stages: none; missing stages: "
                                 "scope|business-flow|data|interaction|system-boundary|rules",
                                 "use missing stages to decide the next modeling refinement pass"));
}

TEST(ModelReview, ScoreCostsBySeverityAndRule) {
  EXPECT_EQ(coverage_score({}), 100u);
  // The costs are 15 for the error, 4 each for the consistency and semantic warnings, 2 each for
  // the other three warnings and 0 for the info row: 29 in all, so 71 remains.
  EXPECT_EQ(coverage_score(ReviewFindings{row(ReviewSeverity::Error, "semantic-error"),
                            row(ReviewSeverity::Warning, "consistency-warning"),
                            row(ReviewSeverity::Warning, "semantic-warning"), row(ReviewSeverity::Warning, "orphan-node"),
                            row(ReviewSeverity::Warning, "naming-id"), row(ReviewSeverity::Warning, "custom-code"),
                            row(ReviewSeverity::Info, "coverage-score")}),
            71u);
  // Seven errors cost 105, past the limit, and must give 0 rather than wrap around.
  EXPECT_EQ(coverage_score(ReviewFindings(7, row(ReviewSeverity::Error, "semantic-error"))), 0u);
  // Twenty-five warnings at 4 cost exactly 100, which reaches 0 without the limit having to cut
  // anything.
  EXPECT_EQ(coverage_score(ReviewFindings(25, row(ReviewSeverity::Warning, "semantic-warning"))), 0u);
}

TEST(ModelReview, AdrsAreNotCountedButTheirFindingsCost) {
  testing::BuiltModel built = testing::build_text("adr Storage \"S\"\n");
  const ReviewFindings rows = model_review(built.build.model, {});
  // The orphan ADR costs 2 although it is missing from the element count, so a score below 100 can
  // stand beside 0 elements.
  EXPECT_EQ(rows[0].message, "coverage score: 98/100 across 0 model elements and 1 findings");
  EXPECT_EQ(row_lines(rows), "info coverage-score model:\ninfo stage-readiness model:\n"
                             "warning orphan-node adr:Storage @\n");
}

TEST(ModelReview, StageReadiness) {
  struct Case {
    const char* name;
    std::string model;
    std::string message;
  };
  // Each message names all six stages, split into ready and missing, so a case also pins the
  // stages it does not mean to reach. The second case has a BUC but no actor or use case, which is
  // enough for business-flow and not for scope.
  const std::vector<Case> cases = {
      {"all but rules",
       "actor Clerk \"C\"\nbuc Sales \"S\"\nusecase Sell \"S\"\nentity Order \"O\" { id: Int @pk }\n"
       "api Post \"P\"\nsystem Shop \"S\"\n",
       "ready stages: scope|business-flow|data|interaction|system-boundary; missing stages: rules"},
      {"a flow and a BUC make the business flow; a screen the interaction",
       "buc Sales \"S\"\nflow Ship \"F\"\nscreen Form \"F\"\n",
       "ready stages: business-flow|interaction; missing stages: scope|data|system-boundary|rules"},
      {"a single-entity rule", "entity Order \"O\" { id: Int @pk\n status: Enum(a, b) }\nforbidden(Order, status == a)\n",
       "ready stages: data|rules; missing stages: scope|business-flow|interaction|system-boundary"},
      {"a constraint element", "constraint Legal \"L\"\n",
       "ready stages: rules; missing stages: scope|business-flow|data|interaction|system-boundary"},
      {"temporal properties do not count",
       "entity Order \"O\" { id: Int @pk\n status: Enum(a, b) }\n"
       "property P \"P\"\n  always(Order.status == a)\n",
       "ready stages: data; missing stages: scope|business-flow|interaction|system-boundary|rules"},
  };
  for (const Case& c : cases) {
    testing::BuiltModel built = testing::build_text(c.model);
    EXPECT_EQ(built.diagnostics, "") << c.name;
    // Row 1 is the stage row, right after the coverage row.
    EXPECT_EQ(model_review(built.build.model, {})[1].message, c.message) << c.name;
  }
}

TEST(ModelReview, DiagnosticRowsByKindAndSeverity) {
  // The hints are written out again rather than shared with the code, so that a change of wording
  // shows up here.
  const std::string diagnostic_hint = "fix the DSL diagnostic before relying on derived review output";
  const std::string consistency_hint = "review the consistency diagnostic and add the missing relation or metadata";
  struct Case {
    Diagnostic diagnostic;
    ReviewSeverity severity;
    std::string rule;
    std::string hint;
  };
  const SourceSpan span{3, 7, 0};
  // The same event diagnostic appears with both severities: as an error it is a semantic-error,
  // and as a warning a consistency-warning, so severity is decided before the tag. The free-form
  // cases keep their code and hint under either severity. An API in several systems is not in the
  // consistency list and falls to semantic-warning.
  const std::vector<Case> cases = {
      {{span, diag::free_form("custom-rule", "odd", "look closer"), Severity::Warning},
       ReviewSeverity::Warning, "custom-rule", "look closer"},
      {{std::nullopt, diag::free_form("custom-rule", "odd", "look closer"), Severity::Error},
       ReviewSeverity::Error, "custom-rule", "look closer"},
      {{span, diag::event_never_raised("Sent"), Severity::Error}, ReviewSeverity::Error, "semantic-error",
       diagnostic_hint},
      {{span, diag::event_never_raised("Sent"), Severity::Warning}, ReviewSeverity::Warning, "consistency-warning",
       consistency_hint},
      {{span, diag::unlinked_write("Buy", "Order"), Severity::Warning}, ReviewSeverity::Warning,
       "consistency-warning", consistency_hint},
      {{span, diag::api_in_several_systems("Post", "A, B"), Severity::Warning}, ReviewSeverity::Warning,
       "semantic-warning", diagnostic_hint},
      {{std::nullopt, diag::circular_import({"a.trov", "b.trov"}), Severity::Warning}, ReviewSeverity::Warning,
       "semantic-warning", diagnostic_hint},
  };
  for (const Case& c : cases) {
    const ReviewFinding finding = diagnostic_finding(c.diagnostic);
    // The diagnostic's full text serves both as the label of a failure and as the message the row
    // must carry unchanged.
    const std::string name = diagnostic_message(c.diagnostic.kind);
    EXPECT_EQ(finding.severity, c.severity) << name;
    EXPECT_EQ(finding.rule, c.rule) << name;
    EXPECT_EQ(finding.hint, c.hint) << name;
    EXPECT_EQ(finding.subject_kind, "model") << name;
    EXPECT_EQ(finding.subject_id, "") << name;
    EXPECT_EQ(finding.message, name);
    // Cases with and without a span are in the table, so a span must be neither lost nor made up.
    EXPECT_EQ(finding.span, c.diagnostic.span) << name;
  }
}

TEST(ModelReview, RowsComeDiagnosticsThenConsistencyThenLint) {
  // This lone event sets off one consistency warning and one orphan-node row, so a single element
  // fills both later groups.
  testing::BuiltModel built = testing::build_text("event Sent \"S\"\n");
  // Made by hand without a span, so its row ends without the " @" that the two rows located in the
  // model have.
  const Diagnostics diagnostics = {Diagnostic{std::nullopt, diag::circular_import({"a.trov"}), Severity::Warning}};
  EXPECT_EQ(row_lines(model_review(built.build.model, diagnostics)),
            "info coverage-score model:\n"
            "info stage-readiness model:\n"
            "warning semantic-warning model:\n"
            "warning consistency-warning model: @\n"
            "warning orphan-node event:Sent @\n");
}

}  // namespace
}  // namespace trovlet::review
