#include "emit/tla/tla_steps.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// One way a use case may change one entity: the conjuncts and the variables
// they write.
struct Alternative {
  std::vector<std::string> conjuncts;
  std::set<std::string> written;
};

void add_conjuncts(Alternative& into, const TlaAction& action, const TlaEntity& entity) {
  for (const std::vector<std::string>* list : {&action.guards, &action.updates})
    for (const std::string& conjunct : *list)
      if (std::find(into.conjuncts.begin(), into.conjuncts.end(), conjunct) == into.conjuncts.end())
        into.conjuncts.push_back(conjunct);
  for (const TlaVariable& variable : entity.variables)
    if (std::find(action.unchanged.begin(), action.unchanged.end(), variable.name) == action.unchanged.end())
      into.written.insert(variable.name);
  into.written.insert(action.writes_outside.begin(), action.writes_outside.end());
}

Alternative alternative_of(const TlaAction& action, const TlaEntity& entity) {
  Alternative alternative;
  add_conjuncts(alternative, action, entity);
  return alternative;
}

// "UNCHANGED x" or "UNCHANGED <<x, y>>".
std::string unchanged_text(const std::vector<std::string>& names) {
  if (names.size() == 1) return "UNCHANGED " + names.front();
  return fmt::format("UNCHANGED <<{}>>", fmt::join(names, ", "));
}

// The variables of `order` in `written` but not in `own`, in that order.
std::vector<std::string> missing(const std::vector<std::string>& order, const std::set<std::string>& written,
                                 const std::set<std::string>& own) {
  std::vector<std::string> names;
  for (const std::string& name : order)
    if (written.count(name) && !own.count(name)) names.push_back(name);
  return names;
}

// The alternatives joined in one conjunct: each leaves alone what the
// others write and it does not.
Alternative either(const std::vector<Alternative>& alternatives, const std::vector<std::string>& order) {
  if (alternatives.size() == 1) return alternatives.front();
  Alternative joined;
  for (const Alternative& alternative : alternatives)
    joined.written.insert(alternative.written.begin(), alternative.written.end());
  std::vector<std::string> texts;
  for (const Alternative& alternative : alternatives) {
    std::vector<std::string> conjuncts = alternative.conjuncts;
    const std::vector<std::string> kept = missing(order, joined.written, alternative.written);
    if (!kept.empty()) conjuncts.push_back(unchanged_text(kept));
    texts.push_back(fmt::format("({})", tla_conjunction(conjuncts)));
  }
  joined.conjuncts.push_back(fmt::format("({})", fmt::join(texts, " \\/ ")));
  return joined;
}

// Whether a row can take one of `ways` (the transitions on one column), in
// terms of the entity's binder.
std::string column_can(const std::vector<const TlaAction*>& ways) {
  std::vector<std::string> guards;
  for (const TlaAction* way : ways) guards.push_back(fmt::format("({})", tla_conjunction(way->guards)));
  return guards.size() == 1 ? guards.front() : fmt::format("({})", fmt::join(guards, " \\/ "));
}

// The most columns of one entity whose runs that move only some of them are
// written out: one way per set of columns that move.
constexpr size_t kMostColumnsApart = 6;

// What one run of the use case does to one entity: its transitions on every
// column they move, taken together, or its other steps (sets beside the
// transitions, a creation, a deletion), each a way of its own. With
// `some_columns`, the transitions move the columns that can move and leave
// the others, as long as one moves.
Alternative entity_part(const TlaEntity& entity, const std::vector<const TlaAction*>& pieces,
                        const std::vector<std::string>& order, bool some_columns = false) {
  std::vector<std::string> columns;
  std::map<std::string, std::vector<const TlaAction*>> by_column;
  std::vector<Alternative> alternatives;
  for (const TlaAction* piece : pieces) {
    if (piece->moves.empty()) {
      alternatives.push_back(alternative_of(*piece, entity));
      continue;
    }
    std::vector<const TlaAction*>& moved = by_column[piece->moves];
    if (moved.empty()) columns.push_back(piece->moves);
    moved.push_back(piece);
  }
  auto column_part = [&](const std::string& column) {
    std::vector<Alternative> ways;
    for (const TlaAction* piece : by_column[column]) ways.push_back(alternative_of(*piece, entity));
    return either(ways, order);
  };
  // The columns of `mask` move, the others cannot.
  auto moving = [&](size_t mask) {
    Alternative together;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (!(mask & (size_t{1} << c))) {
        together.conjuncts.push_back(fmt::format("~({})", column_can(by_column[columns[c]])));
        continue;
      }
      const Alternative one = column_part(columns[c]);
      for (const std::string& conjunct : one.conjuncts)
        if (std::find(together.conjuncts.begin(), together.conjuncts.end(), conjunct) == together.conjuncts.end())
          together.conjuncts.push_back(conjunct);
      together.written.insert(one.written.begin(), one.written.end());
    }
    return together;
  };
  if (!columns.empty()) {
    const size_t all = (size_t{1} << columns.size()) - 1;
    if (!some_columns || columns.size() < 2 || columns.size() > kMostColumnsApart) {
      alternatives.insert(alternatives.begin(), moving(all));
    } else {
      std::vector<Alternative> some;
      for (size_t mask = all; mask > 0; --mask) some.push_back(moving(mask));
      alternatives.insert(alternatives.begin(), either(some, order));
    }
  }
  return either(alternatives, order);
}

// Whether some row of the entity can take the transitions of `pieces`: one
// of them on some column they move. In the multi-instance form over every
// row, through `row` in place of the entity's binder.
std::string can_move(const TlaEntity& entity, const std::vector<const TlaAction*>& pieces, bool multi_instance,
                     const std::string& row) {
  std::vector<std::string> columns;
  std::map<std::string, std::vector<const TlaAction*>> by_column;
  for (const TlaAction* piece : pieces) {
    std::vector<const TlaAction*>& ways = by_column[piece->moves];
    if (ways.empty()) columns.push_back(piece->moves);
    ways.push_back(piece);
  }
  std::vector<std::string> each;
  for (const std::string& column : columns) each.push_back(column_can(by_column[column]));
  std::string moved = each.size() == 1 ? each.front() : fmt::format("({})", fmt::join(each, " \\/ "));
  if (!multi_instance) return moved;
  const std::string bound = "[" + entity.binder + "]";
  for (size_t at = 0; (at = moved.find(bound, at)) != std::string::npos; at += row.size() + 2)
    moved.replace(at, bound.size(), "[" + row + "]");
  return fmt::format("\\E {} \\in {}: {}", row, entity.id_set, moved);
}

// The columns of the entity that `pieces` move by transitions.
size_t moved_columns(const std::vector<const TlaAction*>& pieces) {
  std::set<std::string> columns;
  for (const TlaAction* piece : pieces)
    if (!piece->moves.empty()) columns.insert(piece->moves);
  return columns.size();
}

bool runs_of(const TlaAction& action, UseCaseKey usecase) {
  return std::find(action.runs.begin(), action.runs.end(), usecase) != action.runs.end();
}

// The model leaves open whether the use case runs where some of what it
// moves by transitions cannot move: a column of a row none of whose
// transitions can fire, while another can; an entity it moves by
// transitions alone no row of which can take them, while it changes
// another. The reading that allows more runs lets it run, move what can
// move and leave the rest, in an action of its own that weak fairness never
// forces (tla_render), and a warning says so.
std::optional<TlaAction> partial_step(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                      const std::vector<std::pair<size_t, std::vector<const TlaAction*>>>& touched,
                                      const TlaAction& step, const std::vector<std::string>& order) {
  TlaAction partly = step;
  partly.updates.clear();
  std::vector<std::string> stays;
  std::vector<std::string> columns_apart;
  for (const auto& [e, pieces] : touched) {
    const TlaEntity& entity = entities[e];
    const size_t moved = moved_columns(pieces);
    const bool apart = moved >= 2;
    if (apart) columns_apart.push_back(entity.entity_id);
    if (moved > kMostColumnsApart)
      push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                     fmt::format("usecase {} moves {} columns of {} in one run, more than the {} whose runs that move "
                                 "only some of them the module writes out",
                                 context.model.usecases.get(*step.usecase).id, moved, entity.entity_id,
                                 kMostColumnsApart),
                     "let each use case's events move fewer columns of one entity, or move some of them in an entity "
                     "of their own");
    const Alternative part = entity_part(entity, pieces, order, apart);
    const bool transitions_only =
        std::all_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return !piece->moves.empty(); });
    if (!transitions_only || touched.size() < 2) {
      partly.updates.insert(partly.updates.end(), part.conjuncts.begin(), part.conjuncts.end());
      continue;
    }
    stays.push_back(entity.entity_id);
    const std::string row = context.multi_instance ? context.names.claim(entity.binder + "_2") : "";
    std::vector<std::string> kept(order.size());
    kept.erase(std::copy_if(order.begin(), order.end(), kept.begin(),
                            [&](const std::string& name) { return part.written.count(name) != 0; }),
               kept.end());
    partly.updates.push_back(fmt::format("({}) \\/ (~({}) /\\ {})", tla_conjunction(part.conjuncts),
                                         can_move(entity, pieces, context.multi_instance, row),
                                         unchanged_text(kept)));
  }
  if (stays.empty() && columns_apart.empty()) return std::nullopt;
  const std::string& id = context.model.usecases.get(*step.usecase).id;
  partly.name = context.names.claim(step.name + "_partly");
  std::vector<std::string> open;
  if (!columns_apart.empty())
    open.push_back(
        fmt::format("where a column of {} it moves cannot move while another can", fmt::join(columns_apart, " or ")));
  if (!stays.empty())
    open.push_back(fmt::format("where no row of {} can take its transitions", fmt::join(stays, " or ")));
  partly.comment = fmt::format("usecase {} {}: it changes the rest", id, fmt::join(open, ", or "));
  partly.partial = true;
  context.warnings.push_back(fmt::format("usecase {} moves {} in one run; {}, the model leaves open whether it runs: "
                                         "the module lets it run and change the rest ({}), and weak fairness never "
                                         "forces such a run",
                                         id,
                                         stays.empty()
                                             ? fmt::format("several columns of {}", fmt::join(columns_apart, " and "))
                                             : fmt::format("{}", fmt::join(stays, " and ")),
                                         fmt::join(open, ", or "), partly.name));
  return partly;
}

}  // namespace

void tla_relate_new_rows(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                         const std::vector<TlaLink>& links) {
  for (const TlaLink& link : links) {
    auto member = std::find_if(entities.begin(), entities.end(),
                               [&](const TlaEntity& entity) { return entity.entity == link.member_key; });
    if (member == entities.end() || !link.chosen_at_creation) continue;
    const std::string& binder = member->binder;
    std::string choice;
    switch (link.kind) {
      case TlaLinkKind::Related:
        choice = tla_update_choice(true, link.variable, binder, "SUBSET " + link.owner_ids);
        break;
      case TlaLinkKind::Owner:
        choice = tla_update_choice(true, link.variable, binder,
                                   link.optional ? fmt::format("{} \\cup {{0}}", link.owner_ids) : link.owner_ids);
        break;
      case TlaLinkKind::Partner: {
        // A partner no other row made has.
        const std::string other = context.names.claim(binder + "_2");
        const std::string free =
            fmt::format("\\A {0} \\in {1}: ({0} # {2} /\\ {3}[{0}]) => {4}[{0}] # v", other, link.member_ids, binder,
                        *member->made, link.variable);
        choice = fmt::format("\\E v \\in {}: ({}{}) /\\ {}' = [{} EXCEPT ![{}] = v]",
                             link.optional ? fmt::format("{} \\cup {{0}}", link.owner_ids) : link.owner_ids,
                             link.optional ? "v = 0 \\/ " : "", free, link.variable, link.variable, binder);
        break;
      }
    }
    // A deleted row holds no relation, as one not made yet.
    const std::string none =
        tla_update(true, link.variable, binder, link.kind == TlaLinkKind::Related ? "{}" : "0");
    for (TlaAction& action : member->actions)
      if (action.creates || action.deletes) {
        action.updates.push_back(action.creates ? choice : none);
        action.writes_outside.push_back(link.variable);
      }
  }
}

std::vector<TlaAction> tla_usecase_steps(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                         const std::vector<TlaLink>& links) {
  // Every variable in module order: the entities', then the relations.
  std::vector<std::string> order;
  for (const TlaEntity& entity : entities)
    for (const TlaVariable& variable : entity.variables) order.push_back(variable.name);
  for (const TlaLink& link : links) order.push_back(link.variable);

  std::vector<TlaAction> steps;
  for (auto [usecase, record] : context.model.usecases) {
    // The pieces of its run, per entity in module order.
    std::vector<std::pair<size_t, std::vector<const TlaAction*>>> touched;
    std::set<std::pair<size_t, std::string>> columns;
    for (size_t e = 0; e < entities.size(); ++e)
      for (const TlaAction& action : entities[e].actions) {
        if (!runs_of(action, usecase)) continue;
        if (touched.empty() || touched.back().first != e) touched.emplace_back(e, std::vector<const TlaAction*>{});
        touched.back().second.push_back(&action);
        if (!action.moves.empty()) columns.emplace(e, action.moves);
      }
    // One change (of one column, or alternatives on one entity): its
    // actions are the use case's runs as they are.
    if (touched.size() < 2 && columns.size() < 2) continue;
    TlaAction step;
    step.name = context.names.claim(sanitize_tla_ident(record.id));
    step.comment = fmt::format("usecase {}: one run, every change it makes at once", record.id);
    std::set<std::string> written;
    for (const auto& [e, pieces] : touched) {
      const TlaEntity& entity = entities[e];
      Alternative part = entity_part(entity, pieces, order);
      step.updates.insert(step.updates.end(), part.conjuncts.begin(), part.conjuncts.end());
      written.insert(part.written.begin(), part.written.end());
      if (context.multi_instance) step.binders.push_back(TlaBinder{entity.binder, entity.id_set});
      for (const TlaAction* piece : pieces) {
        step.creates |= piece->creates;
        step.deletes |= piece->deletes;
      }
    }
    for (const std::string& name : order)
      if (!written.count(name)) step.unchanged.push_back(name);
    step.usecase = usecase;
    step.runs.push_back(usecase);
    std::optional<TlaAction> partly = partial_step(context, entities, touched, step, order);
    steps.push_back(std::move(step));
    if (partly) steps.push_back(std::move(*partly));
    // Its pieces are no runs of it on their own any more.
    for (const auto& [e, pieces] : touched)
      for (TlaAction& action : entities[e].actions) std::erase(action.runs, usecase);
  }
  // An action that was only a piece of such runs goes.
  for (TlaEntity& entity : entities)
    std::erase_if(entity.actions, [](const TlaAction& action) { return action.runs.empty(); });
  return steps;
}

}  // namespace trovlet
