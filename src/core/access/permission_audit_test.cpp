/*
 * Runs the permission audit and the permission checks over small models and compares both with
 * exact text. Each audit row is rendered on one line with its status, its two flags and the paths
 * that require it, so order, repeats and content are tested together. A last test checks that
 * warnings point at the right kind of element.
 */
#include "core/access/permission_audit.h"

#include "core/access/access_testing.h"

namespace trovlet::access::permission_audit_test {
namespace {

using testing::build_clean;

// Declaration order differs from id order where it matters: clerk comes before boss here, but boss
// sorts first. The cases give lonely no performer, so it stands for a use case whose requirements
// reach no actor.
const char* const kElements = "actor clerk boss; buc B; usecase approve_order a b lonely; api orders_api other_api; "
                              "permission approve p";

// "actor permission status assigned/required [paths]", one line per row.
std::string audit_text(const Model& model) {
  std::string out;
  for (const ActorPermissionAuditRow& row : actor_permission_audit(model)) {
    // Paths are joined with "; " here, while the warning text joins them with ", ".
    std::string paths;
    for (const RequirementPath& path : row.required_by)
      paths += (paths.empty() ? "" : "; ") + requirement_path_label(model, path);
    // The flags are printed beside the status, so a status that disagrees with them would show up
    // in the text.
    out += fmt::format("{} {} {} {}/{} [{}]\n", element_id(model, row.actor), element_id(model, row.permission),
                       audit_status_text(row.status), row.assigned ? "held" : "-", row.required ? "req" : "-",
                       paths);
  }
  return out;
}

// Each case gives a name, its statements, the expected audit rows and the expected warnings.
// Several have warnings but no rows, since a requirement that reaches no actor forms no pair of
// actor and permission. An API that nobody invokes gives neither.
TEST(PermissionAudit, RowsAndChecks) {
  // Two orders are pinned down here. Rows go by actor and permission id, so approve precedes p for
  // clerk even where p was required first. Warnings about use cases or APIs without actors keep
  // the statement order of permissions, so there p precedes approve. The repeated invokes case
  // shows that stating the same invocation twice adds neither a path nor a warning, and that a and
  // b are listed by id although b was stated first.
  const std::vector<testing::AnalysisCase> cases = {
      {"nothing about permissions", "performs(clerk, a)\n", "", ""},
      {"held and required", "has_permission(clerk, p)\nperforms(clerk, a)\nrequires_permission(a, p)\n",
       "clerk p ok held/req [usecase 'a']\n", ""},
      {"required only", "performs(clerk, a)\nrequires_permission(a, p)\n", "clerk p missing -/req [usecase 'a']\n",
       "actor 'clerk' is missing permission 'p' required by usecase 'a'\n"},
      {"held only, even without any work", "has_permission(boss, p)\nhas_permission(clerk, p)\n"
                                           "performs(clerk, b)\n",
       "boss p excess held/- []\nclerk p excess held/- []\n",
       "actor 'boss' has permission 'p', but no performed usecase or invoked API path currently requires it\n"
       "actor 'clerk' has permission 'p', but no performed usecase or invoked API path currently requires it\n"},
      {"a use case nobody performs", "requires_permission(lonely, p)\nrequires_permission(lonely, approve)\n", "",
       "usecase 'lonely' requires permission 'p', but no actor performs the use case or its containing BUC\n"
       "usecase 'lonely' requires permission 'approve', but no actor performs the use case or its containing BUC\n"},
      {"performed through a BUC", "contains(B, a)\nperforms(boss, B)\nrequires_permission(a, p)\n",
       "boss p missing -/req [usecase 'a']\n", "actor 'boss' is missing permission 'p' required by usecase 'a'\n"},
      {"the direct path before the API path",
       "performs(clerk, approve_order)\ninvokes(approve_order, orders_api)\nrequires_permission(orders_api, approve)\n"
       "requires_permission(approve_order, approve)\n",
       "clerk approve missing -/req [usecase 'approve_order'; api 'orders_api' via usecase 'approve_order']\n",
       "actor 'clerk' is missing permission 'approve' required by usecase 'approve_order', api 'orders_api' via "
       "usecase 'approve_order'\n"},
      {"paths by use-case id", "performs(clerk, b)\nperforms(clerk, a)\nrequires_permission(b, p)\n"
                               "requires_permission(a, p)\nhas_permission(clerk, p)\n",
       "clerk p ok held/req [usecase 'a'; usecase 'b']\n", ""},
      {"an API invoked by a use case without actors, and by one with",
       "invokes(lonely, orders_api)\ninvokes(a, orders_api)\nperforms(clerk, a)\n"
       "requires_permission(orders_api, p)\nrequires_permission(orders_api, approve)\n",
       "clerk approve missing -/req [api 'orders_api' via usecase 'a']\n"
       "clerk p missing -/req [api 'orders_api' via usecase 'a']\n",
       "api 'orders_api' requires permission 'p', but invoking usecase 'lonely' has no actor path\n"
       "api 'orders_api' requires permission 'approve', but invoking usecase 'lonely' has no actor path\n"
       "actor 'clerk' is missing permission 'approve' required by api 'orders_api' via usecase 'a'\n"
       "actor 'clerk' is missing permission 'p' required by api 'orders_api' via usecase 'a'\n"},
      {"an API nobody invokes", "requires_permission(orders_api, p)\n", "", ""},
      {"an API's invokers by id, each once however often it is invoked",
       "invokes(lonely, orders_api)\ninvokes(b, orders_api)\ninvokes(lonely, orders_api)\ninvokes(a, orders_api)\n"
       "invokes(b, orders_api)\nperforms(clerk, b)\nperforms(clerk, a)\nrequires_permission(orders_api, p)\n",
       "clerk p missing -/req [api 'orders_api' via usecase 'a'; api 'orders_api' via usecase 'b']\n",
       "api 'orders_api' requires permission 'p', but invoking usecase 'lonely' has no actor path\n"
       "actor 'clerk' is missing permission 'p' required by api 'orders_api' via usecase 'a', api 'orders_api' via "
       "usecase 'b'\n"},
      {"use cases and APIs without actors in id order",
       "requires_permission(lonely, p)\nrequires_permission(b, p)\ninvokes(lonely, other_api)\n"
       "invokes(b, orders_api)\nrequires_permission(other_api, p)\nrequires_permission(orders_api, p)\n",
       "",
       "usecase 'b' requires permission 'p', but no actor performs the use case or its containing BUC\n"
       "usecase 'lonely' requires permission 'p', but no actor performs the use case or its containing BUC\n"
       "api 'orders_api' requires permission 'p', but invoking usecase 'b' has no actor path\n"
       "api 'other_api' requires permission 'p', but invoking usecase 'lonely' has no actor path\n"},
  };
  // The same elements serve the whole table, so elements a case leaves unmentioned must not add
  // rows or warnings.
  testing::expect_analysis_cases(kElements, cases, audit_text, check_permissions);
}

TEST(PermissionAudit, WarningsAreLocated) {
  // Built to draw one warning from each stage of the check: lonely requires p itself, it invokes
  // an API that requires p, and boss holds p without needing it. As lonely has no actor, no
  // missing row appears beside them.
  testing::BuiltModel built = build_clean(
      kElements, "requires_permission(lonely, p)\ninvokes(lonely, orders_api)\nrequires_permission(orders_api, p)\n"
                 "has_permission(boss, p)\n");
  const Model& model = built.build.model;
  const Diagnostics warnings = check_permissions(model);
  // An assertion rather than an expectation, because the indexing below needs three entries.
  ASSERT_EQ(warnings.size(), 3u);
  // The positions also fix the order of the stages: use cases, then APIs, then actors. For the API
  // warning the span is that of the API, although the message names the invoking use case as well.
  EXPECT_EQ(warnings[0].span, span_of(model.span_table, "usecase", "lonely"));
  EXPECT_EQ(warnings[1].span, span_of(model.span_table, "api", "orders_api"));
  EXPECT_EQ(warnings[2].span, span_of(model.span_table, "actor", "boss"));
}

}  // namespace
}  // namespace trovlet::access::permission_audit_test
