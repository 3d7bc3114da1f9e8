/*
 * Builds small models from source text, prints the lowered properties and the diagnostics as plain
 * text, and compares that with the expected text. The printers build on each other:
 * `property_text` calls `expr_text` for each part of the formula, which calls `atom_text` for a
 * comparison, which calls `value_text` for a constant on the right. `lowered` runs the whole
 * build, so parsing and lowering are tested together. The deep-nesting test does not print its
 * trees; it checks node counts and single atoms.
 */
#include "core/check/temporal_property.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/testing/model_text.h"

namespace trovlet {
namespace {

// Names the alternative as well as the value, so a test can tell Bool(true) from a Variant called
// true. Whatever is none of the four tested alternatives prints as Present.
std::string value_text(const EffectValue& value) {
  if (const auto* v = std::get_if<EffectValue::Variant>(&value.value)) return fmt::format("Variant({})", v->name);
  if (const auto* v = std::get_if<EffectValue::Bool>(&value.value)) return fmt::format("Bool({})", v->value);
  if (const auto* v = std::get_if<EffectValue::Int>(&value.value)) return fmt::format("Int({})", v->value);
  return std::holds_alternative<EffectValue::Null>(value.value) ? "Null" : "Present";
}

// The left side prints bare and the right side with its kind, as in `Order.total > Column(limit)`.
// That shows whether a bare word was lowered to a column or to a variant.
std::string atom_text(const TemporalAtom& atom) {
  std::string rhs;
  if (const auto* v = std::get_if<TemporalRhs::Value>(&atom.rhs.value))
    rhs = value_text(v->value);
  else if (const auto* i = std::get_if<TemporalRhs::Int>(&atom.rhs.value))
    rhs = fmt::format("Int({})", i->value);
  else {
    // The last alternative: `std::get` throws if the right side is none of the three.
    const auto& c = std::get<TemporalRhs::Column>(atom.rhs.value);
    // The entity is optional here: `Order.limit` prints as Column(Order.limit) and a bare `limit`
    // as Column(limit).
    rhs = fmt::format("Column({}{})", c.entity ? *c.entity + "." : "", c.column);
  }
  return fmt::format("{}{} {} {}", atom.entity ? *atom.entity + "." : "", atom.column, cmp_op_text(atom.op), rhs);
}

// Bottom up over the flat tree: children always come before their parent.
std::string expr_text(const TemporalExpr& expr) {
  // `texts[i]` is the text of node i, so exactly one string must be pushed per node for the
  // operand indices to match.
  std::vector<std::string> texts;
  for (const TemporalExpr::Node& node : expr.nodes) {
    if (const auto* a = std::get_if<TemporalExpr::Atom>(&node))
      texts.push_back(atom_text(a->atom));
    else if (const auto* n = std::get_if<TemporalExpr::Not>(&node))
      texts.push_back(fmt::format("Not({})", texts[n->operand]));
    else if (const auto* a = std::get_if<TemporalExpr::And>(&node))
      texts.push_back(fmt::format("And({}, {})", texts[a->left], texts[a->right]));
    else {
      const auto& o = std::get<TemporalExpr::Or>(node);
      texts.push_back(fmt::format("Or({}, {})", texts[o.left], texts[o.right]));
    }
  }
  // The root comes last, after its operands. The list must not be empty, which holds for a
  // recorded property since it has at least one atom.
  return texts.back();
}

std::string property_text(const TemporalProperty& p) {
  std::string formula;
  if (const auto* a = std::get_if<PropertyFormula::Always>(&p.formula.formula))
    formula = fmt::format("always {}", expr_text(a->expr));
  else if (const auto* e = std::get_if<PropertyFormula::Eventually>(&p.formula.formula))
    formula = fmt::format("eventually {}", expr_text(e->expr));
  else {
    // Both sides are full trees with their own indices, so each is printed on its own.
    const auto& l = std::get<PropertyFormula::LeadsTo>(p.formula.formula);
    formula = fmt::format("leads_to {} ~> {}", expr_text(l.antecedent), expr_text(l.consequent));
  }
  // The label is printed even when the source gives none; `property p eventually(...)` then shows
  // as p "p".
  return fmt::format("{} \"{}\": {}\n", p.id, p.label, formula);
}

// The lowered table, then the rendered diagnostics.
std::string lowered(const std::string& text) {
  // The file name has to match the `m.trov:` prefix in the expected diagnostics.
  LoadedSources sources = testing::sources_of({{"m.trov", text}});
  ModelBuild built = build_model(sources);
  std::string out;
  for (const TemporalProperty& p : built.model.temporal_properties) out += property_text(p);
  return out + testing::rendered(sources, sources.diagnostics) + testing::rendered(sources, built.diagnostics);
}

// The table covers each formula shape, each kind of right side, and the errors of a single atom.
// The later cases fix the order of reporting and the handling of ids.
TEST(TemporalProperty, LowersShapesAndReportsTheFirstError) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {R"(property p "Paid" always(Order.status == paid))", "p \"Paid\": always Order.status == Variant(paid)\n"},
      {"property p eventually(status == paid)", "p \"p\": eventually status == Variant(paid)\n"},
      {"property p leads_to(Order.status == placed, Order.status == shipped)",
       "p \"p\": leads_to Order.status == Variant(placed) ~> Order.status == Variant(shipped)\n"},
      {"property p always(Order.total >= 0)", "p \"p\": always Order.total >= Int(0)\n"},
      {"property p always(Order.total > Order.limit)", "p \"p\": always Order.total > Column(Order.limit)\n"},
      {"property p always(Order.total > limit)", "p \"p\": always Order.total > Column(limit)\n"},
      {"property p always(Order.active == true and x != null or y == present)",
       "p \"p\": always Or(And(Order.active == Bool(true), x != Null), y == Present)\n"},
      {"property p always(not (Order.status == paid) and (Order.active == false))",
       "p \"p\": always And(Not(Order.status == Variant(paid)), Order.active == Bool(false))\n"},
      {"property p always(Order.total >= 9223372036854775807)",
       "p \"p\": always Order.total >= Int(9223372036854775807)\n"},
      {"property p always(Order.a != b)", "p \"p\": always Order.a != Variant(b)\n"},
      {"property p always(Order.active > true)",
       "error: m.trov:1:1: invalid temporal property 'p': temporal comparison `>` requires an Int literal or column "
       "on the rhs\n"
       "  hint: use always/eventually/leads_to with ==/!= or Int comparisons (<,>,<=,>=) over entity columns, "
       "combining with and / or / not (`/\\` `\\/` `~` remain aliases)\n"},
      {"property p always(Order.due < now)",
       "error: m.trov:1:1: invalid temporal property 'p': `now` is not supported in temporal property atoms\n"},
      {"property p always(5 < Order.total)",
       "error: m.trov:1:1: invalid temporal property 'p': temporal atom lhs must be a column, got IntLit(\"5\")\n"},
      {"property p always(now < Order.total)",
       "error: m.trov:1:1: invalid temporal property 'p': temporal atom lhs must be a column, got Now\n"},
      {"property p always(a == 1 and b > 99999999999999999999)",
       "error: m.trov:1:1: invalid temporal property 'p': invalid integer literal `99999999999999999999`\n"},
      // Left to right: the first failing atom is the one reported.
      {"property p always(5 < a or b < now)",
       "error: m.trov:1:1: invalid temporal property 'p': temporal atom lhs must be a column, got IntLit(\"5\")\n"},
      // The consequent is not examined when the antecedent fails.
      {"property p leads_to(a < now, 5 < b)",
       "error: m.trov:1:1: invalid temporal property 'p': `now` is not supported in temporal property atoms\n"},
      {"property p leads_to(a == b, 5 < b)",
       "error: m.trov:1:1: invalid temporal property 'p': temporal atom lhs must be a column, got IntLit(\"5\")\n"},
      {"property p always(a == 1)\nproperty p always(b == 2)",
       "p \"p\": always a == Int(1)\n"
       "error: m.trov:2:1: duplicate temporal property id 'p'\n"
       "  hint: each `property` declaration must have a unique id\n"},
      // A failed property is not recorded, so its id is free again.
      {"property p always(a < now)\nproperty p always(b == 2)",
       "p \"p\": always b == Int(2)\n"
       "error: m.trov:1:1: invalid temporal property 'p': `now` is not supported in temporal property atoms\n"},
  };
  for (const Case& c : cases) {
    std::string out = lowered(c.text);
    // Only the first line of an InvalidTemporalProperty is compared but for
    // the one case that spells out the hint.
    if (c.expected.find("hint: use always") == std::string::npos) {
      // Copies the output line by line and leaves out the long hint, so the other error cases need
      // not repeat it. Other hints, such as the one for a duplicate id, are kept and compared.
      std::string kept;
      size_t pos = 0;
      while (pos < out.size()) {
        // The end lies just past the newline, so each piece carries its own line end and the kept
        // pieces join up unchanged. The loop relies on the output ending in a newline.
        size_t end = out.find('\n', pos) + 1;
        std::string line = out.substr(pos, end - pos);
        if (!line.starts_with("  hint: use always")) kept += line;
        pos = end;
      }
      out = kept;
    }
    // The source text is added to the message, since a failure in a loop does not show which case
    // it came from.
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

// Equality turns a bare word into a Variant, as in `a == paid`; this makes sure that digits do not
// take that path.
TEST(TemporalProperty, IntegerLiteralRhsAfterEqualityIsAnInt) {
  // An integer on the right is an Int whatever the operator.
  EXPECT_EQ(lowered("property p always(a == 1)"), "p \"p\": always a == Int(1)\n");
}

TEST(TemporalProperty, DeepFormulasLowerWithoutRecursion) {
  // 100,000 chained and terms, and 100,000 nested not (...): parsed, lowered and
  // destroyed on explicit stacks (the tests run under ASan, which enlarges
  // every frame).
  constexpr int kTerms = 100000;
  // The first term is written here without a leading `and`, so the loop starts at 1 and ends with
  // a99999.
  std::string chain = "property chain always(a0 == 0";
  for (int i = 1; i < kTerms; ++i) chain += fmt::format(" and a{} == {}", i, i);
  chain += ")\n";
  std::string nots = "property nots always(";
  for (int i = 0; i < kTerms; ++i) nots += "not (";
  // The loop opened one parenthesis per `not`, closed here by the repeated `)`; the last `)`
  // closes `always(`.
  nots += "a == 1" + std::string(kTerms, ')') + ")\n";

  LoadedSources sources = testing::sources_of({{"m.trov", chain + nots}});
  ModelBuild built = build_model(sources);
  EXPECT_EQ(testing::rendered(sources, sources.diagnostics) + testing::rendered(sources, built.diagnostics), "");
  // Must be an ASSERT: the lines below index both properties and would read past the end if one
  // were missing.
  ASSERT_EQ(built.model.temporal_properties.size(), 2u);
  const auto& and_tree = std::get<PropertyFormula::Always>(built.model.temporal_properties[0].formula.formula).expr;
  // 100,000 atoms joined by 99,999 And nodes make 199,999.
  EXPECT_EQ(and_tree.nodes.size(), 2u * kTerms - 1);
  const auto& not_tree = std::get<PropertyFormula::Always>(built.model.temporal_properties[1].formula.formula).expr;
  // One Not per level and the single atom at the bottom make 100,001.
  EXPECT_EQ(not_tree.nodes.size(), size_t{kTerms} + 1);
  // The first and the last term keep their place.
  const auto& root = std::get<TemporalExpr::And>(and_tree.nodes[and_tree.root()]);
  // The chain groups to the left, so the root's right operand is the last term, a99999.
  EXPECT_EQ(atom_text(std::get<TemporalExpr::Atom>(and_tree.nodes[root.right]).atom),
            fmt::format("a{} == Int({})", kTerms - 1, kTerms - 1));
  // The walk goes down the left side before it emits anything, so the first term lands at index 0.
  EXPECT_EQ(atom_text(std::get<TemporalExpr::Atom>(and_tree.nodes[0]).atom), "a0 == Int(0)");
}

}  // namespace
}  // namespace trovlet
