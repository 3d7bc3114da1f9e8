// What the export's warnings call the module's parts: a relation as
// declared, a variable as the column or relation of the model it holds,
// a rule in the model's words where its text is not known.

#include "emit/tla/tla_model_words.h"

#include <gtest/gtest.h>

#include "core/testing/statement_tables.h"
#include "emit/tla/tla_context.h"

namespace trovlet {
namespace {

// Options appear only where declared, and the value "set null" keeps its quotes while cascade and
// restrict stay bare.
TEST(TlaModelWords, RelationsAsDeclared) {
  testing::BuiltModel built = testing::build_text(
      "entity Order \"O\" { id: Int @pk }\nentity Customer \"C\" { id: Int @pk }\n"
      "relate(Order, Customer, N:1)\nrelate(Order, Customer, 1:1).optional()\n"
      "relate(Customer, Order, 1:N).on_delete(cascade).on_update(\"set null\")\n"
      "relate(Order, Customer, N:M).optional().on_delete(restrict)\n");
  std::vector<std::string> texts;
  // The model's predicates can be of other kinds as well, so only the relations are kept, in the
  // order the model holds them.
  for (const Predicate& predicate : built.build.model.predicates)
    if (is_relate_kind(predicate.kind)) texts.push_back(tla_relation_text(built.build.model, predicate));
  // Comparing the whole list makes a missing, additional or reordered relation fail, not just a
  // misworded one.
  EXPECT_EQ(texts, (std::vector<std::string>{"relate(Order, Customer, N:1)", "relate(Order, Customer, 1:1).optional()",
                                             "relate(Customer, Order, 1:N).on_delete(cascade).on_update(\"set null\")",
                                             "relate(Order, Customer, N:M).optional().on_delete(restrict)"}));
}

// The entity and links are filled in by hand, since the lookup needs no Model.
TEST(TlaModelWords, VariablesAsTheModelsColumnsAndRelations) {
  TlaEntity order;
  order.entity_id = "Order";
  // One plain column, one comparison and the made marker. Order_made is also set as order.made
  // below, so its case shows that the wording for made rows wins over the column wording.
  order.variables = {{"Order_status", "status", "{}", TlaVarKind::Status},
                     {"Order_prop_total_5", "__cmp:total>5", "BOOLEAN", TlaVarKind::Proposition},
                     {"Order_made", std::string(kMadeColumn), "BOOLEAN", TlaVarKind::Bool}};
  order.made = "Order_made";
  // Left out of order.variables on purpose of the lookup: the flag is matched through this field
  // alone.
  order.renewal_flag = "Order_renewed";
  std::vector<TlaLink> links(4);
  const TlaLinkKind kinds[] = {TlaLinkKind::Owner, TlaLinkKind::Partner, TlaLinkKind::Related, TlaLinkKind::Belongs};
  // The links differ only in variable and kind, so each expected text depends on the kind: link_0
  // is Owner, link_3 is Belongs.
  for (size_t i = 0; i < links.size(); ++i) {
    links[i].member = "Order";
    links[i].owner = "Customer";
    links[i].variable = "link_" + std::to_string(i);
    links[i].kind = kinds[i];
  }
  // Other_x belongs to no entity or link and must come back as it went in.
  const std::pair<const char*, const char*> cases[] = {
      {"Order_status", "Order.status"},
      {"Order_prop_total_5", "`total>5` of Order"},
      {"Order_made", "which rows of Order are made"},
      {"Order_renewed", "which rows of Order are made again"},
      {"link_0", "which row of Customer a row of Order belongs to"},
      {"link_1", "which row of Customer a row of Order is the partner of"},
      {"link_2", "which rows of Customer a row of Order is related to"},
      {"link_3", "whether the row of Order belongs to the row of Customer"},
      {"Other_x", "Other_x"},
  };
  for (const auto& [name, words] : cases) EXPECT_EQ(tla_variable_words({order}, links, name), words) << name;
}

// Without the model's files (a model a test made), a rule is named by its
// kind and entities, never by its definition in the module.
TEST(TlaModelWords, RulesInTheModelsWordsWithoutTheirText) {
  // The two forbidden rules land in different tables, the one on Stay alone in Forbidden and the
  // one on Stay and Room in CrossForbidden, so both have index 0. The when rule stands on the
  // eighth line of this text, which the place m.trov:8:1 below depends on; a line added above it
  // changes that place.
  testing::BuiltModel built = testing::build_text(
      "entity Stay \"S\" { id: Int @pk status: Enum(a, b) }\nentity Room \"R\" { id: Int @pk status: Enum(a, b) }\n"
      "usecase U \"U\"\nupdates(U, Stay)\nrelate(Stay, Room, N:1)\n"
      "forbidden(Stay, status == b)\nforbidden(Stay, Room, Stay.status == a, Room.status == b)\n"
      "when(Stay, status == a).none(Room, status == b)\nafter(U).assert(Stay.status == a)\n"
      "property P \"P\" always(Stay.status != b)\n");
  const Model& model = built.build.model;
  const std::pair<RuleRef, const char*> cases[] = {
      {{RuleTable::Forbidden, 0}, "forbidden(Stay, ...)"},
      {{RuleTable::CrossForbidden, 0}, "forbidden(Stay, Room, ...)"},
      {{RuleTable::Quantifier, 0}, "none(Room) from Stay"},
      {{RuleTable::After, 0}, "after(U).assert(Stay.status == a)"},
      {{RuleTable::Property, 0}, "property P"},
  };
  // The null sources force the model's wording. The after rule still shows its condition, as its
  // words are rebuilt from the assertion.
  for (const auto& [rule, words] : cases) EXPECT_EQ(tla_rule_words(model, nullptr, rule), words) << words;
  // With them, as written and where.
  EXPECT_EQ(tla_rule_words(model, &built.sources.files, {RuleTable::Quantifier, 0}),
            "when(Stay, status == a).none(Room, status == b) (m.trov:8:1)");
  // Only the place goes: the rule's own text stays, with a single space before "reads".
  EXPECT_EQ(tla_warnings_in_module(model, &built.sources.files,
                                   {"when(Stay, status == a).none(Room, status == b) (m.trov:8:1) reads Room"}),
            std::vector<std::string>{"when(Stay, status == a).none(Room, status == b) reads Room"});
}

}  // namespace
}  // namespace trovlet
