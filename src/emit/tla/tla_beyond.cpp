#include "emit/tla/tla_beyond.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "emit/tla/tla_actions.h"
#include "emit/tla/tla_names.h"
#include "emit/tla/tla_temporal.h"
#include "emit/tla/tla_text.h"
#include "emit/tla/tla_warnings.h"

namespace trovlet {

namespace {

// The most parts of one run on rows beyond those held whose runs are
// written out: one step per set of them.
constexpr size_t kMostEntitiesBeyond = 4;

const TlaEntity* beyond_entity(const std::vector<TlaEntity>& entities, EntityKey key) {
  auto found = std::find_if(entities.begin(), entities.end(), [&](const TlaEntity& entity) { return entity.entity == key; });
  return found == entities.end() ? nullptr : &*found;
}

// The places in `entities` of the entities some run that touches another
// entity too makes rows of: such a run makes its row beyond those held once
// every held row is made.
std::set<size_t> made_beside_more(const std::vector<TlaEntity>& entities) {
  std::map<UseCaseKey, std::set<size_t>> touching, making;
  for (size_t e = 0; e < entities.size(); ++e)
    for (const TlaAction& action : entities[e].actions)
      for (UseCaseKey usecase : action.runs) {
        touching[usecase].insert(e);
        if (action.creates) making[usecase].insert(e);
      }
  std::set<size_t> made;
  for (const auto& [usecase, entities_made] : making)
    if (touching[usecase].size() >= 2) made.insert(entities_made.begin(), entities_made.end());
  return made;
}

// The part makes a row beyond those held.
bool is_beyond_part(const std::vector<const TlaAction*>& pieces) {
  return pieces.size() == 1 && !pieces.front()->beyond.empty();
}

// The part works on a row beyond those held.
bool is_on_beyond_part(const std::vector<const TlaAction*>& pieces) {
  return pieces.size() == 1 && !pieces.front()->on_beyond.empty();
}

// The part works on a held row of its entity (moves, sets or deletes it)
// and makes none.
bool works_on_held(const std::vector<const TlaAction*>& pieces) {
  return !pieces.empty() && !is_beyond_part(pieces) && !is_on_beyond_part(pieces) &&
         std::none_of(pieces.begin(), pieces.end(), [](const TlaAction* piece) { return piece->creates; });
}

bool writes_flag(const TlaAction& piece, const std::string& flag) {
  return tla_writes_outside(piece, flag) ||
         std::any_of(piece.updates.begin(), piece.updates.end(), [&](const std::string& update) {
           return !tla_text::mentions(update, {flag}).primed.empty();
         });
}

// The relation of member and owner is optional (the first declared where
// several join them).
bool optional_relation(const TlaBuildContext& context, EntityKey member, EntityKey owner) {
  const std::vector<const Predicate*>& relations = context.index.relations_between(member, owner);
  return !relations.empty() && relations.front()->optional;
}

// The flag, of the row `row` where it is a function of rows.
std::string flag_term(const TlaBeyondFlag& flag, const std::string& row) {
  return flag.owner_ids.empty() ? flag.variable : fmt::format("{}[{}]", flag.variable, row);
}

// How a run sets one flag: `choice` binds the owner row where the run
// chooses it ("\E v \in S: ", the row "v", 0 for none), `when` is what the
// set needs, and `after` gives the flag's new value from its value
// `before` the run sets it.
struct FlagSet {
  std::string choice;
  std::string flag;
  std::string row;   // the owner row; empty for a truth value
  std::string when;  // a condition on the state, or empty

  std::string after(const std::string& before) const {
    const std::string set = row.empty() ? "TRUE" : fmt::format("[{} EXCEPT ![{}] = TRUE]", before, row);
    if (!choice.empty() && !row.empty()) return fmt::format("IF {} = 0 THEN {} ELSE {}", row, before, set);
    if (!when.empty()) return fmt::format("IF {} THEN {} ELSE {}", when, set, before);
    return set;
  }
  std::string update() const { return fmt::format("{}{}' = {}", choice, flag, after(flag)); }
  // `update`, an update of the flag by a deletion in the same run, with the
  // set made first, so that a row the run deletes ends with its flag
  // cleared; or, where the set is of the row the run makes in the slot it
  // renews, after.
  std::string folded(const std::string& update, bool renewed) const {
    const std::string head = flag + "' = ";
    const std::string value = update.substr(head.size());
    if (renewed) return fmt::format("{}{}{}", choice, head, after(fmt::format("({})", value)));
    return fmt::format("{}{}{}", choice, head, tla_text::substituted(value, flag, fmt::format("({})", after(flag))));
  }
};

// The flags a run asks for: its parts, per use case, from the entities'
// actions as they stand before the runs are joined.
class WantedFlags {
 public:
  WantedFlags(const TlaBuildContext& context, std::vector<TlaEntity>& entities, const std::vector<TlaLink>& links,
              std::vector<TlaBeyondFlag>& flags)
      : context_(context), entities_(entities), links_(links), flags_(flags) {}

  // A flag of `member`'s rows beyond those held, of `owner`'s rows through
  // `link` (of the member itself where none), unless there is one.
  void want(EntityKey member, std::optional<EntityKey> owner, const std::string& link) {
    auto same = [&](const TlaBeyondFlag& flag) {
      return flag.member == member && flag.owner == owner && flag.link == link;
    };
    if (std::any_of(flags_.begin(), flags_.end(), same)) return;
    const TlaEntity& member_entity = *beyond_entity(entities_, member);
    const TlaEntity* owner_entity = owner ? beyond_entity(entities_, *owner) : nullptr;
    if (owner && !owner_entity) return;
    const std::string stem = sanitize_tla_ident(member_entity.entity_id);
    TlaBeyondFlag flag{
        context_.names.claim(owner_entity ? fmt::format("{}_beyond_of_{}", stem, sanitize_tla_ident(owner_entity->entity_id))
                                          : stem + "_beyond"),
        member, owner, member_entity.entity_id, owner_entity && context_.multi_instance ? owner_entity->id_set : "",
        link};
    // A row deleted is no row any more: a new one in its slot has no such row.
    if (owner_entity)
      for (TlaAction& action : beyond_entity_mut(*owner)->actions)
        if (action.deletes && !action.creates) {
          action.updates.push_back(fmt::format("{}' = {}", flag.variable,
                                               flag.owner_ids.empty()
                                                   ? std::string("FALSE")
                                                   : fmt::format("[{} EXCEPT ![{}] = FALSE]", flag.variable,
                                                                 owner_entity->binder)));
          action.writes_outside.push_back(flag.variable);
        }
    flags_.push_back(std::move(flag));
  }

  // Those of each run that works on a row of an entity that may have rows
  // beyond those held: of each owner row held it is tied to, and of the
  // entity where every part it is tied to may work on a row beyond those
  // held too (or none is).
  void of_runs(const std::set<size_t>& made) {
    std::map<UseCaseKey, TlaRunParts> runs;
    for (size_t e = 0; e < entities_.size(); ++e)
      for (const TlaAction& action : entities_[e].actions)
        for (UseCaseKey usecase : action.runs) {
          TlaRunParts& parts = runs[usecase];
          if (parts.empty() || parts.back().first != e) parts.emplace_back(e, std::vector<const TlaAction*>{});
          parts.back().second.push_back(&action);
        }
    for (const auto& run : runs) {
      const TlaRunParts& parts = run.second;
      if (parts.size() < 2) continue;
      auto candidate = [&](size_t i) { return made.count(parts[i].first) && works_on_held(parts[i].second); };
      const std::vector<TlaTie> ties = tla_run_ties(context_, entities_, links_, parts);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (!candidate(i)) continue;
        const EntityKey member = entities_[parts[i].first].entity;
        bool untied = true;
        for (const TlaTie& tie : ties) {
          if (tie.kind != TlaTieKind::Related || tie.member != i) continue;
          want(member, entities_[parts[tie.owner].first].entity, tie.link ? tie.link->variable : "");
          untied = untied && candidate(tie.owner);
        }
        if (untied) want(member, std::nullopt, "");
      }
    }
  }

 private:
  TlaEntity* beyond_entity_mut(EntityKey key) {
    auto found = std::find_if(entities_.begin(), entities_.end(), [&](const TlaEntity& e) { return e.entity == key; });
    return &*found;
  }

  const TlaBuildContext& context_;
  std::vector<TlaEntity>& entities_;
  const std::vector<TlaLink>& links_;
  std::vector<TlaBeyondFlag>& flags_;
};

// The part of the run at `i` on a row beyond those held: what says the row
// is there (`guards`), and, where it may delete the row, that the flags it
// read, or where it read the entity's own any owner row's of the entity,
// may go false.
TlaAction on_beyond_piece(const std::vector<TlaEntity>& entities,
                          const std::vector<TlaBeyondFlag>& flags, const TlaRunParts& parts, size_t i,
                          const std::vector<const TlaBeyondFlag*>& read, const std::vector<size_t>& owners) {
  const TlaEntity& entity = entities[parts[i].first];
  TlaAction piece;
  for (size_t k = 0; k < read.size(); ++k)
    piece.guards.push_back(flag_term(*read[k], read[k]->owner ? entities[parts[owners[k]].first].binder : ""));
  for (const TlaVariable& variable : entity.variables) piece.unchanged.push_back(variable.name);
  piece.on_beyond.push_back(entity.entity);
  // The flags say the row is there, whether or not a held row is.
  piece.asks.push_back(entity.entity);
  const bool deletes = std::any_of(parts[i].second.begin(), parts[i].second.end(),
                                   [](const TlaAction* p) { return p->deletes && !p->creates; });
  if (!deletes) return piece;
  auto may_clear = [&](const TlaBeyondFlag& flag, const std::string& row) {
    if (flag.owner_ids.empty()) {
      piece.updates.push_back(fmt::format("{}' \\in BOOLEAN", flag.variable));
    } else if (!row.empty()) {
      piece.updates.push_back(
          fmt::format("\\E v \\in BOOLEAN: {0}' = [{0} EXCEPT ![{1}] = v]", flag.variable, row));
    } else {
      // The row it deletes belongs to some owner row, or none.
      piece.updates.push_back(fmt::format("\\E v \\in {1} \\cup {{0}}: {0}' = IF v = 0 THEN {0} ELSE [{0} EXCEPT ![v] = FALSE]",
                                          flag.variable, flag.owner_ids));
    }
    piece.writes_outside.push_back(flag.variable);
  };
  for (size_t k = 0; k < read.size(); ++k)
    may_clear(*read[k], read[k]->owner ? entities[parts[owners[k]].first].binder : "");
  // Read of the entity: the row may be of any owner row.
  if (read.size() == 1 && !read.front()->owner)
    for (const TlaBeyondFlag& flag : flags)
      if (flag.member == entity.entity && flag.owner) {
        if (flag.owner_ids.empty())
          piece.updates.push_back(fmt::format("{0}' \\in {{{0}, FALSE}}", flag.variable));
        else
          may_clear(flag, "");
        if (!tla_writes_outside(piece, flag.variable)) piece.writes_outside.push_back(flag.variable);
      }
  return piece;
}

}  // namespace

std::vector<TlaBeyondFlag> tla_beyond_flags(const TlaBuildContext& context, std::vector<TlaEntity>& entities,
                                            const std::vector<TlaLink>& links, bool quantifiers) {
  std::vector<TlaBeyondFlag> flags;
  const std::set<size_t> made = made_beside_more(entities);
  WantedFlags wanted(context, entities, links, flags);
  if (context.multi_instance && quantifiers) {
    const LinkIndex index(links);
    for (const QuantifiedConstraint& constraint : context.model.quantified_constraints) {
      const EntityKey owner_key = constraint.from_entity, member_key = constraint.to_entity;
      const TlaLink* link = index.find(owner_key, member_key);
      if (!link || (link->kind != TlaLinkKind::Owner && link->kind != TlaLinkKind::Partner) ||
          link->member_key != member_key || link->owner_key != owner_key)
        continue;
      auto member = std::find_if(entities.begin(), entities.end(),
                                 [&](const TlaEntity& entity) { return entity.entity == member_key; });
      if (member == entities.end() || !beyond_entity(entities, owner_key) ||
          !made.count(static_cast<size_t>(member - entities.begin())))
        continue;
      wanted.want(member_key, owner_key, link->variable);
    }
  }
  // Where the module checks eventually or leads_to, runs on rows beyond
  // those held stay out: unforced, they would leave a row waiting for ever
  // where the model's row may move (tla_beyond_row_runs).
  if (!tla_checks_runs(context.model)) wanted.of_runs(made);
  return flags;
}

const TlaBeyondFlag* tla_beyond_flag(const std::vector<TlaBeyondFlag>& flags, EntityKey member, EntityKey owner,
                                     const std::string& link) {
  auto found = std::find_if(flags.begin(), flags.end(), [&](const TlaBeyondFlag& flag) {
    return flag.member == member && flag.owner == owner && flag.link == link;
  });
  return found == flags.end() ? nullptr : &*found;
}

void tla_set_beyond_flags(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                          const std::vector<TlaLink>& links, const std::vector<TlaBeyondFlag>& flags,
                          TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store) {
  for (const TlaBeyondFlag& flag : flags) {
    auto made = std::find_if(parts.begin(), parts.end(), [&](const auto& part) {
      return entities[part.first].entity == flag.member && is_beyond_part(part.second);
    });
    const TlaEntity* member = beyond_entity(entities, flag.member);
    if (made == parts.end() || !member) continue;
    FlagSet set{"", flag.variable, "", ""};
    if (flag.owner) {
      const TlaEntity* owner = beyond_entity(entities, *flag.owner);
      if (!owner) continue;
      // A row made for a row of the owner beyond those held belongs to no
      // row held.
      if (std::any_of(parts.begin(), parts.end(), [&](const auto& part) {
            return entities[part.first].entity == *flag.owner && is_on_beyond_part(part.second);
          }))
        continue;
      auto link = std::find_if(links.begin(), links.end(), [&](const TlaLink& l) { return l.variable == flag.link; });
      const bool partner = link != links.end() && link->kind == TlaLinkKind::Partner;
      const size_t m = static_cast<size_t>(made - parts.begin());
      // No other row has `row` as its partner.
      auto free = [&](const std::string& row) {
        const std::string other = context.names.claim(member->binder + "_2");
        return fmt::format("(\\A {0} \\in {1}: {2}[{0}] # {3})", other, link->member_ids, link->variable, row);
      };
      auto tie = std::find_if(ties.begin(), ties.end(), [&](const TlaTie& t) {
        return t.member == m && t.kind != TlaTieKind::Related && entities[parts[t.owner].first].entity == *flag.owner;
      });
      const bool multi = !flag.owner_ids.empty();
      if (tie != ties.end()) {
        // The row is the owner row's; where that row is not held either, no
        // held row is.
        if (is_beyond_part(parts[tie->owner].second)) continue;
        if (multi) set.row = owner->binder;
        if (partner && tie->kind == TlaTieKind::MadeFor) set.when = free(set.row);
      } else if (multi) {
        const std::string x = context.names.claim(owner->binder + "_2");
        std::vector<std::string> conditions;
        if (std::optional<std::string> row_made = tla_made_term(*owner, true, x)) conditions.push_back(*row_made);
        if (partner) conditions.push_back(free(x));
        const std::string rows =
            conditions.empty() ? owner->id_set
                               : fmt::format("{{{} \\in {}: {}}}", x, owner->id_set, tla_conjunction(conditions));
        // None only where the relation is optional, or where no row is there
        // to belong to (the run may make the row it belongs to).
        const bool optional = link != links.end() ? link->optional : optional_relation(context, flag.member, *flag.owner);
        set.row = "v";
        set.choice = fmt::format("\\E v \\in {}: ", optional           ? fmt::format("{} \\cup {{0}}", rows)
                                                    : conditions.empty() ? rows
                                                                         : fmt::format("IF {0} = {{}} THEN {{0}} ELSE {0}", rows));
      } else {
        // The one owner row, where it is made; where the relation is
        // optional, maybe not even then.
        std::vector<std::string> when;
        if (optional_relation(context, flag.member, *flag.owner)) {
          set.choice = "\\E v \\in BOOLEAN: ";
          when.push_back("v");
        }
        if (std::optional<std::string> row_made = tla_made_term(*owner, false)) when.push_back(*row_made);
        if (!when.empty()) set.when = tla_conjunction(when);
      }
    }
    // A part that deletes rows of the owner clears their flags: the set goes
    // into each of its ways, before the rows it deletes are cleared.
    auto clearing = std::find_if(parts.begin(), parts.end(), [&](const auto& part) {
      return std::any_of(part.second.begin(), part.second.end(),
                         [&](const TlaAction* piece) { return writes_flag(*piece, flag.variable); });
    });
    auto& pieces = clearing == parts.end() ? made->second : clearing->second;
    for (const TlaAction*& piece : pieces) {
      TlaAction copy = *piece;
      const bool renewed = set.choice.empty() && flag.owner &&
                           std::find(copy.renews.begin(), copy.renews.end(), *flag.owner) != copy.renews.end();
      bool folded = false;
      for (std::string& update : copy.updates)
        if (update.starts_with(flag.variable + "' = ")) {
          update = set.folded(update, renewed);
          folded = true;
        }
      if (!folded) copy.updates.push_back(set.update());
      if (!tla_writes_outside(copy, flag.variable)) copy.writes_outside.push_back(flag.variable);
      store.push_back(std::move(copy));
      piece = &store.back();
    }
  }
}

std::vector<TlaBeyondRun> tla_beyond_row_runs(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                              const std::vector<TlaLink>& links,
                                              const std::vector<TlaBeyondFlag>& flags, std::string_view usecase,
                                              const TlaRunParts& parts, std::deque<TlaAction>& store) {
  if (tla_checks_runs(context.model)) return {};
  std::vector<size_t> candidates;
  for (size_t i = 0; i < parts.size(); ++i)
    if (works_on_held(parts[i].second) &&
        std::any_of(flags.begin(), flags.end(),
                    [&](const TlaBeyondFlag& flag) { return flag.member == entities[parts[i].first].entity; }))
      candidates.push_back(i);
  if (candidates.empty()) return {};
  if (candidates.size() > kMostEntitiesBeyond) {
    push_tla_fatal(context.warnings, TlaFatal::StepUnexported,
                   fmt::format("usecase {} works in one run on rows of {} entities that may have rows beyond those "
                               "held, more than the {} whose runs on such rows the module writes out",
                               usecase, candidates.size(), kMostEntitiesBeyond),
                   fmt::format("let each use case work on rows of {} such entities or fewer, or let no use case that "
                               "changes more make rows of them",
                               kMostEntitiesBeyond));
    return {};
  }
  const std::vector<TlaTie> ties = tla_run_ties(context, entities, links, parts);
  std::vector<TlaBeyondRun> runs;
  for (size_t mask = 1; mask < (size_t{1} << candidates.size()); ++mask) {
    std::vector<bool> beyond(parts.size(), false);
    for (size_t c = 0; c < candidates.size(); ++c)
      if (mask & (size_t{1} << c)) beyond[candidates[c]] = true;
    // A held row belongs to no row beyond those held.
    if (std::any_of(ties.begin(), ties.end(), [&](const TlaTie& tie) {
          return tie.kind == TlaTieKind::Related && beyond[tie.owner] && !beyond[tie.member];
        }))
      continue;
    TlaBeyondRun run{parts, {}, ""};
    bool possible = true;
    for (size_t i = 0; i < parts.size() && possible; ++i) {
      if (!beyond[i]) continue;
      const EntityKey key = entities[parts[i].first].entity;
      // The owner rows held it is tied to say it is there, else the entity.
      std::vector<const TlaBeyondFlag*> read;
      std::vector<size_t> owners;
      for (const TlaTie& tie : ties) {
        if (tie.kind != TlaTieKind::Related || tie.member != i || beyond[tie.owner]) continue;
        const TlaBeyondFlag* flag =
            tla_beyond_flag(flags, key, entities[parts[tie.owner].first].entity, tie.link ? tie.link->variable : "");
        if (!flag) continue;
        read.push_back(flag);
        owners.push_back(tie.owner);
      }
      if (read.empty()) {
        auto own = std::find_if(flags.begin(), flags.end(),
                                [&](const TlaBeyondFlag& flag) { return flag.member == key && !flag.owner; });
        if (own == flags.end()) {
          possible = false;
          break;
        }
        read.push_back(&*own);
        owners.push_back(i);
      }
      store.push_back(on_beyond_piece(entities, flags, parts, i, read, owners));
      run.parts[i].second = {&store.back()};
      run.entities.push_back(key);
      run.suffix += "_" + sanitize_tla_ident(entities[parts[i].first].entity_id);
    }
    if (!possible) continue;
    // A row the run makes for a row beyond those held is made beyond those
    // held too.
    for (const TlaTie& tie : ties) {
      if (tie.kind != TlaTieKind::MadeFor || !beyond[tie.owner]) continue;
      const TlaEntity& made = entities[parts[tie.member].first];
      TlaAction piece;
      for (const TlaVariable& variable : made.variables) piece.unchanged.push_back(variable.name);
      piece.beyond.push_back(made.entity);
      store.push_back(std::move(piece));
      run.parts[tie.member].second = {&store.back()};
    }
    // A run that changes nothing is no step.
    if (std::all_of(run.parts.begin(), run.parts.end(), [](const auto& part) {
          return is_on_beyond_part(part.second) && part.second.front()->updates.empty();
        }))
      continue;
    run.suffix += "_beyond";
    runs.push_back(std::move(run));
  }
  return runs;
}

std::string tla_beyond_rows_warning(const std::string& usecase, const std::vector<std::string>& entities,
                                    const std::vector<std::string>& steps) {
  // Only where no eventually or leads_to is checked (tla_beyond_row_runs):
  // fairness has nothing to say of them.
  return fmt::format(
      "usecase {0} works on rows of {1}, which may be rows beyond those the module holds: it runs on such a row all "
      "the same ({2}), changing the rest as it does and leaving that row alone, though the module cannot tell "
      "whether that row could take the step: a counterexample through {3} may be no run of the model (to check it, "
      "delete the rows of {1} that are done, so that their slots take new rows)",
      usecase, fmt::join(entities, " and "), fmt::join(steps, ", "), steps.size() == 1 ? steps.front() : "one of them");
}

}  // namespace trovlet
