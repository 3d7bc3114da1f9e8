#pragma once
// The rows one run of a use case works on that belong together. Where one
// relation (N:1, 1:N or 1:1) alone joins two entities a run touches, the
// rows it works on of both are related as the state is before it, a row it
// makes belongs to the row it moves or sets of the other side, and two rows
// it makes belong to each other. An N:M, a pair joined by several
// relations, and a run that makes the owner's row beside a member row it
// works on (or deletes the owner's row while it makes a member's) tie
// nothing; beside a member row it deletes and makes another in the place
// of, the new member row belongs to the new owner row, and the row deleted
// to any.

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emit/tla/tla_build_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// The pieces of one run, per entity: its place in the entities and the
// actions on it that the run takes as alternatives.
using TlaRunParts = std::vector<std::pair<size_t, std::vector<const TlaAction*>>>;

enum class TlaTieKind : uint8_t {
  Related,       // both parts work on rows: related as the state is before the step
  MadeFor,       // the member part makes the row that belongs to the owner row the run works on
  MadeTogether,  // both parts make rows: the new member row belongs to the new owner row
};

struct TlaTie {
  size_t member = 0;  // places in the run's parts
  size_t owner = 0;
  TlaTieKind kind = TlaTieKind::Related;
  // How the rows are related: an owner or partner function, or with one row
  // each the member row's flag; none where the rows are related wherever
  // both are made (one row each, a relation that is not optional).
  const TlaLink* link = nullptr;
  bool partner = false;  // a 1:1
  // One of the rows is made beyond those held: nothing relates it, but the
  // owner row it belongs to holds that it does (TlaBeyondFlag).
  bool beyond = false;
};

// The ties of a run over `parts`, member before owner as the parts come.
std::vector<TlaTie> tla_run_ties(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                                 const std::vector<TlaLink>& links, const TlaRunParts& parts);

// Whether one of the ties has a row of `member` belong to a row of `owner`
// (ties are kept member first, as the relation's foreign key points).
bool tla_ties_pair(const std::vector<TlaTie>& ties, const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                   EntityKey member, EntityKey owner);

// That the member row `member_row` is related to the owner row
// `owner_row`, before the step; empty where it always is.
std::string tla_tie_condition(const TlaTie& tie, const std::string& member_row, const std::string& owner_row);

// The value a made member row's relation takes from the tie: the owner row
// (of a 1:1 made for a row it works on, that row where no other row has it
// as partner, else none).
std::string tla_tie_choice(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                           const TlaRunParts& parts, const TlaTie& tie);

// `parts` with the member pieces of the ties that make rows taking their
// relation from the tie, copies kept in `store`. The owner's part of such a
// tie never leaves its entity alone: the row is made only for a row it
// works on.
TlaRunParts tla_tie_made_rows(const TlaBuildContext& context, const std::vector<TlaEntity>& entities,
                              const TlaRunParts& parts, const std::vector<TlaTie>& ties, std::deque<TlaAction>& store);

// The rows of the ties' member entity (one for all of them) tied to the
// rows of their owners the run works on, as a warning says them: "{Member}
// of the row of {Owner} it moves[ and of the row of ...]".
std::string tla_tied_rows_words(const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                                const std::vector<const TlaTie*>& ties);

// Of a tie that makes the partner of a 1:1 for a row the run works on
// (but in the slot of a partner it deletes): that it takes that row only
// where no other row has it (tla_tie_choice), " (of none where another row
// of {Member} already is)"; empty otherwise.
std::string tla_tie_partner_caveat(const std::vector<TlaEntity>& entities, const TlaRunParts& parts,
                                   const TlaTie& tie);

// The note that says what a run ties, or none where it ties nothing.
std::optional<std::string> tla_ties_note(std::string_view usecase, const std::vector<TlaEntity>& entities,
                                         const TlaRunParts& parts, const std::vector<TlaTie>& ties);

// The parts a run left open leaves alone (`staying`), in groups that ties
// between them join, beside the parts whose rows it works on (`worked`).
// Only rows the whole run would tie count: a row of a part left alone is
// tied to the rows the run works on where rows of the group join it to each
// of them, as the whole run ties them.
struct TlaStayingGroup {
  std::vector<size_t> parts;     // in the run's order
  std::vector<size_t> next;      // the working parts a tie joins to one of its parts
  std::vector<size_t> attached;  // its parts a tie joins to one of those
  // It lies between two or more working parts: the run works on their rows
  // only where made rows of it join them.
  bool joins() const { return next.size() >= 2; }
};
std::vector<TlaStayingGroup> tla_staying_groups(const std::vector<TlaTie>& ties, const std::vector<bool>& staying,
                                                const std::vector<bool>& worked);

// The parts of `group` that lie between the parts `keep`: what is left once
// each part not kept that a tie joins to at most one other part left is
// dropped, again and again. Of `{part}` and the attached parts, the parts
// whose rows tie a row of `part` to the working rows; of the attached parts
// alone, those whose rows join the working rows.
std::vector<size_t> tla_parts_between(const std::vector<TlaTie>& ties, const TlaStayingGroup& group,
                                      const std::vector<size_t>& keep);

// The parts a tie joins to `part` (Related ties only), each once.
std::vector<size_t> tla_tied_parts(const std::vector<TlaTie>& ties, size_t part);

// With one row each: the pairs (member, owner) of an optional relation
// (not N:M) that alone joins them whose rows a run ties, or that a
// property names both of: their flags are read.
std::set<std::pair<EntityKey, EntityKey>> tla_flagged_pairs(const TlaBuildContext& context,
                                                           const std::vector<TlaEntity>& entities);

}  // namespace trovlet
