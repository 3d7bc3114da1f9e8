#pragma once
// Small random models for the differential test of `verify` against
// `states`: one or two entities with Enum, Bool and Int columns, defaults,
// transitions, raises and triggers, creates, updates, deletes and sets effects,
// forbidden, required and invariant rules, now and then an after(...).
// The same seed gives the same model on every machine.
//
// A sharp model leaves out what the two analyses read apart by design (an
// event no use case raises, triggers, comparisons no effect drives, rules
// across entities, what a use case sets on an entity it does not access),
// so that any rule TLC finds broken where `states` does not is a trace the
// model does not allow.
//
// A wide model also writes what `states` does not judge and only the
// plain-meaning explorer (plain_explorer.h) does: Date, DateTime and String
// columns and their comparisons, `now`, self-loop transitions, the status
// set by effects, several effects of one use case on one column, exclusive
// rules, always(...) properties.
//
// A broad model is a wide one with, besides, what `verify` once read apart
// from the model: at most one eventually(...) or leads_to(...), a second
// Enum column moved by transitions of its own, creators that set a date
// from now, an entity without a lifecycle, and an optional 1:1 relation
// with a has/none rule over it.
//
// A compound model is drawn apart from the others, from what `verify` once
// split or dropped: use cases that do several things in one step (an event
// that moves two entities or two columns, a use case that makes one entity
// and moves another, or makes two), rows deleted and made again under
// has/none rules, nullable columns without defaults, and dates set from now,
// which the clock may reach the top of.
//
// A related model is drawn apart from the others, from what `verify` reads
// of rows across relations: three or four entities (a card belongs to a
// job and to a crew, now and then a crew to a lead crew, a site goes with
// a job; N:1, 1:N and 1:1, optional now and then, and now and then deleted
// with their owner), rows there from the start and rows made later, a use
// case that makes a card for the job and crew it moves (rows tied through a
// third entity), one that moves two related entities by transitions alone
// (a run the model may leave open), one that replaces a card (deletes one
// and makes one), one that deletes owners, one that edits; rules along
// paths of three and four entities, over every pair, has and none, of one
// entity, an after(...), and a property (always, eventually or leads_to)
// over two entities.

#include <cstddef>
#include <cstdint>
#include <string>

namespace trovlet::testing {

enum class RandomShape : uint8_t { Sharp, Loose, Wide, Broad, Compound, Related };

// The most a model of a shape draws, whatever its seed: few enough rows,
// values and steps that the explorer visits every state and TLC ends within
// the differential test's limit.
struct RandomBounds {
  size_t entities = 0;
  size_t columns = 0;   // of one entity, its status among them
  size_t variants = 0;  // of one Enum column
  size_t usecases = 0;
  size_t rules = 0;  // rules, assertions and properties
};

RandomBounds random_bounds(RandomShape shape);

std::string random_model(uint64_t seed, RandomShape shape);

}  // namespace trovlet::testing
