#pragma once
// The plain meaning of a small model, explored state by state: the oracle
// that `verify` is judged against. It reads the model's syntax trees only
// (nothing of the state analysis or the TLA+ export) and runs it as a reader
// of the model would:
// - a run of a use case is one step: it may run at any time on an instance
//   of each entity it touches (those the ties below relate, related), and
//   everything it does there happens at once (the instance it makes, its
//   transitions on every entity and column, its effects, the instance it
//   deletes); its lifecycle
//   transitions, sets(...) and comparison effects apply as written, in
//   statement order, the last one on a column winning; its sets(...) on an
//   entity it neither creates, updates, writes nor deletes, nor moves by a
//   transition, change nothing (the language reference says so), while the
//   comparisons it drives still apply; a use case whose events have
//   transitions runs only where one of them fires, or where it makes or
//   deletes an instance; on a row it moves each column its transitions
//   move takes one of them; where they cannot move one column of the row
//   while they move another, or no row of an entity it moves by
//   transitions alone (what it sets beside them is no update; of the rows
//   the ties below relate to the rows the rest of the run works on,
//   directly or through rows of other entities it so leaves alone, each
//   related to the next, every row where nothing ties it; never the
//   entity a row the run makes would belong to, see below), it runs
//   all the same and leaves that column or entity as it was, and where
//   the entities it leaves alone lie between rows of two or more entities
//   it works on, it works on those rows only where made rows of the
//   entities between join them as the whole run would, never on two rows
//   nothing joins: the model
//   leaves that open, and this is the reading that allows more runs, while
//   for eventually and leads_to no run is held to take such a step (they
//   hold in either reading), though taking it counts as the use case
//   taken; the
//   comparisons one use case drives all hold after it (one driven twice
//   counts the last time); an after(...) assertion is asked right after
//   each run of its use case, only of the rows that run was on and kept
//   (moved, set, made, or updated even where nothing changed): a row it
//   deleted, a row it made beyond those held, and an entity it was on no
//   row of ask nothing; a column of another entity on an atom's right side
//   is read of the row the run was on, or else of every row made;
// - an instance of an entity that some use case creates (itself, or
//   through an API it invokes) exists only once made; one nothing creates
//   exists from the start; a creator still runs when every instance held
//   is made: the rest of its run happens, and the row it makes is one
//   beyond those held, which no rule sees; it belongs all the same to the
//   row the ties below give it, else to any made row, or to none where the
//   relation is optional, and a has(...) or none(...) that reads the
//   entity from the rows it belongs to is not asked of that row (it would
//   read a row that is not there) until that row is deleted (a row made
//   later in its slot is another, and is asked); a use case that deletes
//   the entity may end an instance's
//   life, after which nothing holds of it, nothing is asserted on it and no
//   rule counts it, and a creator may make it again; one that also moves
//   the entity by transitions deletes a row they can move, in the same
//   step, and keeps one only where it also updates or writes the entity;
//   one that also creates the entity does both in one run: the row it
//   makes takes the slot of the one it deletes and is another row (an
//   eventually or leads_to still waiting of the old row is broken, also
//   where the new row looks as the old one did), and such a run is a step
//   even there, so that one that replaces rows for ever is a run that goes
//   on; where it can delete no row, it makes its row all the same: the
//   model leaves that open, and no run is held to take such a step;
//   the rows one run works on belong together: of two entities it
//   touches that exactly one relation joins (not an N:M, nor an entity
//   with itself), the rows it moves, sets or deletes of both are related
//   before the step (what it asks of one, a state to move from, it asks of
//   the related row, and where that row is missing, an owner deleted or
//   none taken, a part that must find a row cannot run there); a row it
//   makes of the side that belongs to the other belongs to the row of the
//   other it makes, or to the one it moves or sets and keeps (of a 1:1, as
//   partner where no other row has that one, none otherwise), so the run
//   does not happen where it can move no row of that other entity; where it
//   also deletes a row of the entity it so makes a row of for a row it
//   moves or sets, the row it deletes is one of that row's too, and where
//   that row has none it can delete, it makes its row all the same (the
//   model leaves that open, as above), whatever rows other rows have; a row
//   it makes of the other side beside a row it works on of the first (a
//   row it deletes and makes another in the place of among them: that row
//   may be any other's, while the new one is the new row's), a row
//   it makes beside one of the other side it deletes, the rows of an
//   entity a use case may either make or work on (it creates and updates
//   it) and the rows of the other side, a row made beyond
//   those held, and the rows of two entities joined by several relations
//   or by an N:M are not tied (the model does not say which rows those
//   are), nor are entities no relation joins; through a third entity, each
//   pair joined is tied on its own;
//   a row on the many side of a relation belongs to one row of the other
//   side, or, where the relation is optional, to none; a row of an N:M
//   relation is related to any set of rows of the other side; a row made
//   by a use case relates to made rows only (the one a tie gives it, where
//   one does; where it needs an owner and none is made, the run does not
//   happen), while one there from the start
//   relates to any (none where the relation is optional and the other
//   side's rows are all made later; an owner it must have is the row it
//   names, once that row is made); two rows of a 1:1 relation never share a partner, and
//   a 1:1 stops no row from being made: rows of both sides that one run
//   makes are partners, and a row of either side that a run makes alone
//   (and no tie pairs) takes a made row of the other side that has no
//   partner, none only
//   where there is none (where the relation is optional, or of an entity
//   with itself, any such row or none), while rows there from the start
//   have partners where both sides are (none where the relation is
//   optional) and none where the other side's rows are made later;
//   deleting a row deletes in the same step the rows that belong to it
//   through on_delete(cascade), and so on, and leaves every other row that
//   related to it related to none (a row made later in its place is
//   another); a row of an optional relation belongs to the owner row it
//   took, if any, a row of the first entity of a 1:1 (which refers to the
//   second, as of an N:1) to its partner, if any, and a row of an N:M
//   relation to none, so its cascade deletes no row; a has(...), a
//   none(...) and an .along(...) read the relation that joins their two
//   entities, the first declared where several do (the model does not say
//   which); a has(...) or none(...) of an entity with itself reads the rows
//   at either end of that relation, the row a row belongs to and those that
//   belong to it;
// - a column starts at its default, in a row made and in one there from the
//   start alike, whatever its lifecycle; without one a Bool is false, a
//   nullable column null, an Enum at its lifecycle's first state (else its
//   first variant), and any other column at any value of a small domain:
//   integers around the literals the model compares it with, a few ordered
//   dates, a few strings; `now` starts among those dates and moves
//   forward, and a date may lie a day after the last one it reaches, so
//   that a date set after now has a value however late it is set. A date
//   that defaults to now holds the day its row is made; dates written out
//   keep their order (apart from now, whose day the model does not give);
//   each string default is a string of its own.
// - a forbidden or invariant over several entities asks of each tuple of
//   made rows, one per entity it binds, or, with .along(...), of those its
//   path joins: each two neighbours related through the one relation that
//   joins them (of an entity with itself, the earlier row belongs to the
//   later one), the rule's row of an entity at its first place on the path
//   and every other place some made row of its entity (each place its
//   own); a pair no relation joins, or several, does not say which rows,
//   and the rule then asks of every tuple;
// - a property asks of each tuple of rows (one per entity it names) where
//   each two of those rows that one relation joins are related (two joined
//   by none, or by several, may be any two): always in every state where
//   they exist and are related; eventually and leads_to from the moment
//   they exist and are related until one is deleted; they ask of the runs
//   that are fair to each use case on each row it works on (it moves,
//   sets, updates or deletes it; one that only makes rows as a whole): one
//   whose step on that row, with any rows of the other entities, stays
//   possible from some moment on is taken on it again and again (weak
//   fairness, by any of its steps on it, whatever it does to other rows; a
//   step that leaves an entity alone is on every row of it), and the clock
//   moves while it can; so a row that waits while another loops is served,
//   also where each row of another entity it could be served with is free
//   only in turn, while a use case possible on its row only now and then is
//   not forced; a run may stop only where no use case has a step it is
//   held to take.
// The domains, the instances (for a rule or a property over several
// entities, two of each entity it relates and one of any other; for any other rule one of each: the rules that relate the
// same entities are judged in one exploration; and two of each one a run
// deletes a row of, itself or through a
// cascade, while it makes a row that must belong to another row of it,
// with each entity up that cascade; as many of each entity a 1:1 that is
// not optional joins to one of those, where both are there from the start,
// so that each row has a partner; one of any other) and the number of
// states are bounded, so a
// rule the explorer finds broken is broken in the model, and a rule it finds
// holding holds within those bounds (see PlainVerdict::Unknown otherwise).
// A column no condition, effect or transition names holds one value: no
// rule sees it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet::testing {

enum class PlainVerdict : uint8_t { Holds, Violated, Unknown };

std::string_view plain_verdict_text(PlainVerdict verdict);

enum class PlainRuleKind : uint8_t {
  Forbidden,
  Required,
  Invariant,
  Exclusive,
  CrossForbidden,
  CrossInvariant,
  Quantifier,  // when(...).has(...) / .none(...)
  After,
  Always,
  Eventually,
  LeadsTo,
};

struct PlainRule {
  PlainRuleKind kind = PlainRuleKind::Forbidden;
  std::string text;    // the statement as written
  std::string entity;  // single-entity rules: the entity; After: the use case; properties: the id
  // The rule's position among those its TLA+ definition is numbered by: per
  // entity and kind for single-entity rules, per kind for the others.
  size_t index = 0;
  PlainVerdict verdict = PlainVerdict::Holds;
  std::string witness;  // the steps to a violation, or why the verdict is unknown
};

struct PlainExploration {
  std::vector<PlainRule> rules;
  std::string unsupported;  // non-empty: what the explorer cannot read, and no verdict is given
  size_t states = 0;
  bool complete = true;  // every reachable state was visited
  // The use cases that touch some entity and took no step, a step that
  // changes nothing included, in any state visited, in model order.
  std::vector<std::string> never_ran = {};

  // Some rule is broken; Holds when every rule holds, Unknown otherwise.
  PlainVerdict overall() const;
};

struct PlainLimits {
  size_t max_states = 200000;
  int cross_entity_instances = 2;  // instances per entity when a rule spans entities
};

PlainExploration explore_plain_meaning(std::string_view source, const PlainLimits& limits = {});

}  // namespace trovlet::testing
