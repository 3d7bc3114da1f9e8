#include "core/state/typescript_shapes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/testing/state_results.h"
#include "core/testing/statement_tables.h"

namespace trovlet {
namespace {

using namespace trovlet::testing;
using AV = AbstractValue;

std::string field_text(const FieldShape& field) {
  switch (field.kind) {
    case FieldShapeKind::Literal: return "'" + field.literal + "'";
    case FieldShapeKind::Bool: return field.flag ? "true" : "false";
    case FieldShapeKind::Null: return "null";
    case FieldShapeKind::Present: return "present" + (field.type_text ? ":" + *field.type_text : std::string());
  }
  return "?";
}

std::string inputs_text(const Model& model, const std::vector<TypeScriptStateInput>& inputs) {
  std::string out;
  for (const TypeScriptStateInput& input : inputs) {
    out += fmt::format("{}#{} by {}:", input.result->entity_id, model.entities.get(input.entity).label,
                       input.status_column);
    for (size_t p = 0; p < input.result->patterns.size(); ++p) {
      const StateShape shape = state_shape(input, p);
      std::vector<std::string> fields;
      for (const auto& [column, field] : shape.fields) fields.push_back(column + "=" + field_text(field));
      out += fmt::format(" {}{}{}{{{}}}", shape.status_text, shape.is_initial ? "^" : "", shape.is_terminal ? "$" : "",
                         fmt::join(fields, ","));
    }
    out += "\n";
  }
  return out;
}

// The shapes of hand-written results over the model of `text`.
std::string shapes_of(const std::string& text, const std::vector<StatePatternResult>& results) {
  const BuiltModel built = build_text(text);
  EXPECT_EQ(built.diagnostics, "");
  return inputs_text(built.build.model, typescript_state_shapes(built.build.model, results));
}

TEST(TypeScriptStateShapes, StatusColumnShapesAndDroppedResults) {
  const std::string model =
      "event Pay \"Pay\"\n"
      "entity order \"Order\" { phase: Enum(x, y) status: Enum(open, paid) paid_at: DateTime @null }\n"
      "transitions(order.status, Pay, open -> paid)\n"
      "entity ticket \"Ticket\" { priority: Enum(low, high) done: Bool }\n"
      "entity flag \"Flag\" { on: Bool seen_at: DateTime @null }\n";
  const std::vector<StatePatternResult> results = {
      // A typed nullable axis gives its type to a present value; the status
      // column is the lifecycle's, though phase is the first Enum axis.
      state_result("order", "Order",
                   {enum_axis("phase", {"x", "y"}), enum_axis("status", {"open", "paid"}),
                    nullable_axis("paid_at", "timestamptz")},
                   {row({AV::of_variant("x"), AV::of_variant("open"), AV::null()}, {}, true),
                    row({AV::of_variant("y"), AV::of_variant("paid"), AV::present()}, {via("pay")}, false, true)}),
      // No lifecycle: the first Enum axis; a value off its domain reads as is.
      state_result("ticket", "Ticket", {bool_axis("done"), enum_axis("priority", {"low", "high"})},
                   {row({AV::of_bool(false), AV::of_variant("low")}, {}, true),
                    row({AV::of_bool(true), AV::null()}, {}, false, true)}),
      // Neither a lifecycle nor an Enum axis: left out.
      state_result("flag", "Flag", {bool_axis("on"), nullable_axis("seen_at")}, {row({AV::of_bool(true), AV::null()})}),
      // No entity of that id: left out.
      state_result("ghost", "Ghost", {enum_axis("s", {"a"})}, {row({AV::of_variant("a")})}),
  };
  EXPECT_EQ(shapes_of(model, results),
            "order#Order by status: open^{paid_at=null,phase='x'} paid${paid_at=present:timestamptz,phase='y'}\n"
            "ticket#Ticket by priority: low^{done=false} null${done=true}\n");
  // A lifecycle column that is no axis leaves every pattern without status.
  EXPECT_EQ(shapes_of("event Go \"Go\"\nentity job \"Job\" { status: Enum(new, done) urgent: Bool }\n"
                      "transitions(job.status, Go, new -> done)\n",
                      {state_result("job", "Job", {bool_axis("urgent")}, {row({AV::of_bool(true)}, {}, true, true)})}),
            "job#Job by status: _^${urgent=true}\n");
}

}  // namespace
}  // namespace trovlet
