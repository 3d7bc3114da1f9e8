/*
 * Checks the reason given for an empty diagram against a table of small models written as text.
 * Each row is built, asked about under one selection and one set of options, and compared with the
 * exact phrase, so a change of wording must be made here too. One shop model serves most rows: it
 * draws when unscoped and mostly comes out empty when narrowed to a BUC that has no relations.
 */
#include "emit/diagram/empty_diagram.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

// An order lifecycle, a use case that writes the order through an API of a
// system, and a BUC that reaches none of it.
const std::string kShop =
    "actor cust \"Customer\"\nbuc lonely \"Lonely\"\nusecase place \"Place\"\nsystem shop \"Shop\"\n"
    "api create \"Create\"\nevent paid \"Paid\"\n"
    "entity Order \"Order\" { id: Int @pk total: Int status: Enum(open, paid) }\n"
    "performs(cust, place)\ninvokes(place, create)\ncreates(create, Order)\ncontains(shop, create)\n"
    "raises(place, paid)\ntransitions(Order.status, paid, open -> paid)\n";

// One row of the table. A reason of nullopt means the diagram is expected to draw something;
// `name` is printed when the row fails.
struct EmptyCase {
  const char* name;
  std::string model;
  DiagramSelection selection;
  EmitOptions options;
  std::optional<std::string> reason;
};

TEST(EmptyDiagram, SaysWhyNothingIsDrawn) {
  const EmitOptions all;
  // The BUC "lonely" is declared in the shop model but appears in none of its relations, so this
  // scope leaves out the entity, the event, the system and the states.
  const EmitOptions lonely = emit_options_for_bucs({"lonely"});
  // Used with a model that holds only an actor, so the filter, and not an empty model, is what
  // leaves nothing.
  EmitOptions entities_only;
  entities_only.node_kinds = {"entity"};
  // No use case in the shop model is called "other", so the only one that writes, "place", falls
  // outside the scope.
  EmitOptions other_use_case;
  other_use_case.scope = EmitScope::use_cases({"other"});
  // The pairs matter: the same selection appears with a model that lacks the needed elements and
  // with a scope that hides them, and must give different phrases. The layered graph under the
  // lonely scope is the exception and still draws.
  const EmptyCase cases[] = {
      {"a graph with elements draws", kShop, DiagramSelection::Layered, all, std::nullopt},
      {"an empty model", "", DiagramSelection::Layered, all, "the model has no elements it shows"},
      {"a scope that reaches nothing", kShop, DiagramSelection::Layered, lonely, std::nullopt},
      {"a filter that leaves nothing", "actor a \"A\"\n", DiagramSelection::Boundaryless, entities_only,
       "the node-kind filter leaves no element"},
      {"the boundaryless graph of an empty model", "", DiagramSelection::Boundaryless, all,
       "the model has no elements or relations it shows"},
      {"transitions draw a state diagram", kShop, DiagramSelection::State, all, std::nullopt},
      {"no transitions", "actor a \"A\"\n", DiagramSelection::State, all, "the model has no transitions"},
      {"transitions outside a BUC scope", kShop, DiagramSelection::State, lonely,
       "no transition has both of its states in the BUC scope (a BUC's scope reaches a state only through a "
       "relation to it, and transitions are not relations)"},
      {"a write draws a sequence", kShop, DiagramSelection::Sequence, all, std::nullopt},
      {"no use case in scope writes", kShop, DiagramSelection::Sequence, lonely,
       "no use case in the scope reads or writes an entity"},
      {"no entities", "actor a \"A\"\n", DiagramSelection::Er, all, "the model has no entities"},
      {"no entity in scope", kShop, DiagramSelection::Er, lonely, "no entity is in the BUC scope"},
      {"no events", "actor a \"A\"\n", DiagramSelection::EventFlow, all, "the model has no events"},
      {"no event in scope", kShop, DiagramSelection::EventFlow, lonely, "no event is in the BUC scope"},
      {"an input draws the business area", kShop, DiagramSelection::BusinessArea, all, std::nullopt},
      {"no input of the use cases given", kShop, DiagramSelection::BusinessArea, other_use_case,
       "no business input belongs to the use cases given"},
      {"a system with an API draws the technical area", kShop, DiagramSelection::TechnicalArea, all, std::nullopt},
      {"no system with an API or entity", "actor a \"A\"\n", DiagramSelection::TechnicalArea, all,
       "no system contains an API or owns an entity"},
      {"no API or entity of a system in scope", kShop, DiagramSelection::TechnicalArea, lonely,
       "no API or entity of a system is in the BUC scope"},
  };
  for (const EmptyCase& c : cases) {
    // The built model is kept in a local because the call below only borrows it.
    testing::BuiltModel built = testing::build_text(c.model);
    EXPECT_EQ(empty_diagram_reason(built.build.model, c.selection, c.options), c.reason) << c.name;
  }
}

}  // namespace
}  // namespace trovlet
