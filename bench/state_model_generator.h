#pragma once
// The state-heavy model shapes of the benchmarks, as model texts: many
// Bool axes toggled by many use cases; a long Enum lifecycle whose every
// transition many use cases raise; an entity under a thousand forbidden
// rules; a wide model of many entities and predicates; and a thousand
// two-entity constraints over 64-pattern entities.

#include <string>

#include <fmt/format.h>

namespace trovlet::bench {

// One entity with `axes` Bool columns, each switched on and off by
// `users` use cases apiece: 2^axes reachable patterns. With `status`, also
// an Enum column of one value, which the TypeScript state types need to
// write the entity and which adds no pattern.
inline std::string bool_toggle_model(int axes, int users, bool status = false) {
  std::string out = "entity T \"Toggles\" {\n  id: Int @pk\n";
  if (status) out += "  status: Enum(open)\n";
  for (int i = 0; i < axes; ++i) out += fmt::format("  b{}: Bool\n", i);
  out += "}\nusecase New \"Create\"\ncreates(New, T)\n";
  for (int i = 0; i < axes; ++i)
    for (int j = 0; j < users; ++j)
      for (const char* value : {"true", "false"})
        out += fmt::format("usecase S{0}_{1}_{2} \"Set\"\nupdates(S{0}_{1}_{2}, T)\nsets(S{0}_{1}_{2}, T, b{0} == {2})\n",
                           i, j, value);
  return out;
}

// One entity whose Enum lifecycle runs through `variants` states, each
// transition raised by `raisers` use cases.
inline std::string enum_chain_model(int variants, int raisers) {
  std::string out = "entity L \"Lifecycle\" {\n  id: Int @pk\n  status: Enum(";
  for (int i = 0; i < variants; ++i) out += fmt::format("{}v{}", i ? ", " : "", i);
  out += ")\n}\nusecase New \"Create\"\ncreates(New, L)\n";
  for (int i = 0; i + 1 < variants; ++i) {
    out += fmt::format("event E{0} \"Step {0}\"\ntransitions(L.status, E{0}, v{0} -> v{1})\n", i, i + 1);
    for (int j = 0; j < raisers; ++j) out += fmt::format("usecase R{0}_{1} \"Raise\"\nraises(R{0}_{1}, E{0})\n", i, j);
  }
  return out;
}

// One entity with an 8-variant Enum and six Bool axes (512 patterns) under
// `rules` forbidden rules of two atoms each.
inline std::string forbidden_rules_model(int rules) {
  std::string out =
      "entity F \"Forbidden\" {\n  id: Int @pk\n  kind: Enum(k0, k1, k2, k3, k4, k5, k6, k7)\n"
      "  b0: Bool\n  b1: Bool\n  b2: Bool\n  b3: Bool\n  b4: Bool\n  b5: Bool\n}\n"
      "usecase New \"Create\"\ncreates(New, F)\n";
  for (int k = 0; k < 8; ++k) out += fmt::format("usecase K{0} \"Kind\"\nupdates(K{0}, F)\nsets(K{0}, F, kind == k{0})\n", k);
  for (int b = 0; b < 6; ++b) out += fmt::format("usecase B{0} \"Flag\"\nupdates(B{0}, F)\nsets(B{0}, F, b{0} == true)\n", b);
  for (int r = 0; r < rules; ++r) out += fmt::format("forbidden(F, kind == k{}, b{} == true)\n", r % 8, (r / 8) % 6);
  return out;
}

// `entities` entities, each with its use cases, event, lifecycle, effects
// and rules: 25 predicate statements per entity.
inline std::string wide_model(int entities) {
  std::string out;
  for (int i = 0; i < entities; ++i) {
    out += fmt::format(
        "actor A{0} \"Actor\"\nbuc B{0} \"BUC\"\nusecase C{0} \"Create\"\nusecase U{0} \"Update\"\n"
        "usecase D{0} \"Delete\"\napi P{0} \"API\"\nevent X{0} \"Event\"\n"
        "entity E{0} \"Entity\" {{\n  id: Int @pk\n  status: Enum(a, b, c)\n  flag: Bool\n  note: Int @null\n"
        "  total: Int\n}}\n"
        "performs(A{0}, C{0})\nperforms(A{0}, U{0})\nperforms(A{0}, D{0})\ncontains(B{0}, C{0})\n"
        "contains(B{0}, U{0})\ncontains(B{0}, D{0})\ninvokes(C{0}, P{0})\ncreates(P{0}, E{0})\n"
        "updates(U{0}, E{0})\ndeletes(D{0}, E{0})\nraises(U{0}, X{0})\ntransitions(E{0}.status, X{0}, a -> b)\n"
        "sets(U{0}, E{0}, flag == true)\nsets(X{0}, E{0}, note == 1)\nsets(D{0}, E{0}, total < 0, true)\n"
        "forbidden(E{0}, status == c, flag == true)\nrequired(E{0}, status == a)\nexclusive(E{0}, flag == true, "
        "note == null)\ninvariant(E{0}).when(status == b).then(flag == true)\n"
        "forbidden(E{0}, total < 0)\nafter(U{0}).assert(E{0}.status == b)\n",
        i);
    if (i > 0)
      out += fmt::format(
          "reads(U{0}, E{1})\ntriggers(X{1}, U{0})\nreads(C{0}, E{1})\nwrites(U{0}, E{1})\n", i, i - 1);
    else
      out += "reads(U0, E0)\nreads(C0, E0)\nreads(D0, E0)\nwrites(C0, E0)\n";
  }
  return out;
}

// `entities` entities of six toggled Bool axes (64 patterns each) and
// `constraints` two-entity forbidden constraints over pairs of them.
inline std::string pair_constraints_model(int entities, int constraints) {
  std::string out;
  for (int e = 0; e < entities; ++e) {
    out += fmt::format(
        "entity M{0} \"Entity\" {{\n  id: Int @pk\n  b0: Bool\n  b1: Bool\n  b2: Bool\n  b3: Bool\n  b4: Bool\n"
        "  b5: Bool\n}}\nusecase N{0} \"Create\"\ncreates(N{0}, M{0})\n",
        e);
    for (int b = 0; b < 6; ++b)
      out += fmt::format("usecase T{0}_{1} \"Toggle\"\nupdates(T{0}_{1}, M{0})\nsets(T{0}_{1}, M{0}, b{1} == true)\n", e,
                         b);
  }
  for (int c = 0; c < constraints; ++c) {
    const int a = c % entities;
    const int b = (a + 1 + c / entities) % entities;
    out += fmt::format("forbidden(M{0}, M{1}, M{0}.b{2} == true, M{1}.b{3} == true)\n", a, b == a ? (a + 1) % entities : b,
                       c % 6, (c / 6) % 6);
  }
  return out;
}

}  // namespace trovlet::bench
