#pragma once
// TlaModel: what the TLA+ module says, computed from the model once and then
// printed. Every formula, domain and initial value arrives here as finished
// TLA+ text with its names already claimed; the renderer decides only the
// layout.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/keys.h"
#include "core/model/rule_ref.h"

namespace trovlet {

enum class TlaVarKind : uint8_t {
  Status,       // the lifecycle status
  Bool,         // a Bool column, domain BOOLEAN
  Nullable,     // a nullable column: "null" and its variants, or "present"
  Int,          // an integer axis, domain IntRange
  Proposition,  // a comparison over columns that are no state of their own, domain BOOLEAN
  Enum,         // an Enum column beside the lifecycle that the model changes, domain its variants
};

struct TlaVariable {
  std::string name;
  // The column, or "__cmp:" and the comparison's key text for a proposition.
  std::string column;
  std::string domain;
  TlaVarKind kind = TlaVarKind::Status;
  // For a proposition: the columns it compares, whose writes move it.
  std::vector<std::string> compared = {};
  // The value that stands for null, where the column may be null: "null"
  // quoted, or for an integer the module's Null, a number outside IntRange.
  std::string null_value = {};
  // It holds the column's values beside null (the variants of an Enum, the
  // numbers of an integer), not only whether one is present.
  bool valued = false;
  // A nullable Bool held as "null", "false" and "true": a Bool column it is
  // compared with is read as one of those strings.
  bool truth_strings = false;
};

struct TlaInit {
  std::string variable;
  std::string value;
  // `value` is the set of values the variable may start with, when the
  // entity's starting states differ in it.
  bool member = false;
};

// The instance an action of the multi-instance form works on.
struct TlaBinder {
  std::string variable;
  std::string id_set;
  // The action only makes a row in that slot (deleting none there): no row
  // the use case works on, which its fairness is per.
  bool makes_only = false;
};

// The condition of a way of a run that is on none of an entity's rows: it
// counts as on every row of it for fairness, and asserts nothing of it.
inline constexpr std::string_view kOnNoRow = "FALSE";

struct TlaAction {
  std::string name;
  std::string comment;
  std::vector<std::string> guards;   // enabling conjuncts
  std::vector<std::string> updates;  // primed conjuncts
  // The entity's own variables the action leaves alone, in variable order.
  std::vector<std::string> unchanged;
  // The instance of each entity the action works on (one for an action of
  // one entity).
  std::vector<TlaBinder> binders;
  // The event of a lifecycle transition; none for the other actions.
  std::optional<EventKey> event;
  // The raising use case whose effects the transition applies, where the
  // raisers' effects differ and each gets an action of its own; for an
  // action without an event, the use case whose step it is.
  std::optional<UseCaseKey> usecase;
  // The step of a creator that makes an instance.
  bool creates = false;
  // The step of a use case that deletes an instance.
  bool deletes = false;
  // The column a transition moves; empty for the other actions.
  std::string moves;
  // The use cases one run of which this action is.
  std::vector<UseCaseKey> runs;
  // Variables outside the action's entity that it writes: the relations a
  // new row takes, the rows deleted with the one it deletes and the
  // relations of those.
  std::vector<std::string> writes_outside;
  // A run of a use case on a reading the model leaves open, or one that may
  // find no row of an entity it needs, which weak fairness never forces.
  bool partial = false;
  // A way that leaves a column one of several values the model sets it to
  // in one step: which one the model means is not said, so weak fairness
  // never forces it (a reading where the step leaves another value, or
  // changes nothing, need not take it).
  bool either_value = false;
  // The entities a made row of which every way through the action needs,
  // as the state is before it (a guard on its own row, a partner it must
  // have): a run that needs a row of one of them takes this action only
  // where there is one.
  std::vector<EntityKey> asks = {};
  // Where the run may leave an entity it touches alone: the condition, over
  // the state before it and the entity's binder, under which it is on a row
  // of that entity.
  // kOnNoRow where the way never touches the entity.
  std::vector<std::pair<EntityKey, std::string>> on_row_when = {};
  // The entities the run makes a row of beyond those the module holds (of a
  // step: or works on one): it is on no held row of them.
  std::vector<EntityKey> beyond = {};
  // A piece of a run on a row beyond those held of these entities (one),
  // which the module does not hold: it leaves their rows alone.
  std::vector<EntityKey> on_beyond = {};
  // The entities of which the run deletes the row at the entity's binder
  // and makes a new row in that slot, in one step: the slot holds another
  // row from then on.
  std::vector<EntityKey> renews = {};
  // Of a step over several entities (tla_usecase_steps): the entities it
  // works on a row of, its parts (rows deleted only with a row they belong
  // to, through on_delete(cascade), are none), and those of them whose row
  // every way of it deletes, making none in that slot.
  std::vector<EntityKey> parts = {};
  std::vector<EntityKey> deletes_row = {};
  // The entities whose rows the row it makes must relate to, read through
  // their made flags: where one run makes a row of those too, the flags as
  // the run leaves them.
  std::vector<EntityKey> partners = {};
};

// Whether an action of one entity writes `variable`, of another entity or a
// relation, beside its own.
inline bool tla_writes_outside(const TlaAction& action, std::string_view variable) {
  return std::find(action.writes_outside.begin(), action.writes_outside.end(), variable) != action.writes_outside.end();
}

// Whether the pieces of one entity's part of a run only make a row there:
// each a creation that renews no slot.
inline bool tla_only_makes(const std::vector<const TlaAction*>& pieces) {
  return std::all_of(pieces.begin(), pieces.end(),
                     [](const TlaAction* piece) { return piece->creates && piece->renews.empty(); });
}

struct TlaDefinition {
  std::string name;
  std::string body;
  // The rule it checks; none for a part of a property.
  std::optional<RuleRef> rule = std::nullopt;
};

struct TlaEntity {
  std::string entity_id;  // as written in the model
  std::string binder;
  std::string id_set;  // "{}_Ids"; used only in the multi-instance form
  std::vector<TlaVariable> variables;
  std::vector<TlaInit> init;  // one per variable, in the same order
  std::vector<TlaAction> actions;
  std::vector<TlaDefinition> definitions;  // Inv_, Forbidden_, Required_, Exclusive_
  EntityKey entity;
  // Where several variables differ between the starting states: the
  // conjunct that keeps their combinations to those states.
  std::optional<std::string> init_joint;
  // An entity some use case creates or deletes: the variable that tells
  // whether an instance exists. Only steps of made instances are taken, and
  // rules and properties are of made instances.
  std::optional<std::string> made = std::nullopt;
  // Some use case deletes an instance, after which its slot may be made
  // again as a new row.
  bool deletable = false;
  // Some use case creates an instance: none exists at the start.
  bool created = false;
  // Where rows may be deleted: the value of each variable (in variable
  // order) in a slot that holds no row.
  std::vector<std::string> unmade = {};
  // Where a use case deletes a row and makes a new one in its slot in one
  // step, and the module checks runs: a flag every such step flips. The new
  // row may look as the old one did, and a step that changes no variable is
  // none to TLC, whose weak fairness would then force other steps; and a
  // property's watch tells by it the ways of a step that renew the row from
  // those that keep it.
  std::optional<std::string> renewal_flag = std::nullopt;
  // In the multi-instance form, the module holds one row of it, not
  // InstanceCount (TlaModel::multi_instance).
  bool one_row = false;
  // Where no check reads the entity and no row refers to its rows: that some
  // use case may still work on the row of the binder, over its own columns.
  // A made row that no use case can work on is spent, and its slot takes a
  // new row (tla_spent). Empty otherwise: no row is ever spent.
  std::string live = {};
  // The nullable Enum and Bool columns without a default that a row starts
  // null in (one there from the start, or as a use case makes it), where
  // the state analysis, which holds no null for them, starts them at a
  // value (tla_warn_null_starts).
  std::vector<std::string> starts_null = {};
};

// The column of the `made` variable, which no column of the model has.
inline constexpr std::string_view kMadeColumn = "__made";

enum class TlaLinkKind : uint8_t {
  Owner,    // 1:N or N:1: each member names its owner
  Partner,  // 1:1: each member names its partner, which no other member has, or 0
  Related,  // N:M: each member holds the set of owners it is related to
  // One row of each: whether the member row belongs to the owner row, where
  // it may belong to none and a cascade, a run's tie or a property reads it
  // (BOOLEAN).
  Belongs,
};

// Which rows of two related entities are related, as a function of the
// member side: the many side of 1:N, the second entity of 1:1 and N:M. It
// is any such function, fixed from the start. With one row of each, only an
// optional relation that a cascade, a run's tie or a property reads holds
// one: a flag.
struct TlaLink {
  std::string member;  // id of the member side
  std::string owner;   // id of the other side
  std::string variable;
  std::string member_ids;
  std::string owner_ids;
  EntityKey member_key;
  EntityKey owner_key;
  // The relation is optional: a member may have no owner, written 0.
  bool optional = false;
  TlaLinkKind kind = TlaLinkKind::Owner;
  // For partners: the conjunct of Init that keeps them apart.
  std::optional<std::string> distinct = std::nullopt;
  // The member side is made by use cases (for partners, the flag of a 1:1
  // and an optional owner, either side): a row takes its relation when
  // made, and one not made (or deleted), or there from the start while the
  // other side's rows are all made later, holds none, written 0 (the empty
  // set for N:M, FALSE for a flag).
  bool chosen_at_creation = false;
  // Rows of the other side may be deleted: a member whose row is deleted
  // relates to none from then on.
  bool loses_owner = false;
};

// Whether the member instance `member` is related to the owner instance
// `owner`.
std::string tla_link_condition(const TlaLink& link, std::string_view member, std::string_view owner);

// Of each row of an owner entity, whether a row of a member entity made
// beyond those the module holds belongs to it: a run tied to the owner row
// may work on such a row (tla_beyond), and `has` and `none` over the member,
// read from the owner, ask nothing of such a row, since they would read a
// row the module does not hold. A function over the owner's rows (a truth
// value where the module holds one row of it), FALSE at the start; the
// steps that make such a row set it, deleting the owner row clears it, and
// deleting such a row may clear it. Without an owner: whether some row of
// the member made beyond those held is there, which a run tied to no owner
// row held may work on.
struct TlaBeyondFlag {
  std::string variable;
  EntityKey member;
  std::optional<EntityKey> owner;
  std::string member_id;
  // The owner's rows, where the flag is a function over them; empty where
  // it is one truth value.
  std::string owner_ids;
  // The variable of the relation (TlaLink) through which the member row
  // belongs to the owner row; empty where the module holds none (one row
  // of each).
  std::string link;
};

// What becomes of an after-assertion a step of its use case contradicts,
// one that sets an asserted column to another value.
enum class TlaContradictedAsserts : uint8_t {
  Refused,  // a fatal warning and no property: the module `export` writes
  Checked,  // a property as any other, for TLC to break where such a step runs
};

// Where a property over runs is broken because a row it waits of may be
// replaced: `part`, the definition TLC names then; `usecases` that may
// replace such a row, of `entities`, in use case order.
struct TlaRenewedRows {
  std::string part;
  std::vector<UseCaseKey> usecases;
  std::vector<EntityKey> entities;
};

struct TlaProperty {
  std::string name;
  std::string formula;
  // The parts the formula is made of, each defined on a line before it so
  // that TLC names the one that fails.
  std::vector<TlaDefinition> parts = {};
  // The assertion or property it checks.
  std::optional<RuleRef> rule = std::nullopt;
  // An eventually or leads_to: it holds only under weak fairness.
  bool under_fairness = false;
  // An after-assertion that a step of its use case contradicts, checked all
  // the same (TlaContradictedAsserts::Checked): what that step leaves, as
  // the model writes it ("PlaceOrder's step leaves Restaurant.status ==
  // paused"). TLC breaks it wherever such a step runs.
  std::string contradicted_by = {};
  // An after-assertion that speaks of entities no run of its use case is on
  // a row of: what it asks nothing of, and why ("it asks nothing of Ticket:
  // no run of Escalate is on a row of it").
  std::string asks_nothing_of = {};
  // An eventually or leads_to whose waiting rows a run may replace (delete
  // and make anew in their slot, at once): the part that breaks in a state
  // where one may, and the replacing use cases and entities it waits of.
  TlaRenewedRows renewed = {};
};

// An after-assertion that asks nothing at all: no run of its use case is on
// a row of an entity it speaks of, so no property checks it.
struct TlaAssertAskingNothing {
  RuleRef rule;
  std::string text;  // as written
  std::string why;   // "no run of Escalate is on a row of Ticket"
};

// A variable that tells, of a row (or tuple of rows) whose slot may hold a
// new row once it is deleted, whether a property asked of it since it was
// made still waits to be met. Every action sets it from the step it takes,
// so it changes only with the rows it watches and adds no step of its own.
struct TlaWatch {
  std::string name;
  std::string domain;  // the whole type: BOOLEAN, or a function set
  std::string init;
  std::string next;  // what sets it from a step: "{name}' = ..."
  // The definition "{update} == {next}", which every action takes after it
  // has given every other variable its value.
  std::string update;
  // A step that deletes a row the watch is of and makes a new one in its
  // slot takes, in place of `update`, an update of its own: the new row's
  // wait starts afresh. `definition` defines it over the slots the step
  // renews, and the step writes `call`.
  struct Renewal {
    std::string action;
    std::string definition;
    std::string call;
  };
  std::vector<Renewal> renewals = {};
};

// A row of an entity a use case works on (some action of it has a binder
// of the entity that does not only make a row there), where the module
// holds more than one: the use case's fairness is per row of each such
// entity, `parameter` naming the row.
struct TlaFairRow {
  EntityKey entity;
  std::string id_set;
  std::string parameter;
};

// A use case under weak fairness: the names of its whole step, the
// disjunction of every action that is a run of it (per event, per way, its
// creations and deletions, its joined steps), and of the part of it weak
// fairness may force, its actions but the partial ones. With `rows`, both
// take a parameter per row (in entity order) and each action is on the rows
// its binders are. The renderer reads which actions those are from
// TlaAction::runs, so that a cut module, which keeps some of them, writes
// what it keeps.
struct TlaFairStep {
  UseCaseKey usecase;
  std::string name;
  std::string forced;
  std::vector<TlaFairRow> rows = {};
};

// The rows of an entity held in two, written as model values for TLC to
// permute (its SYMMETRY): `values[i]` stands for row i + 1 of the module
// whose rows are numbers.
struct TlaRowValues {
  std::string id_set;
  std::vector<std::string> values;
};

// A module whose rows of some entities are alike: TLC explores one state
// of each set that differs only by which row of such an entity is which.
struct TlaSymmetry {
  std::vector<TlaRowValues> rows;  // in entity order
  std::string tlc;                 // the name of TLC's standard module as instanced
  std::string permutations;        // the definition SYMMETRY names
};

struct TlaModel {
  std::vector<TlaEntity> entities;  // in lifecycle (entity id) order
  // The relations of the multi-instance form; with one row each, the
  // flags of the cascades that need them.
  std::vector<TlaLink> links;
  // The flags of rows made beyond those held (tla_beyond).
  std::vector<TlaBeyondFlag> beyond_flags = {};
  // CrossForbidden_, then CrossInvariant_, then Quantifier_ definitions.
  std::vector<TlaDefinition> definitions;
  // The temporal properties in declaration order, then the after-assertions.
  std::vector<TlaProperty> properties;
  std::vector<TlaAssertAskingNothing> asserts_asking_nothing = {};
  // Some constraint spans entities: every entity then has InstanceCount
  // instances and its variables are functions over its instance set. Or a
  // run deletes a row of an entity and makes a row that must belong to
  // another of its rows: that entity (TlaIndex::second_row) has
  // InstanceCount rows, and every other one row, in the same form.
  bool multi_instance = false;
  bool needs_int_range = false;
  // Integers outside 0..kTlaIntMax that IntRange holds too, in ascending
  // order: those effects or defaults give an integer axis, and those around
  // the literals formulas compare integers with.
  std::vector<int64_t> extra_int_values;
  // The name and the number of null in an integer variable: below IntRange.
  std::optional<std::pair<std::string, int64_t>> int_null;
  bool uses_clock = false;  // the variable `now` and the action TickNow
  // The last value the clock reaches, where IntRange goes on above it.
  std::optional<int64_t> clock_top;
  // Some property is an eventually or leads_to: the specification asks
  // weak fairness of each use case's whole step on each row it works on
  // (`fair_steps`, in use case order) and of the clock.
  bool needs_fairness = false;
  std::vector<TlaFairStep> fair_steps = {};
  // The runs of the use cases that change several entities or columns at
  // once, each one action, in use case order.
  std::vector<TlaAction> steps;
  // What the module reads that the model says only through its relations:
  // per use case, the rows its run ties (tla_ties), in use case order.
  std::vector<std::string> notes = {};
  // The watches of the properties over rows deleted and made again.
  std::vector<TlaWatch> watches;
  // The variables of the whole module that nothing checked reads, left out
  // of this one (`verify`'s), in module order.
  std::vector<std::string> left_out = {};
  // A looser module (tla_loose_form): the variables it leaves out though
  // steps read them, and the actions that lost what read them, each run
  // here whatever those hold, its use cases not forced.
  std::vector<std::string> loose_left_out = {};
  std::vector<std::string> loosened = {};
  // It lost a conjunct of Init that ties what it keeps to what it leaves
  // out: it may start where the model does not.
  bool loose_start = false;
  // The symmetric form of a run (tla_symmetry.h); none in every other module.
  std::optional<TlaSymmetry> symmetry = std::nullopt;
};

// The fixed sizes of the module: instances per entity in the multi-instance
// form, and the top of IntRange (integer axes and the clock run from 0).
inline constexpr int kTlaInstanceCount = 2;
inline constexpr int64_t kTlaIntMax = 5;

}  // namespace trovlet
