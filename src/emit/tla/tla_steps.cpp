#include "emit/tla/tla_steps.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "core/state/transition_steps.h"
#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_beyond.h"
#include "emit/tla/tla_entity.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_relations.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_text.h"
#include "emit/tla/tla_ties.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// The pieces of one use case's run, per entity (its index) in module order.
using Touched = TlaRunParts;

// One way a use case may change one entity: the conjuncts, the variables
// they write and the entities whose made rows they need (TlaAction::asks).
struct Alternative {
  std::vector<std::string> conjuncts;
  std::set<std::string> written;
  std::set<EntityKey> asks = {};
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
  into.asks.insert(action.asks.begin(), action.asks.end());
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
  // What every way needs.
  joined.asks = alternatives.front().asks;
  for (const Alternative& alternative : alternatives)
    std::erase_if(joined.asks, [&](EntityKey key) { return !alternative.asks.count(key); });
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
      together.asks.insert(one.asks.begin(), one.asks.end());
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

// Whether the row of the entity's binder can take the transitions of
// `pieces`: one of them on some column they move (a piece that moves
// nothing, such as sets beside them, is none).
std::string row_can_move(const std::vector<const TlaAction*>& pieces) {
  std::vector<std::string> columns;
  std::map<std::string, std::vector<const TlaAction*>> by_column;
  for (const TlaAction* piece : pieces) {
    if (piece->moves.empty()) continue;
    std::vector<const TlaAction*>& ways = by_column[piece->moves];
    if (ways.empty()) columns.push_back(piece->moves);
    ways.push_back(piece);
  }
  std::vector<std::string> each;
  for (const std::string& column : columns) each.push_back(column_can(by_column[column]));
  return each.size() == 1 ? each.front() : fmt::format("({})", fmt::join(each, " \\/ "));
}

// `text`, of the row of the entity's binder, of the row `row` instead.
std::string of_row(const std::string& text, const TlaEntity& entity, const std::string& row) {
  return tla_text::at_row(text, entity.binder, row);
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

// The most entities a run moves by transitions alone, each tied to another
// such, whose runs that leave some of them alone are written out: one step
// per set of them.
constexpr size_t kMostEntitiesApart = 6;

// Of the parts that may stay (`staying`) that ties join to two or more
// others: that rows of those the run works on need a made row of the part
// between, as the warning on a run left open says it; empty where none is.
std::string joined_rows_words(const std::vector<TlaEntity>& entities, const Touched& touched,
                              const std::vector<TlaTie>& ties, const std::vector<size_t>& staying) {
  std::string words;
  for (size_t part : staying) {
    const std::vector<size_t> tied = tla_tied_parts(ties, part);
    if (tied.size() < 2) continue;
    std::vector<std::string> others;
    for (size_t other : tied) others.push_back(entities[touched[other].first].entity_id);
    const std::string last = others.back();
    others.pop_back();
    const std::string& id = entities[touched[part].first].entity_id;
    words += fmt::format("; where it leaves {0} alone, it works on rows of {1} and {2} only where a made row of {0} "
                         "joins them as the whole run ties them",
                         id, fmt::join(others, ", "), last);
  }
  return words;
}

// The model leaves open whether the use case runs where some of what it
// moves by transitions cannot move: a column of a row none of whose
// transitions can fire, while another can; an entity it moves by
// transitions alone no row of which tied to the rows the run works on can
// take them, while it changes another. The reading that allows more runs
// lets it run, move what can move and leave the rest, in actions of their
// own that weak fairness never forces (tla_render), and a warning says so.
// The rows tied are those the whole run would tie: related to the rows it
// works on directly or through rows of other entities left alone; where
// those lie between rows it works on, made rows of them join those rows,
// never two rows nothing joins. Where two entities that may so stay are
// tied to each other with rows apart, or one of them is also tied to a
// third, whether one stays, or joins others, depends on whether the other
// does: one step per set of entities that stay. An entity the row the run
// makes belongs to never stays: that row is made for a row of it the run
// moves, and there is none to be of.
// `variant` tells a step that makes rows beyond those held from the use
// case's first.
std::vector<TlaAction> partial_steps(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                     const Touched& touched,
                                     const std::vector<TlaTie>& ties, const TlaAction& step,
                                     const std::vector<std::string>& order, std::string_view variant,
                                     std::deque<TlaAction>& store) {
  const size_t count = touched.size();
  std::vector<bool> may_stay(count, false), apart(count, false);
  std::vector<size_t> staying_parts;
  std::vector<std::string> stays;
  std::vector<std::string> columns_apart;
  // Entities that would stay but for a row the run makes for one of theirs.
  std::vector<std::string> made_for, made_for_owners;
  for (size_t i = 0; i < count; ++i) {
    const auto& [e, pieces] = touched[i];
    const TlaEntity& entity = entities[e];
    const size_t moved = moved_columns(pieces);
    apart[i] = moved >= 2;
    if (apart[i]) columns_apart.push_back(entity.entity_id);
    if (moved > kMostColumnsApart)
      push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                     fmt::format("usecase {} moves {} columns of {} in one run, more than the {} whose runs that move "
                                 "only some of them the module writes out",
                                 context.model.usecases.get(*step.usecase).id, moved, entity.entity_id,
                                 kMostColumnsApart),
                     "let each use case's events move fewer columns of one entity, or move some of them in an entity "
                     "of their own");
    // A use case that also updates or deletes rows of the entity runs only
    // on a row its transitions can move. What it sets beside its transitions
    // (a way of its own, on a row they can move) makes no update of it.
    const std::vector<EntityAccess> accesses = entity_accesses(context.model, entity.entity);
    const bool transitions_only =
        moved > 0 &&
        std::none_of(pieces.begin(), pieces.end(),
                     [](const TlaAction* piece) { return piece->creates || piece->deletes; }) &&
        std::none_of(accesses.begin(), accesses.end(), [&](const EntityAccess& access) {
          return access.usecase == *step.usecase && access.kind != StepKind::Create;
        });
    may_stay[i] = transitions_only && count >= 2;
    if (!may_stay[i]) continue;
    if (auto made = std::find_if(ties.begin(), ties.end(),
                                 [&](const TlaTie& tie) { return tie.kind == TlaTieKind::MadeFor && tie.owner == i; });
        made != ties.end()) {
      may_stay[i] = false;
      made_for.push_back(fmt::format("the row of {} it makes {} the row of {} it moves{}",
                                     entities[touched[made->member].first].entity_id,
                                     made->partner ? "is the partner of" : "belongs to", entity.entity_id,
                                     tla_tie_partner_caveat(entities, touched, *made)));
      made_for_owners.push_back(entity.entity_id);
      continue;
    }
    staying_parts.push_back(i);
    stays.push_back(entity.entity_id);
  }
  if (stays.empty() && columns_apart.empty()) return {};

  // That row `row` of part `i` is related to the rows of the parts `worked`
  // that the run ties it to; empty where no tie asks anything.
  auto tied_to = [&](size_t i, const std::vector<bool>& worked, const std::string& row) {
    std::vector<std::string> conditions;
    for (const TlaTie& tie : ties) {
      if (tie.kind != TlaTieKind::Related || (tie.member != i && tie.owner != i)) continue;
      const size_t other = tie.member == i ? tie.owner : tie.member;
      if (!worked[other]) continue;
      const std::string& theirs = entities[touched[other].first].binder;
      std::string condition =
          tie.member == i ? tla_tie_condition(tie, row, theirs) : tla_tie_condition(tie, theirs, row);
      if (!condition.empty()) conditions.push_back(std::move(condition));
    }
    return conditions.empty() ? std::string() : tla_conjunction(conditions);
  };
  // The rows of part `i` a formula binds, named once per part: each formula
  // binds them apart.
  std::vector<std::string> rows(count);
  auto row_of = [&](size_t i) -> const std::string& {
    if (rows[i].empty()) rows[i] = context.names.claim(entities[touched[i].first].binder + "_2");
    return rows[i];
  };
  auto binder_of = [&](size_t i) -> const std::string& { return entities[touched[i].first].binder; };
  auto among = [](const std::vector<size_t>& parts, size_t part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  // That the rows `named` gives the parts `within` are related to each other
  // and to the rows of the working parts `next` (their binders) as the run
  // ties them.
  auto tied_within = [&](const std::vector<size_t>& within, const std::vector<size_t>& next, auto&& named) {
    std::vector<std::string> conditions;
    for (const TlaTie& tie : ties) {
      if (tie.kind != TlaTieKind::Related) continue;
      const bool member_in = among(within, tie.member), owner_in = among(within, tie.owner);
      if ((!member_in && !owner_in) || (!member_in && !among(next, tie.member)) ||
          (!owner_in && !among(next, tie.owner)))
        continue;
      std::string condition = tla_tie_condition(tie, member_in ? named(tie.member) : binder_of(tie.member),
                                                owner_in ? named(tie.owner) : binder_of(tie.owner));
      if (!condition.empty()) conditions.push_back(std::move(condition));
    }
    return conditions;
  };
  // Where the run leaves the parts `staying` alone and works on the rows of
  // the parts `worked`: of each part left alone, that none of its rows tied
  // to the rows the run works on can take its transitions (`open`); of a
  // group of them between working parts, that made rows of it join those
  // parts' rows at the binders (`joins`). A row is tied to a working row
  // directly, or through rows of parts left alone between them.
  struct LeftAlone {
    std::vector<std::optional<std::string>> open;
    std::vector<std::string> joins;
  };
  auto left_alone = [&](const std::vector<bool>& staying, const std::vector<bool>& worked) {
    LeftAlone alone;
    alone.open.resize(count);
    for (const TlaStayingGroup& group : tla_staying_groups(ties, staying, worked)) {
      for (size_t i : group.parts) {
        const TlaEntity& entity = entities[touched[i].first];
        const std::string moved = row_can_move(touched[i].second);
        std::vector<size_t> keep = group.attached;
        if (!among(keep, i)) keep.push_back(i);
        const std::vector<size_t> between = tla_parts_between(ties, group, keep);
        // The rows of the other parts between, bound within the formula.
        std::vector<std::string> binds, conjuncts;
        for (size_t j : between) {
          if (j == i) continue;
          const TlaEntity& other = entities[touched[j].first];
          if (context.multi_instance) binds.push_back(fmt::format("{} \\in {}", row_of(j), other.id_set));
          if (std::optional<std::string> made = tla_made_term(other, context.multi_instance, row_of(j)))
            conjuncts.push_back(std::move(*made));
        }
        if (!context.multi_instance) {
          for (std::string& condition : tied_within(between, group.next, binder_of)) conjuncts.push_back(condition);
          const std::string tied = conjuncts.empty() ? "" : tla_conjunction(conjuncts);
          alone.open[i] = fmt::format("~({})", tied.empty() ? moved : fmt::format("{} /\\ {}", tied, moved));
          continue;
        }
        for (std::string& condition : tied_within(between, group.next, row_of)) conjuncts.push_back(condition);
        std::string tied = conjuncts.empty() ? "" : tla_conjunction(conjuncts);
        if (!binds.empty()) tied = fmt::format("\\E {}: {}", fmt::join(binds, ", "), tied);
        const std::string& row = row_of(i);
        const std::string can = of_row(moved, entity, row);
        alone.open[i] = fmt::format("~(\\E {} \\in {}: {})", row, entity.id_set,
                                    tied.empty() ? can : fmt::format("({}) /\\ {}", tied, can));
      }
      if (!group.joins()) continue;
      // The rows of the parts between, at their binders.
      for (size_t j : tla_parts_between(ties, group, group.attached))
        if (std::optional<std::string> made = tla_made_term(entities[touched[j].first], context.multi_instance))
          alone.joins.push_back(std::move(*made));
      for (std::string& condition : tied_within(tla_parts_between(ties, group, group.attached), group.next, binder_of))
        alone.joins.push_back(std::move(condition));
    }
    return alone;
  };
  bool tied_stays = false, circular = false;
  for (const TlaTie& tie : ties) {
    if (tie.kind != TlaTieKind::Related) continue;
    // Said alike whether the module holds the relation or, with one row
    // each, the rows are related wherever both are made.
    tied_stays |= may_stay[tie.member] || may_stay[tie.owner];
    if (tie.link) circular |= may_stay[tie.member] && may_stay[tie.owner];
    // Whether rows of a part left alone join two others, or tie a row to
    // the run's through a row of another left alone, then depends on which
    // of them stay too.
    if (may_stay[tie.member] && may_stay[tie.owner])
      circular |= tla_tied_parts(ties, tie.member).size() >= 2 || tla_tied_parts(ties, tie.owner).size() >= 2;
  }
  const std::string& id = context.model.usecases.get(*step.usecase).id;
  const std::string tied_rows = tied_stays ? " related to the rows it works on" : "";
  const std::vector<bool> every(count, true);

  // One step: the parts `staying` leave their entity alone where none of
  // their rows can move; with `either`, each such part also works on its
  // row where one can.
  auto partly = [&](const std::vector<bool>& staying, bool either, std::string_view name, std::string comment) {
    TlaAction way = step;
    way.updates.clear();
    way.asks.clear();
    std::vector<bool> worked(count);
    for (size_t i = 0; i < count; ++i) worked[i] = either || !staying[i];
    // With `either`, each part may stay whatever the others do: the parts a
    // tie joins to it work on their rows (none of them may stay as well).
    std::vector<LeftAlone> alone;
    if (!either) {
      alone.push_back(left_alone(staying, worked));
    } else {
      for (size_t i = 0; i < count; ++i) {
        std::vector<bool> only(count, false);
        only[i] = staying[i];
        alone.push_back(left_alone(only, worked));
      }
    }
    const Touched tied = tla_tie_made_rows(context, entities, touched, ties, store);
    for (size_t i = 0; i < count; ++i) {
      const auto& [e, pieces] = tied[i];
      const TlaEntity& entity = entities[e];
      const Alternative part = entity_part(entity, pieces, order, apart[i]);
      if (!staying[i]) {
        way.updates.insert(way.updates.end(), part.conjuncts.begin(), part.conjuncts.end());
        way.asks.insert(way.asks.end(), part.asks.begin(), part.asks.end());
        continue;
      }
      std::vector<std::string> kept(order.size());
      kept.erase(std::copy_if(order.begin(), order.end(), kept.begin(),
                              [&](const std::string& name) { return part.written.count(name) != 0; }),
                 kept.end());
      if (!either) {
        // The run is on none of the entity's rows.
        way.on_row_when.emplace_back(entity.entity, std::string(kOnNoRow));
        way.updates.push_back(*alone.front().open[i]);
        way.updates.push_back(unchanged_text(kept));
        continue;
      }
      // Where no row can move, the run is on none of the entity's rows.
      std::vector<std::string> conjuncts = part.conjuncts;
      const std::string tied_row = tied_to(i, worked, entity.binder);
      const std::string moved = row_can_move(pieces);
      if (!tied_row.empty()) conjuncts.push_back(tied_row);
      way.on_row_when.emplace_back(entity.entity,
                                   tied_row.empty() ? moved : fmt::format("({} /\\ {})", moved, tied_row));
      // Where it stays between rows the run works on, a row of it joins them.
      std::vector<std::string> left = {*alone[i].open[i]};
      left.insert(left.end(), alone[i].joins.begin(), alone[i].joins.end());
      left.push_back(unchanged_text(kept));
      way.updates.push_back(fmt::format("({}) \\/ ({})", tla_conjunction(conjuncts), fmt::join(left, " /\\ ")));
    }
    // The rows of two parts that both work on theirs are related.
    for (const TlaTie& tie : ties)
      if (tie.kind == TlaTieKind::Related && !staying[tie.member] && !staying[tie.owner])
        if (std::string condition = tla_tie_condition(tie, entities[touched[tie.member].first].binder,
                                                      entities[touched[tie.owner].first].binder);
            !condition.empty())
          way.updates.push_back(std::move(condition));
    // And so are those that rows of parts left alone join.
    if (!either) way.updates.insert(way.updates.end(), alone.front().joins.begin(), alone.front().joins.end());
    way.name = context.names.claim(name);
    way.comment = std::move(comment);
    way.partial = true;
    return way;
  };

  std::vector<TlaAction> ways;
  std::vector<std::string> open;
  if (!columns_apart.empty())
    open.push_back(
        fmt::format("where a column of {} it moves cannot move while another can", fmt::join(columns_apart, " or ")));
  if (!stays.empty())
    open.push_back(fmt::format("where no row of {}{} can take its transitions", fmt::join(stays, " or "), tied_rows));
  if (!circular) {
    ways.push_back(partly(may_stay, true, step.name + "_partly",
                          fmt::format("usecase {}{} {}: it changes the rest", id, variant, fmt::join(open, ", or "))));
  } else if (staying_parts.size() > kMostEntitiesApart) {
    push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                   fmt::format("usecase {} moves rows of {} entities tied to each other by transitions alone in one "
                               "run, more than the {} whose runs that leave some of them alone the module writes out",
                               id, staying_parts.size(), kMostEntitiesApart),
                   "let each use case move fewer related entities by transitions alone, or let it update the others");
    return {};
  } else {
    // Each set of the entities that stay (none: only some columns move).
    for (size_t mask = columns_apart.empty() ? 1 : 0; mask < (size_t{1} << staying_parts.size()); ++mask) {
      std::vector<bool> staying(count, false);
      std::vector<std::string> ids;
      std::string suffix;
      for (size_t s = 0; s < staying_parts.size(); ++s)
        if (mask & (size_t{1} << s)) {
          staying[staying_parts[s]] = true;
          ids.push_back(entities[touched[staying_parts[s]].first].entity_id);
          suffix += "_" + sanitize_tla_ident(ids.back());
        }
      std::vector<std::string> where;
      if (!columns_apart.empty()) where.push_back(open.front());
      if (!ids.empty())
        where.push_back(
            fmt::format("where no row of {}{} can take its transitions", fmt::join(ids, " or "), tied_rows));
      ways.push_back(partly(staying, false, step.name + "_partly" + suffix,
                            fmt::format("usecase {}{} {}: it changes the rest", id, variant, fmt::join(where, ", and "))));
    }
  }
  // Told once per use case, of its first step.
  if (variant.empty()) {
    std::vector<std::string> names;
    for (const TlaAction& way : ways) names.push_back(way.name);
    context.warnings.push_back(fmt::format("usecase {} moves {} in one run; {}, the model leaves open whether it runs: "
                                           "the module lets it run and change the rest ({}), and weak fairness never "
                                           "forces such a run",
                                           id,
                                           stays.empty()
                                               ? fmt::format("several columns of {}", fmt::join(columns_apart, " and "))
                                               : fmt::format("{}", fmt::join(stays, " and ")),
                                           fmt::join(open, ", or "), fmt::join(names, ", ")) +
                               (made_for.empty() ? ""
                                                 : fmt::format("; {}, so it does not run where no row of {} can take "
                                                               "its transitions",
                                                               fmt::join(made_for, " and "),
                                                               fmt::join(made_for_owners, " or "))) +
                               joined_rows_words(entities, touched, ties, staying_parts));
  }
  return ways;
}



// The most entities one run makes rows of whose runs beyond the rows held
// are written out: one step per set of them.
constexpr size_t kMostEntitiesMade = 4;

// Whether `update` gives `variable` a value at the row of `binder` only, in
// the multi-instance form.
bool writes_own_row(const std::string& update, const std::string& variable, const std::string& binder) {
  return update.find(fmt::format("{0}' = [{0} EXCEPT ![{1}] = ", variable, binder)) != std::string::npos;
}

// A use case that moves rows of the entity by transitions and deletes it
// takes one step on one row: the row is in a state one of its transitions
// starts from, and it ends deleted. One that also updates or writes the
// entity may instead move a row and keep it. Whether the pieces changed.
bool merge_deletion(const TlaBuildContext& context, const TlaEntity& entity, UseCaseKey usecase,
                    std::vector<const TlaAction*>& pieces, std::deque<TlaAction>& store) {
  auto deletion = std::find_if(pieces.begin(), pieces.end(),
                               [](const TlaAction* piece) { return piece->deletes && !piece->creates; });
  std::vector<const TlaAction*> moving;
  for (const TlaAction* piece : pieces)
    if (!piece->moves.empty()) moving.push_back(piece);
  if (deletion == pieces.end() || moving.empty()) return false;
  TlaAction merged = **deletion;
  merged.guards.push_back(row_can_move(moving));
  store.push_back(std::move(merged));
  *deletion = &store.back();
  bool updates = false;
  for (const EntityAccess& access : entity_accesses(context.model, entity.entity))
    updates |= access.usecase == usecase && access.kind == StepKind::Update;
  if (!updates)
    std::erase_if(pieces, [](const TlaAction* piece) { return !piece->moves.empty(); });
  return true;
}

// The creation of a use case that replaces rows, where there is no row it
// can delete: `piece` makes the row, asking that none can be deleted.
// `rows_may_stay`: rows may be there all the same (the deletion asks more of
// a row than that it is made), so that every slot may be taken.
struct Making {
  size_t at = 0;  // the entity's place in the run's parts
  const TlaAction* piece = nullptr;
  std::string none_deleted;
  bool rows_may_stay = false;
  std::vector<std::string> deletion_guards = {};  // of the entity's binder
};

// That no row of the entity can take a deletion guarded by `guards` (of the
// entity's binder); with `tied`, no row for which the condition it gives of
// that row also holds.
std::string tied_none_deleted(const TlaBuildContext& context, const TlaEntity& entity,
                              const std::vector<std::string>& guards,
                              const std::function<std::string(const std::string&)>& tied = nullptr) {
  auto can = [&](const std::string& row) {
    std::vector<std::string> conjuncts;
    if (tied) conjuncts.push_back(tied(row));
    for (const std::string& guard : guards) conjuncts.push_back(of_row(guard, entity, row));
    return tla_conjunction(conjuncts);
  };
  if (!context.multi_instance) return fmt::format("~({})", can(entity.binder));
  const std::string row = context.names.claim(entity.binder + "_2");
  return fmt::format("\\A {} \\in {}: ~({})", row, entity.id_set, can(row));
}

// A use case that deletes rows of the entity and makes rows of it takes one
// step: it deletes a row and makes the new one in that row's slot. Rows are
// alike, so the slot it frees stands for any free one (with one row of each
// it is the only one), and the slot holds another row from then on
// (`renews`), which the entity's renewal flag, where it has one, tells by
// flipping. The new row is as its creator makes it, related to rows made;
// the rows deleted with the old one, and the relations to it cleared, are
// changed in the same step, and the new row is made on what they leave.
// Where no row can be deleted the model leaves open whether it runs:
// `alone_made` receives its creation, asked only there. Whether the pieces
// changed.
bool merge_replacement(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                       const std::vector<TlaLink>& links, const TlaEntity& entity, UseCaseKey usecase,
                       std::vector<const TlaAction*>& pieces, std::deque<TlaAction>& store,
                       std::optional<Making>& alone_made) {
  auto creation =
      std::find_if(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return piece->creates && !piece->deletes; });
  auto deletion =
      std::find_if(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return piece->deletes && !piece->creates; });
  if (creation == pieces.end() || deletion == pieces.end()) return false;
  const TlaAction& made = **creation;
  const TlaAction& gone = **deletion;
  TlaAction renewed = gone;
  const std::vector<std::string> free_slot = tla_free_slot_guards(entity, context.multi_instance);
  for (const std::string& guard : made.guards)
    if (std::find(free_slot.begin(), free_slot.end(), guard) == free_slot.end() &&
        std::find(renewed.guards.begin(), renewed.guards.end(), guard) == renewed.guards.end())
      renewed.guards.push_back(guard);
  const Alternative making = alternative_of(made, entity);
  const tla_text::Names new_row(making.written.begin(), making.written.end());
  std::vector<std::string> updates = made.updates;
  std::vector<std::string> beside;  // what the deletion changes that the new row does not
  for (const std::string& update : gone.updates) {
    const tla_text::Names written = tla_text::mentions(update, new_row).primed;
    if (written.empty()) {
      beside.push_back(update);
      continue;
    }
    // The new row's value stands in its slot.
    if (!context.multi_instance) continue;
    const std::string& variable = *written.begin();
    if (update.starts_with(variable + "' = ") && writes_own_row(update, variable, entity.binder)) continue;
    // Other rows the deletion changes: the new row is made on them.
    const std::string prefix = variable + "' = ";
    bool rebased = false;
    if (written.size() == 1 && update.starts_with(prefix)) {
      const std::string from = fmt::format("{0}' = [{0} EXCEPT ", variable);
      const std::string to = fmt::format("{0}' = [({1}) EXCEPT ", variable, update.substr(prefix.size()));
      for (std::string& text : updates) {
        std::string on = tla_text::replaced(text, from, to);
        rebased |= on != text;
        text = std::move(on);
      }
    }
    if (!rebased) {
      const std::string& id = context.model.usecases.get(usecase).id;
      push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                     fmt::format("usecase {} deletes a row of {} and makes one in one run, which the module cannot "
                                 "write as one step: both change {}",
                                 id, entity.entity_id, tla_variable_words(entities, links, variable)),
                     fmt::format("let one use case delete rows of {0} and another make rows of {0}", entity.entity_id));
      return false;
    }
  }
  // The rows the new one may relate to among its own entity's are those
  // made after the step: the deleted row and those deleted with it are not.
  const tla_text::Names made_flag = {*entity.made};
  for (std::string& text : updates) {
    const tla_text::Mentions reads = tla_text::mentions(text, made_flag);
    if (!reads.read.empty() && reads.primed.empty()) text = tla_text::primed(text, *entity.made);
  }
  updates.insert(updates.end(), beside.begin(), beside.end());
  renewed.updates = std::move(updates);
  for (const std::string& variable : made.writes_outside)
    if (!tla_writes_outside(renewed, variable)) renewed.writes_outside.push_back(variable);
  std::erase_if(renewed.unchanged, [&](const std::string& variable) {
    return std::find(made.unchanged.begin(), made.unchanged.end(), variable) == made.unchanged.end();
  });
  renewed.creates = true;
  renewed.partners = made.partners;
  for (EntityKey key : made.asks)
    if (std::find(renewed.asks.begin(), renewed.asks.end(), key) == renewed.asks.end()) renewed.asks.push_back(key);
  renewed.renews = {entity.entity};
  if (entity.renewal_flag) {
    renewed.updates.push_back(fmt::format("{0}' = ~{0}", *entity.renewal_flag));
    renewed.writes_outside.push_back(*entity.renewal_flag);
  }
  TlaAction alone = made;
  const bool rows_may_stay = gone.guards.size() > 1;
  // Of one row that the deletion asks only to be made, the free slot says it.
  const std::string none = context.multi_instance || rows_may_stay ? tied_none_deleted(context, entity, gone.guards) : "";
  if (!none.empty()) alone.guards.push_back(none);
  alone_made = Making{0, nullptr, none, rows_may_stay, gone.guards};
  store.push_back(std::move(alone));
  alone_made->piece = &store.back();
  store.push_back(std::move(renewed));
  *deletion = &store.back();
  pieces.erase(creation);
  return true;
}

// A use case that deletes the entity and also updates or writes it, with
// nothing else to do to it (no effect, no transition), may delete a row or
// keep the one it is on as it is, while the rest of its run goes on.
void keep_beside_deletion(const TlaBuildContext& context, const TlaEntity& entity, UseCaseKey usecase,
                          std::vector<const TlaAction*>& pieces, std::deque<TlaAction>& store) {
  if (pieces.size() != 1 || !pieces.front()->deletes || (pieces.front()->creates && pieces.front()->renews.empty()))
    return;
  bool updates = false;
  for (const EntityAccess& access : entity_accesses(context.model, entity.entity))
    updates |= access.usecase == usecase && access.kind == StepKind::Update;
  if (!updates) return;
  TlaAction keep = *pieces.front();
  keep.guards = {*tla_made_term(entity, context.multi_instance)};
  keep.asks = {entity.entity};
  keep.updates.clear();
  keep.writes_outside.clear();
  keep.unchanged.clear();
  for (const TlaVariable& variable : entity.variables) keep.unchanged.push_back(variable.name);
  keep.deletes = false;
  keep.creates = false;
  keep.renews.clear();
  keep.partners.clear();
  store.push_back(std::move(keep));
  pieces.push_back(&store.back());
}

// The entity's part of a run that makes a row of it where every row the
// module holds is made: the row is not held, and the entity stays as it is.
// A row of a relation that must have a partner needs one made.
TlaAction full_piece(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                     const TlaEntity& entity) {
  TlaAction piece;
  if (context.multi_instance) {
    const std::string row = context.names.claim(entity.binder + "_2");
    piece.guards.push_back(
        fmt::format("\\A {} \\in {}: {}", row, entity.id_set, tla_slot_taken(entity, true, row)));
  } else {
    piece.guards.push_back(tla_slot_taken(entity, false));
  }
  piece.asks.push_back(entity.entity);
  for (auto& [owner, needed] : tla_partners_needed(context, entities, entity)) {
    piece.guards.push_back(std::move(needed));
    piece.partners.push_back(owner);
    piece.asks.push_back(owner);
  }
  for (const TlaVariable& variable : entity.variables) piece.unchanged.push_back(variable.name);
  piece.beyond.push_back(entity.entity);
  return piece;
}

// A row a run makes relates to rows made, also those the same run makes:
// where the run makes or deletes rows of an entity a new row must relate
// to, it reads that entity's made flags as the run leaves them, which the
// entity's part, put first, gives.
Touched partners_first(const std::vector<TlaEntity>& entities, const Touched& touched, std::deque<TlaAction>& store) {
  // The made flags the run writes.
  std::set<std::string> written;
  for (const auto& [e, pieces] : touched)
    for (const TlaAction* piece : pieces) {
      const Alternative part = alternative_of(*piece, entities[e]);
      written.insert(part.written.begin(), part.written.end());
    }
  Touched primed = touched;
  std::vector<std::set<EntityKey>> after(primed.size());
  for (size_t i = 0; i < primed.size(); ++i)
    for (const TlaAction*& piece : primed[i].second) {
      std::vector<std::string> flags;
      std::vector<EntityKey> after_run;
      for (EntityKey partner : piece->partners) {
        auto found = std::find_if(entities.begin(), entities.end(),
                                  [&](const TlaEntity& entity) { return entity.entity == partner; });
        if (partner == entities[primed[i].first].entity || found == entities.end() || !found->made ||
            !written.count(*found->made))
          continue;
        after[i].insert(partner);
        flags.push_back(*found->made);
        after_run.push_back(partner);
      }
      if (flags.empty()) continue;
      TlaAction copy = *piece;
      // Those rows it reads as the run leaves them, not as they were.
      std::erase_if(copy.asks, [&](EntityKey key) {
        return std::find(after_run.begin(), after_run.end(), key) != after_run.end();
      });
      for (std::vector<std::string>* texts : {&copy.guards, &copy.updates})
        for (std::string& text : *texts)
          for (const std::string& flag : flags) text = tla_text::primed(text, flag);
      store.push_back(std::move(copy));
      piece = &store.back();
    }
  // Each part after those of the entities it reads the flags of; in module
  // order otherwise (and as they come where they read each other's).
  Touched ordered;
  std::vector<bool> placed(primed.size(), false);
  while (ordered.size() < primed.size()) {
    size_t next = primed.size();
    for (size_t i = 0; i < primed.size() && next == primed.size(); ++i) {
      if (placed[i]) continue;
      const bool ready = std::all_of(after[i].begin(), after[i].end(), [&](EntityKey partner) {
        for (size_t j = 0; j < primed.size(); ++j)
          if (!placed[j] && j != i && entities[primed[j].first].entity == partner) return false;
        return true;
      });
      if (ready) next = i;
    }
    if (next == primed.size())
      next = static_cast<size_t>(std::find(placed.begin(), placed.end(), false) - placed.begin());
    placed[next] = true;
    ordered.push_back(primed[next]);
  }
  return ordered;
}

// What a run does to the rows of one entity it stays on, as a warning says
// it: "moves", "sets" or "makes"; none where it only deletes them.
std::optional<std::string_view> kept_rows_verb(const std::vector<const TlaAction*>& pieces) {
  auto any = [&](auto&& test) { return std::any_of(pieces.begin(), pieces.end(), test); };
  if (any([](const TlaAction* piece) { return !piece->moves.empty() && !piece->deletes; })) return "moves";
  if (any([](const TlaAction* piece) { return !piece->creates && !piece->deletes; })) return "sets";
  if (any([](const TlaAction* piece) { return piece->creates && !piece->deletes; })) return "makes";
  return std::nullopt;
}

// What a run does to the rows of one entity, as a warning says it: as
// kept_rows_verb, or "deletes" where it only deletes them.
std::optional<std::string_view> rows_verb(const std::vector<const TlaAction*>& pieces) {
  if (std::optional<std::string_view> kept = kept_rows_verb(pieces)) return kept;
  if (std::any_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return piece->deletes; }))
    return "deletes";
  return std::nullopt;
}

// How a member row is related to its owner row, as a warning says it.
std::string_view relation_words(TlaLinkKind kind) {
  switch (kind) {
    case TlaLinkKind::Owner:
    case TlaLinkKind::Belongs: return "belong to";
    case TlaLinkKind::Partner: return "be the partner of";
    case TlaLinkKind::Related: return "be related to";
  }
  return "belong to";
}

// Where several relations join the two entities of `link`: that they do,
// and which they are, as the model writes them; empty otherwise.
std::string several_relations(const TlaBuildContext& context, const TlaLink& link) {
  const std::vector<const Predicate*>& relations = context.index.relations_between(link.member_key, link.owner_key);
  if (relations.size() < 2) return "";
  std::vector<std::string> written;
  for (const Predicate* relation : relations)
    written.push_back(fmt::format("`{}`", tla_relation_text(context.model, *relation)));
  const std::string last = written.back();
  written.pop_back();
  return fmt::format("; {} and {} are joined by more than one relation, {} and {}, and the model does not say which "
                     "of them ties the two rows",
                     link.member, link.owner, fmt::join(written, ", "), last);
}

// A run that makes a row of one entity and moves, sets or makes a row of an
// entity related to it, where it does not tie them (tla_ties): the new row
// relates as any row made does. Nor are the rows related where the run
// moves, sets or deletes a row of each and does not tie them. Said once per
// use case and relation, so that a counterexample through rows the run did
// not tie is explained; where several relations join the two entities, the
// warning names them.
void warn_untied_rows(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                      const std::vector<TlaLink>& links, UseCaseKey usecase, const Touched& touched,
                      const std::vector<TlaTie>& ties) {
  auto part_of = [&](EntityKey key) -> const std::vector<const TlaAction*>* {
    for (const auto& [e, pieces] : touched)
      if (entities[e].entity == key) return &pieces;
    return nullptr;
  };
  auto makes = [](const std::vector<const TlaAction*>& pieces) {
    return std::any_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return piece->creates; });
  };
  // Rows deleted through on_delete(cascade) with a row they belong to go
  // with it: such a run ties them (and is refused where it also changes
  // rows of that entity).
  auto cascades_into = [&](const std::vector<const TlaAction*>& pieces, EntityKey key) {
    auto entity = std::find_if(entities.begin(), entities.end(), [&](const TlaEntity& e) { return e.entity == key; });
    return std::any_of(pieces.begin(), pieces.end(), [&](const TlaAction* piece) {
      return piece->deletes && entity->made && tla_writes_outside(*piece, *entity->made);
    });
  };
  const std::string& id = context.model.usecases.get(usecase).id;
  for (const TlaLink& link : links) {
    const std::vector<const TlaAction*>* member = part_of(link.member_key);
    const std::vector<const TlaAction*>* owner = part_of(link.owner_key);
    if (!member || !owner || link.member_key == link.owner_key) continue;
    if (tla_ties_pair(ties, entities, touched, link.member_key, link.owner_key)) {
      // The row made in the slot of one the run deletes belongs to the new
      // owner row, which has no rows yet: the row deleted is another's.
      const bool renews = std::any_of(member->begin(), member->end(), [&](const TlaAction* piece) {
        return std::find(piece->renews.begin(), piece->renews.end(), link.member_key) != piece->renews.end();
      });
      if (renews && kept_rows_verb(*owner) == std::optional<std::string_view>("makes")) {
        const bool partner = link.kind == TlaLinkKind::Partner;
        context.warnings.push_back(fmt::format(
            "usecase {0} makes a row of {2} and deletes a row of {1} in one run, making one in its place; the model "
            "does not tie the two rows, so the row of {1} the run deletes may {3} any other row of {2}, while the one "
            "it makes in its place {4} the new row of {2}",
            id, link.member, link.owner, relation_words(link.kind), partner ? "is the partner of" : "belongs to"));
      }
      continue;
    }
    const std::string several = several_relations(context, link);
    const bool related = link.kind == TlaLinkKind::Related;
    // Two rows of a mandatory 1:1 that one run makes are partners.
    const bool paired = link.kind == TlaLinkKind::Partner && !link.optional;
    if (makes(*member) && link.chosen_at_creation) {
      const std::optional<std::string_view> verb = kept_rows_verb(*owner);
      if (!verb && rows_verb(*owner) && !cascades_into(*owner, link.member_key)) {
        // The new row takes a row that stays: the one deleted is gone.
        context.warnings.push_back(fmt::format(
            "usecase {0} makes a row of {1} and deletes a row of {2} in one run; the model does not tie the two "
            "rows, so the new row of {1} {3}",
            id, link.member, link.owner,
            link.kind == TlaLinkKind::Partner
                ? fmt::format("takes as its partner a row of {} that stays, or none, not the one the run deletes",
                              link.owner)
                : related       ? fmt::format("may be related to rows of {} that stay, not to the one the run deletes",
                                              link.owner)
                : link.optional ? fmt::format("may belong to a row of {} that stays, or to none, not to the one the "
                                              "run deletes",
                                              link.owner)
                                : fmt::format("belongs to a row of {} that stays, not to the one the run deletes",
                                              link.owner)) +
            several);
        continue;
      }
      if (!verb || (paired && *verb == "makes")) continue;
      context.warnings.push_back(fmt::format(
          "usecase {0} makes a row of {1} and {2}a row of {3} in one run; the model does not tie the two rows, so "
          "the new row of {1} may {4} another row of {3} than the one the run {5}",
          id, link.member, *verb == "makes" ? "" : fmt::format("{} ", *verb), link.owner,
          related ? "be related to" : "belong to", *verb) + several);
    } else if (makes(*owner)) {
      const std::optional<std::string_view> verb = kept_rows_verb(*member);
      if (!verb || *verb == "makes") continue;
      // A new row of a 1:1 may be taken by a row that has no partner.
      context.warnings.push_back(fmt::format(
          "usecase {0} makes a row of {1} and {2} a row of {3} in one run; the model does not tie the two rows, so "
          "{4}",
          id, link.owner, *verb, link.member,
          link.kind == TlaLinkKind::Partner
              ? fmt::format("the new row of {} may take another row of {} than the one the run {} as its partner",
                            link.owner, link.member, *verb)
              : fmt::format("the row of {} the run {} stays related as it was, not to the new row of {}", link.member,
                            *verb, link.owner)) + several);
    } else if (!makes(*member)) {
      const std::optional<std::string_view> member_verb = rows_verb(*member);
      const std::optional<std::string_view> owner_verb = rows_verb(*owner);
      if (!member_verb || !owner_verb || cascades_into(*owner, link.member_key)) continue;
      context.warnings.push_back(fmt::format(
          "usecase {0} {1} a row of {2} and {3}a row of {4} in one run; the model does not tie the two rows, so the "
          "row of {2} the run {1} need not {5} the row of {4} it {6}",
          id, *member_verb, link.member, *member_verb == *owner_verb ? "" : fmt::format("{} ", *owner_verb),
          link.owner, relation_words(link.kind), *owner_verb) + several);
    }
  }
}

// One entity's part of a run.
struct Writer {
  const TlaEntity* entity = nullptr;
  const std::vector<const TlaAction*>* pieces = nullptr;
};

// How a part of a run writes a variable: through the rows it deletes beside
// its own (a cascade, relations cleared), through a row it makes, through
// the row it deletes, or through a row it moves or sets.
enum class WriteKind : uint8_t { RowsDeletedWith, Makes, Deletes, Moves };

WriteKind write_kind(const TlaEntity& entity, const std::vector<const TlaAction*>& pieces,
                     const std::string& variable) {
  for (const TlaAction* piece : pieces)
    if (piece->deletes && tla_writes_outside(*piece, variable) &&
        std::none_of(piece->updates.begin(), piece->updates.end(),
                     [&](const std::string& update) { return writes_own_row(update, variable, entity.binder); }))
      return WriteKind::RowsDeletedWith;
  for (const TlaAction* piece : pieces)
    if (piece->creates && alternative_of(*piece, entity).written.count(variable)) return WriteKind::Makes;
  for (const TlaAction* piece : pieces)
    if (piece->deletes) return WriteKind::Deletes;
  return WriteKind::Moves;
}

// What to change where two parts of one run write one variable, by what
// each does: the model may split the run in two, or the rows one part
// deletes with its own may leave the other's alone.
std::string both_writers_hint(const Writer& first, const Writer& second, const std::string& variable) {
  WriteKind a = write_kind(*first.entity, *first.pieces, variable);
  WriteKind b = write_kind(*second.entity, *second.pieces, variable);
  std::string_view deleting = first.entity->entity_id, other = second.entity->entity_id;
  if (a != WriteKind::RowsDeletedWith) {
    std::swap(a, b);
    std::swap(deleting, other);
  }
  if (a != WriteKind::RowsDeletedWith)
    return fmt::format("let one use case change the rows of {} and another those of {}", deleting, other);
  switch (b) {
    case WriteKind::Makes:
      return fmt::format("let one use case delete rows of {} and another make the rows related to them, or the "
                         "other way round",
                         deleting);
    case WriteKind::Moves:
      return fmt::format("let one use case delete rows of {0} (the rows of {1} that belong to them through "
                         "`on_delete(cascade)` go with them) and another move or set rows of {1}, or drop the "
                         "cascade that deletes rows of {1} with those of {0}",
                         deleting, other);
    case WriteKind::Deletes:
      return fmt::format("let one use case delete rows of {0} and another rows of {1}: deleting a row of {0} already "
                         "deletes, or leaves relating to none, the rows related to it",
                         deleting, other);
    case WriteKind::RowsDeletedWith:
      break;
  }
  return fmt::format("let one use case delete rows of {} and another rows of {}: each deletes, or leaves relating to "
                     "none, the rows related to it",
                     deleting, other);
}

// A run that deletes a row of one entity and makes a row of another: the
// deletion clears what related to the deleted row and deletes the rows that
// go with it, and the new row takes its values in its own slot, which was
// free before the run and is touched by nothing the deletion does. The new
// row is made on what the deletion leaves: each variable both write is
// written once, by the new row's part. Where a part does more than that
// (several ways through it, or a write beyond its own slot), it stays as it
// is, and the run is refused.
void make_on_what_deletion_leaves(const std::vector<TlaEntity>& entities, Touched& touched,
                                  std::deque<TlaAction>& store) {
  for (auto& [d, deleting] : touched) {
    if (deleting.size() != 1 || !deleting.front()->deletes || deleting.front()->creates) continue;
    for (auto& [m, making] : touched) {
      if (m == d || making.size() != 1 || !making.front()->creates || !making.front()->beyond.empty()) continue;
      const TlaEntity& maker = entities[m];
      const Alternative made = alternative_of(*making.front(), maker);
      TlaAction gone = *deleting.front();
      TlaAction rebased = *making.front();
      bool changed = false;
      for (const std::string& variable : deleting.front()->writes_outside) {
        if (!made.written.count(variable)) continue;
        const tla_text::Names names = {variable};
        const std::string prefix = variable + "' = ";
        auto cleared = std::find_if(gone.updates.begin(), gone.updates.end(), [&](const std::string& update) {
          return tla_text::mentions(update, names).primed.size() == 1;
        });
        if (cleared == gone.updates.end() || !cleared->starts_with(prefix) ||
            writes_own_row(*cleared, variable, entities[d].binder))
          continue;
        auto own_slot_only = [&](const std::string& update) {
          return tla_text::mentions(update, names).primed.empty() || writes_own_row(update, variable, maker.binder);
        };
        if (!std::all_of(rebased.updates.begin(), rebased.updates.end(), own_slot_only)) continue;
        const std::string from = fmt::format("{0}' = [{0} EXCEPT ", variable);
        const std::string to = fmt::format("{0}' = [({1}) EXCEPT ", variable, cleared->substr(prefix.size()));
        for (std::string& update : rebased.updates) update = tla_text::replaced(update, from, to);
        gone.updates.erase(cleared);
        std::erase(gone.writes_outside, variable);
        if (!tla_writes_outside(rebased, variable) &&
            std::none_of(maker.variables.begin(), maker.variables.end(),
                         [&](const TlaVariable& own) { return own.name == variable; }))
          rebased.writes_outside.push_back(variable);
        changed = true;
      }
      if (!changed) continue;
      store.push_back(std::move(gone));
      deleting.front() = &store.back();
      store.push_back(std::move(rebased));
      making.front() = &store.back();
    }
  }
}

// Where `has` or `none` over `member` skip the owner rows a row of it made
// beyond those held belongs to (TlaBeyondFlag): that they do, as the
// warning on such rows says it; empty otherwise.
std::string beyond_owners_said(const Model& model, const std::vector<TlaEntity>& entities,
                               const std::vector<TlaBeyondFlag>& beyond_flags, const TlaEntity& member) {
  // Only where a `has` or `none` reads the member from that owner: the runs
  // on rows beyond those held read flags of other owners too.
  auto read_from = [&](EntityKey owner) {
    return std::any_of(model.quantified_constraints.begin(), model.quantified_constraints.end(),
                       [&](const QuantifiedConstraint& c) { return c.from_entity == owner && c.to_entity == member.entity; });
  };
  std::vector<std::string> owners;
  for (const TlaEntity& entity : entities)
    for (const TlaBeyondFlag& flag : beyond_flags)
      if (flag.member == member.entity && flag.owner == entity.entity && read_from(entity.entity) &&
          std::find(owners.begin(), owners.end(), entity.entity_id) == owners.end())
        owners.push_back(entity.entity_id);
  if (owners.empty()) return "";
  return fmt::format(", and `has` and `none` over {} are not asked of a row of {} such a row belongs to",
                     member.entity_id, fmt::join(owners, " or "));
}

// The step of one run of the use case over `touched`, with the rows it
// works on tied (tla_ties), and its partial runs where the model leaves open
// whether it runs. The ties, said as a note.
std::optional<std::string> add_runs(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                    const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& beyond_flags,
                                    const Touched& parts, const std::string& name, std::string comment,
                                    UseCaseKey usecase, const std::vector<std::string>& order,
                                    std::vector<TlaAction>& steps, std::deque<TlaAction>& store,
                                    std::string_view variant = {}, bool open_runs = true) {
  Touched untied = partners_first(entities, parts, store);
  make_on_what_deletion_leaves(entities, untied, store);
  const std::vector<TlaTie> ties = tla_run_ties(context, entities, links, untied);
  tla_set_beyond_flags(context, entities, links, beyond_flags, untied, ties, store);
  const Touched touched = tla_tie_made_rows(context, entities, untied, ties, store);
  TlaAction step;
  step.name = context.names.claim(name);
  step.comment = std::move(comment);
  std::set<std::string> written;
  std::map<std::string, Writer> writer;  // each variable written, and the part that writes it
  // The variables two parts both write, by the pair of parts, as met.
  std::vector<std::tuple<Writer, Writer, std::vector<std::string>>> both;
  for (const auto& [e, pieces] : touched) {
    const TlaEntity& entity = entities[e];
    Alternative part = entity_part(entity, pieces, order);
    step.updates.insert(step.updates.end(), part.conjuncts.begin(), part.conjuncts.end());
    step.asks.insert(step.asks.end(), part.asks.begin(), part.asks.end());
    written.insert(part.written.begin(), part.written.end());
    // Two parts that both write a variable (rows deleted with their
    // relations cleared, beside rows made that take one) would contradict
    // each other: the run would never happen.
    for (const std::string& variable : part.written) {
      auto [it, fresh] = writer.try_emplace(variable, Writer{&entity, &pieces});
      if (fresh || !variant.empty()) continue;
      const Writer first = it->second;
      auto pair = std::find_if(both.begin(), both.end(), [&](const auto& had) {
        return std::get<0>(had).entity == first.entity && std::get<1>(had).entity == &entity;
      });
      if (pair == both.end()) pair = both.insert(both.end(), {first, Writer{&entity, &pieces}, {}});
      std::get<2>(*pair).push_back(variable);
    }
    const bool beyond =
        pieces.size() == 1 && (!pieces.front()->beyond.empty() || !pieces.front()->on_beyond.empty());
    if (context.multi_instance && !beyond) step.binders.push_back(TlaBinder{entity.binder, entity.id_set, tla_only_makes(pieces)});
    for (const TlaAction* piece : pieces) {
      step.creates |= piece->creates;
      step.either_value |= piece->either_value;
      step.deletes |= piece->deletes;
      step.renews.insert(step.renews.end(), piece->renews.begin(), piece->renews.end());
    }
    step.parts.push_back(entity.entity);
    if (std::all_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) {
          return piece->deletes && !piece->creates && piece->renews.empty();
        }))
      step.deletes_row.push_back(entity.entity);
  }
  for (const auto& [first, second, variables] : both) {
    std::vector<std::string> listed;
    for (const std::string& variable : variables) listed.push_back(tla_variable_words(entities, links, variable));
    const std::string last = listed.back();
    listed.pop_back();
    push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                   fmt::format("usecase {} changes the same thing through both {} and {} in one run, which the module "
                               "cannot write as one step: both change {}",
                               context.model.usecases.get(usecase).id, first.entity->entity_id,
                               second.entity->entity_id,
                               listed.empty() ? last : fmt::format("{} and {}", fmt::join(listed, ", "), last)),
                   both_writers_hint(first, second, variables.front()));
  }
  // The rows of two parts that work on theirs are related; a row beyond
  // those held is of the rows its flag says (tla_beyond).
  auto on_beyond = [&](size_t part) {
    return touched[part].second.size() == 1 && !touched[part].second.front()->on_beyond.empty();
  };
  for (const TlaTie& tie : ties)
    if (tie.kind == TlaTieKind::Related && !on_beyond(tie.member) && !on_beyond(tie.owner))
      if (std::string condition = tla_tie_condition(tie, entities[touched[tie.member].first].binder,
                                                    entities[touched[tie.owner].first].binder);
          !condition.empty())
        step.updates.push_back(std::move(condition));
  for (const std::string& variable : order)
    if (!written.count(variable)) step.unchanged.push_back(variable);
  step.usecase = usecase;
  step.runs.push_back(usecase);
  // A run on a row beyond those held already leaves that row as it may be.
  std::vector<TlaAction> partly;
  if (open_runs) partly = partial_steps(context, entities, untied, ties, step, order, variant, store);
  steps.push_back(std::move(step));
  for (TlaAction& way : partly) steps.push_back(std::move(way));
  return tla_ties_note(context.model.usecases.get(usecase).id, entities, untied, ties);
}

}  // namespace

std::string_view tla_rows_held(bool multi_instance, const TlaEntity& entity) {
  static_assert(kTlaInstanceCount == 2, "the words below count the rows held");
  return multi_instance && !entity.one_row ? "two" : "one";
}

namespace {
constexpr std::string_view kRowsBeyondHead = "no row of ", kRowsBeyondAt = " beyond the ",
                           kRowsBeyondTail = " it holds is checked";
}  // namespace

std::string tla_rows_beyond_words(std::string_view entity, std::string_view held, std::string_view elsewhere) {
  return fmt::format("{}{}{}{} it holds{} is checked", kRowsBeyondHead, entity, kRowsBeyondAt, held, elsewhere);
}

std::optional<TlaRowsBeyondSaid> tla_rows_beyond_said(std::string_view warning) {
  const size_t end = warning.find(kRowsBeyondTail);
  if (end == std::string_view::npos) return std::nullopt;
  const size_t at = warning.rfind(kRowsBeyondHead, end);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view words = warning.substr(at + kRowsBeyondHead.size(), end - at - kRowsBeyondHead.size());
  const size_t beyond = words.find(kRowsBeyondAt);
  if (beyond == std::string_view::npos) return std::nullopt;
  return TlaRowsBeyondSaid{std::string(words.substr(0, beyond)), at, end + kRowsBeyondTail.size() - at};
}

void tla_renewal_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities) {
  if (!tla_checks_runs(context.model)) return;
  for (TlaEntity& entity : entities) {
    if (!entity.made) continue;
    const bool replaced = std::any_of(context.index.makes.begin(), context.index.makes.end(), [&](const auto& made) {
      return made.second.count(entity.entity) && context.index.deletes.at(made.first).count(entity.entity);
    });
    if (replaced)
      entity.renewal_flag = context.names.claim(sanitize_tla_ident(entity.entity_id) + "_renewed");
  }
}

std::vector<TlaAction> tla_usecase_steps(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                         const std::vector<TlaLink>& links,
                                         const std::vector<TlaBeyondFlag>& beyond_flags,
                                         std::vector<std::string>& notes) {
  // Every variable in module order: the entities', then the relations and
  // the flags of rows beyond those held, then the renewal flags.
  std::vector<std::string> order;
  for (const TlaEntity& entity : entities)
    for (const TlaVariable& variable : entity.variables) order.push_back(variable.name);
  for (const TlaLink& link : links) order.push_back(link.variable);
  for (const TlaBeyondFlag& flag : beyond_flags) order.push_back(flag.variable);
  for (const TlaEntity& entity : entities)
    if (entity.renewal_flag) order.push_back(*entity.renewal_flag);

  std::vector<TlaAction> steps;
  // The pieces made here: deletions that take their transitions' guard, and
  // rows made beyond those held.
  std::deque<TlaAction> made_pieces;
  std::set<std::pair<UseCaseKey, std::string>> told_full;
  for (auto [usecase, record] : context.model.usecases) {
    // The pieces of its run, per entity in module order.
    Touched touched;
    std::set<std::pair<size_t, std::string>> columns;
    for (size_t e = 0; e < entities.size(); ++e)
      for (const TlaAction& action : entities[e].actions) {
        if (!runs_of(action, usecase)) continue;
        if (touched.empty() || touched.back().first != e) touched.emplace_back(e, std::vector<const TlaAction*>{});
        touched.back().second.push_back(&action);
        if (!action.moves.empty()) columns.emplace(e, action.moves);
      }
    bool merged = false;
    std::vector<Making> makings;
    for (size_t t = 0; t < touched.size(); ++t) {
      auto& [e, pieces] = touched[t];
      merged |= merge_deletion(context, entities[e], usecase, pieces, made_pieces);
      std::optional<Making> making;
      if (merge_replacement(context, entities, links, entities[e], usecase, pieces, made_pieces, making)) {
        merged = true;
        making->at = t;
        makings.push_back(std::move(*making));
      }
    }
    if (touched.size() > 1)
      for (auto& [e, pieces] : touched) keep_beside_deletion(context, entities[e], usecase, pieces, made_pieces);
    // Of the run as its steps are written: a row it replaces is one it makes.
    warn_untied_rows(context, entities, links, usecase, touched, tla_run_ties(context, entities, links, touched));
    // One change (of one column, or alternatives on one entity): its
    // actions are the use case's runs as they are.
    if (touched.size() < 2 && columns.size() < 2 && !merged) continue;
    const std::string name = sanitize_tla_ident(record.id);
    // The step of a run over `parts`, and, where every row of an entity it
    // makes is made, one beyond those the module holds: one step per set of
    // such entities. `none_deleted` asks, of an entity it makes a row of
    // where it can delete none, that it still can delete none there.
    const UseCaseKey run_usecase = usecase;
    const std::string& usecase_id = record.id;
    auto add_all_runs = [&](const Touched& parts, const std::string& step_name, std::string comment,
                            std::string_view variant, const std::map<size_t, std::string>& none_deleted) {
      Touched run = parts;
      tla_join_partner_choices(context, entities, links, run, made_pieces);
      std::optional<std::string> note = add_runs(context, entities, links, beyond_flags, run, step_name,
                                                 std::move(comment), run_usecase, order, steps, made_pieces, variant);
      // Said once per use case, of its first step.
      if (note && variant.empty()) notes.push_back(std::move(*note));
      // Its runs on rows beyond those held, which weak fairness never forces.
      const std::vector<TlaBeyondRun> on_beyond =
          tla_beyond_row_runs(context, entities, links, beyond_flags, usecase_id, run, made_pieces);
      std::vector<std::string> beyond_ids, beyond_steps;
      for (const TlaBeyondRun& beyond_run : on_beyond) {
        std::vector<std::string> ids;
        for (EntityKey key : beyond_run.entities) ids.push_back(std::string(context.model.entities.get(key).id));
        const size_t first = steps.size();
        add_runs(context, entities, links, beyond_flags, beyond_run.parts, step_name + beyond_run.suffix,
                 fmt::format("usecase {}{} on a row of {} beyond those held: it changes the rest, and leaves that row "
                             "alone",
                             usecase_id, variant, fmt::join(ids, " and ")),
                 run_usecase, order, steps, made_pieces,
                 fmt::format("{} (on a row of {} beyond those held)", variant, fmt::join(ids, " and ")), false);
        for (size_t s = first; s < steps.size(); ++s) {
          steps[s].partial = true;
          steps[s].beyond = beyond_run.entities;
          beyond_steps.push_back(steps[s].name);
        }
        for (const std::string& id : ids)
          if (std::find(beyond_ids.begin(), beyond_ids.end(), id) == beyond_ids.end()) beyond_ids.push_back(id);
      }
      if (!beyond_steps.empty())
        context.warnings.push_back(tla_beyond_rows_warning(usecase_id, beyond_ids, beyond_steps));
      std::vector<size_t> created;
      for (size_t i = 0; i < parts.size(); ++i) {
        const TlaEntity& entity = entities[parts[i].first];
        const auto& pieces = parts[i].second;
        // A run that deletes a row as it makes one always has a slot for
        // it, and so has one that makes a row where no row is made.
        auto none = none_deleted.find(i);
        if (none != none_deleted.end() && none->second.empty()) continue;
        if (entity.made && std::any_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) {
              return piece->creates && piece->renews.empty();
            }))
          created.push_back(i);
      }
      if (created.size() > kMostEntitiesMade) {
        push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                       fmt::format("usecase {} makes rows of {} entities in one run, more than the {} whose runs "
                                   "beyond the rows held the module writes out",
                                   usecase_id, created.size(), kMostEntitiesMade),
                       fmt::format("let each use case make rows of {} entities or fewer, and make the others in use "
                                   "cases of their own",
                                   kMostEntitiesMade));
        created.clear();
      }
      for (size_t mask = 1; mask < (size_t{1} << created.size()); ++mask) {
        Touched beyond = parts;
        std::vector<std::string> ids;
        std::vector<EntityKey> keys;
        for (size_t c = 0; c < created.size(); ++c) {
          if (!(mask & (size_t{1} << c))) continue;
          auto& [e, pieces] = beyond[created[c]];
          made_pieces.push_back(full_piece(context, entities, entities[e]));
          if (auto none = none_deleted.find(created[c]); none != none_deleted.end())
            made_pieces.back().guards.push_back(none->second);
          pieces = {&made_pieces.back()};
          ids.push_back(entities[e].entity_id);
          keys.push_back(entities[e].entity);
        }
        // A run that would only make rows not held changes nothing.
        if (std::all_of(beyond.begin(), beyond.end(), [](const auto& part) {
              return part.second.size() == 1 && !part.second.front()->beyond.empty();
            }))
          continue;
        std::string suffix;
        for (const std::string& id : ids) suffix += "_" + sanitize_tla_ident(id);
        tla_join_partner_choices(context, entities, links, beyond, made_pieces);
        const size_t first = steps.size();
        add_runs(context, entities, links, beyond_flags, beyond, step_name + suffix + "_full",
                 fmt::format("usecase {}{} where every row of {} is made: it makes one the module does not hold, and "
                             "changes the rest",
                             usecase_id, variant, fmt::join(ids, " and ")),
                 run_usecase, order, steps, made_pieces,
                 fmt::format("{} (every row of {} made)", variant, fmt::join(ids, " and ")));
        for (size_t s = first; s < steps.size(); ++s) steps[s].beyond = keys;
        for (size_t c = 0; c < created.size(); ++c) {
          const TlaEntity& entity = entities[parts[created[c]].first];
          if ((mask & (size_t{1} << c)) && told_full.emplace(run_usecase, entity.entity_id).second)
            context.warnings.push_back(fmt::format(
                "usecase {} makes a row of {} in a run that changes more; where every row of {} the module holds is "
                "made, it runs all the same ({}) and makes a row the module does not hold: {}{}{}",
                usecase_id, entity.entity_id, entity.entity_id, steps[first].name,
                tla_rows_beyond_words(entity.entity_id, tla_rows_held(context.multi_instance, entity)),
                beyond_owners_said(context.model, entities, beyond_flags, entity),
                tla_checks_runs(context.model)
                    ? fmt::format("; where eventually or leads_to is checked, no run works on such a row, so an OK "
                                  "there says nothing of the runs that would, and a row that waits on one may wait "
                                  "for ever though the model's may move (to check them, delete the rows of {} that "
                                  "are done, so that their slots take new rows)",
                                  entity.entity_id)
                    : ""));
        }
      }
    };
    add_all_runs(touched, name, fmt::format("usecase {}: one run, every change it makes at once", record.id), {}, {});
    // Where it can delete no row of an entity it replaces rows of, the model
    // leaves open whether it runs: the reading that allows more runs lets it
    // make its row there and change the rest, in steps that weak fairness
    // never forces (tla_render). One set of steps per set of such entities.
    if (makings.size() > kMostEntitiesMade) {
      push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                     fmt::format("usecase {} deletes and makes rows of {} entities in one run, more than the {} whose "
                                 "runs where it can delete none the module writes out",
                                 record.id, makings.size(), kMostEntitiesMade),
                     fmt::format("let each use case replace rows of {} entities or fewer", kMostEntitiesMade));
      makings.clear();
    }
    for (size_t mask = 1; mask < (size_t{1} << makings.size()); ++mask) {
      Touched alone = touched;
      std::map<size_t, std::string> none_deleted;
      std::vector<std::string> ids, rows;
      for (size_t m = 0; m < makings.size(); ++m) {
        if (!(mask & (size_t{1} << m))) continue;
        const Making& making = makings[m];
        // Only the row it makes: the ways it keeps or moves a row are the
        // run's other steps.
        alone[making.at].second = {making.piece};
        none_deleted[making.at] = making.rows_may_stay ? making.none_deleted : "";
        ids.push_back(entities[alone[making.at].first].entity_id);
      }
      // Where the run ties the row it makes to a row of an owner it works
      // on, the row it deletes is one of that row's (tla_ties): it can
      // delete none where that row has none, whatever rows others have.
      const std::vector<TlaTie> ties = tla_run_ties(context, entities, links, alone);
      for (auto& [place, none] : none_deleted) {
        const size_t at = place;
        const Making& making = *std::find_if(makings.begin(), makings.end(), [&](const Making& m) { return m.at == at; });
        const TlaEntity& entity = entities[alone[at].first];
        // The ties that give the new row an owner row, each of which the
        // row deleted is of too.
        std::vector<const TlaTie*> made_for;
        for (const TlaTie& tie : ties)
          if (tie.member == at && tie.kind == TlaTieKind::MadeFor && !tie.beyond &&
              !tla_tie_condition(tie, entity.binder, entities[alone[tie.owner].first].binder).empty())
            made_for.push_back(&tie);
        if (made_for.empty()) {
          rows.push_back(entity.entity_id);
          continue;
        }
        auto of_owners = [&](const std::string& row) {
          std::vector<std::string> conditions;
          for (const TlaTie* tie : made_for)
            conditions.push_back(tla_tie_condition(*tie, row, entities[alone[tie->owner].first].binder));
          return tla_conjunction(conditions);
        };
        const std::string tied = tied_none_deleted(context, entity, making.deletion_guards, of_owners);
        TlaAction piece = *making.piece;
        std::erase(piece.guards, making.none_deleted);
        piece.guards.push_back(tied);
        made_pieces.push_back(std::move(piece));
        alone[at].second = {&made_pieces.back()};
        none = tied;
        rows.push_back(tla_tied_rows_words(entities, alone, made_for));
      }
      std::string suffix;
      for (const std::string& id : ids) suffix += "_" + sanitize_tla_ident(id);
      const size_t first = steps.size();
      const std::string variant = fmt::format(" (no row of {} to delete)", fmt::join(rows, " or "));
      add_all_runs(alone, name + suffix + "_none_deleted",
                   fmt::format("usecase {} where it can delete no row of {}: it makes its row, and changes the rest",
                               record.id, fmt::join(rows, " or ")),
                   variant, none_deleted);
      for (size_t s = first; s < steps.size(); ++s) steps[s].partial = true;
      if (mask == (size_t{1} << makings.size()) - 1)
        context.warnings.push_back(fmt::format(
            "usecase {} deletes a row of {} and makes one in one run; where it can delete no row of {}, the model "
            "leaves open whether it runs: the module lets it make its row and change the rest ({}), and weak "
            "fairness never forces such a run",
            record.id, fmt::join(ids, " and "), fmt::join(rows, " or "), steps[first].name));
    }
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
