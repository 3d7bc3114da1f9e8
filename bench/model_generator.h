#pragma once
// The synthetic trov model of the benchmarks, one module text at a time:
// many modules that import each other, every element kind, entity columns,
// relations, rules and temporal properties. The benchmark writes it in
// several sizes; a test checks a small one under the sanitizers.

#include <string>

#include <fmt/format.h>

namespace trovlet::bench {

namespace detail {

// One group of elements and statements; group g > 0 also relates to g - 1.
inline void write_group(std::string& out, int m, int g) {
  const std::string s = fmt::format("{}_{}", m, g);
  out += fmt::format(
      "actor Actor_{0} \"Actor {0}\"\n"
      "  description \"Somebody who works with group {0}\"\n"
      "extsystem Ext_{0} \"External {0}\"\n"
      "system Sys_{0} \"System {0}\"\n"
      "requirement Req_{0} \"Requirement {0}\"\n"
      "  priority \"high\"\n"
      "  stakeholder \"Operations\"\n"
      "  acceptance criteria \"It works for group {0}\"\n"
      "adr Adr_{0} \"Decision {0}\"\n"
      "  adr_status accepted\n"
      "  context \"We needed a choice\"\n"
      "  decision \"Use the simple thing\"\n"
      "nfr Nfr_{0} \"Latency {0}\"\n"
      "  metric latency\n"
      "  target \"p99 < 200ms\"\n"
      "quality Qual_{0} \"Performance {0}\"\n"
      "constraint Con_{0} \"Budget {0}\"\n"
      "concept Concept_{0} \"Concept {0}\"\n"
      "domain_object Dom_{0} \"Domain object {0}\"\n"
      "aggregate Agg_{0} \"Aggregate {0}\"\n"
      "valueobject Val_{0} \"Value object {0}\"\n"
      "business Biz_{0} \"Business {0}\"\n"
      "buc Buc_{0} \"Business use case {0}\"\n"
      "flow Flow_{0} \"Flow {0}\"\n"
      "step StepA_{0} \"Step A {0}\"\n"
      "step StepB_{0} \"Step B {0}\"\n"
      "usagescene Scene_{0} \"Scene {0}\"\n"
      "usecase Uc_{0} \"Use case {0}\"\n"
      "  precondition \"The record exists\"\n"
      "  postcondition \"The record is active\"\n"
      "  error \"The record is locked\"\n"
      "screen Screen_{0} \"Screen {0}\"\n"
      "field Field_{0} \"Field {0}\"\n"
      "  access editable\n"
      "  required true\n"
      "event Ev_{0} \"Event {0}\"\n"
      "entity Ent_{0} \"Entity {0}\" {{\n"
      "  id: Int @pk\n"
      "  name: String @unique @label(\"Name\")\n"
      "  amount: Int @default(\"0\") @check(\"amount >= 0\")\n"
      "  status: Enum(draft, active, closed) @default(draft)\n"
      "  created_at: DateTime @default(\"now\")\n"
      "}}\n"
      "state St_{0} \"State {0}\"\n"
      "condition Cond_{0} \"Condition {0}\"\n"
      "variation Var_{0} \"Variation {0}\"\n"
      "api Api_{0} \"API {0}\"\n"
      "  method POST\n"
      "  path \"/groups/{0}\"\n"
      "dto Dto_{0} \"DTO {0}\" {{\n"
      "  name: String\n"
      "  amount: Int\n"
      "}}\n"
      "location Loc_{0} \"Location {0}\"\n"
      "timing Time_{0} \"Timing {0}\"\n"
      "medium Med_{0} \"Medium {0}\"\n"
      "permission Perm_{0} \"Permission {0}\"\n"
      "performs(Actor_{0}, Uc_{0})\n"
      "uses(Actor_{0}, Ext_{0})\n"
      "owns(Sys_{0}, Ent_{0})\n"
      "contains(Buc_{0}, Uc_{0})\n"
      "contains(Buc_{0}, Flow_{0})\n"
      "contains(Flow_{0}, StepA_{0})\n"
      "contains(Sys_{0}, Api_{0})\n"
      "contains(Screen_{0}, Field_{0})\n"
      "contains(Agg_{0}, Dom_{0})\n"
      "precedes(StepA_{0}, StepB_{0})\n"
      "belongs(Buc_{0}, Biz_{0})\n"
      "motivates(Req_{0}, Buc_{0})\n"
      "qualifies(Nfr_{0}, Qual_{0})\n"
      "applies_to(Nfr_{0}, Uc_{0})\n"
      "constrains(Con_{0}, Ent_{0})\n"
      "decides(Adr_{0}, Ent_{0})\n"
      "displays(Uc_{0}, Screen_{0})\n"
      "shows(Screen_{0}, Ent_{0})\n"
      "invokes(Uc_{0}, Api_{0})\n"
      "creates(Api_{0}, Ent_{0})\n"
      "updates(Uc_{0}, Ent_{0})\n"
      "request(Api_{0}, Dto_{0})\n"
      "raises(Uc_{0}, Ev_{0})\n"
      "has_permission(Actor_{0}, Perm_{0})\n"
      "requires_permission(Uc_{0}, Perm_{0})\n"
      "requires_medium(Uc_{0}, Med_{0})\n"
      "maps_to(Dom_{0}, Ent_{0})\n"
      "maps_field(Field_{0}, Ent_{0}, name)\n"
      "transitions(Ent_{0}.status, Ev_{0}, draft -> active)\n"
      "sets(Uc_{0}, Ent_{0}, status == active)\n"
      "forbidden(Ent_{0}, status == closed, amount < 0)\n"
      "invariant(Ent_{0}).when(status == active).then(amount >= 0)\n"
      "property Prop_{0} \"Amounts stay positive {0}\"\n"
      "  always(Ent_{0}.amount >= 0)\n\n",
      s);
  out += fmt::format(
      "required(Ent_{0}, status == active)\n"
      "exclusive(Ent_{0}, status == draft, amount > 100)\n"
      "after(Uc_{0}).assert(Ent_{0}.status == active)\n\n",
      s);
  if (g == 0) return;
  // The relation crosses from system g to system g - 1: coordinated by the
  // use case of g through the APIs of both systems.
  out += fmt::format(
      "relate(Ent_{0}_{1}, Ent_{0}_{2}, N:1).on_delete(cascade)\n"
      "coordinates(Uc_{0}_{1}, Ent_{0}_{1}, Ent_{0}_{2})\n"
      "invokes(Uc_{0}_{1}, Api_{0}_{2})\n"
      "forbidden(Ent_{0}_{1}, Ent_{0}_{2}, Ent_{0}_{1}.status == active, Ent_{0}_{2}.status == closed)\n"
      "invariant(Ent_{0}_{1}, Ent_{0}_{2}).when(Ent_{0}_{1}.status == active).then(Ent_{0}_{2}.amount >= "
      "Ent_{0}_{1}.amount)\n"
      "when(Ent_{0}_{2}, status == closed).none(Ent_{0}_{1}, status == active)\n\n",
      m, g, g - 1);
}

}  // namespace detail

// How module m is named: "gen.mod_m" for a model whose files all lie in one
// folder gen/ (found through that folder's parent), or "mod_m" for one
// spread over many folders (found by searching every folder).
enum class ModuleNaming { InGenFolder, ByFileName };

// The text of module `m` of a model with `groups` groups per module. Module
// m declares its module and imports the first entity and API of module m-1.
inline std::string generated_module(int m, int groups, ModuleNaming naming = ModuleNaming::InGenFolder) {
  const char* prefix = naming == ModuleNaming::InGenFolder ? "gen." : "";
  std::string out = fmt::format("// Generated benchmark module {}.\nmodule {}mod_{}\n\n", m, prefix, m);
  if (m > 0) out += fmt::format("import {1}mod_{0}.{{Ent_{0}_0, Api_{0}_0}}\n\n", m - 1, prefix);
  for (int g = 0; g < groups; ++g) detail::write_group(out, m, g);
  if (m > 0)
    out += fmt::format(
        "relate(Ent_{0}_0, Ent_{1}_0, N:1)\ncoordinates(Uc_{0}_0, Ent_{0}_0, Ent_{1}_0)\ninvokes(Uc_{0}_0, "
        "Api_{1}_0)\n",
        m, m - 1);
  return out;
}

}  // namespace trovlet::bench
