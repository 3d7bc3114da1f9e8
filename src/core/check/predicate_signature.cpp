/*
 * Holds the signature of every predicate as one row of text and answers questions about it: which
 * node kinds a parameter takes, how many arguments are accepted, and how the statement is routed.
 * On first use the rows are parsed once into a table that stays unchanged for the rest of the
 * program. Lookup by name goes through a sorted list of pointers into that table, and the small
 * functions at the end work on the signature or parameter a caller got from it.
 */
#include "core/check/predicate_signature.h"

#include <algorithm>
#include <array>

#include "support/check.h"

namespace trovlet {

namespace {

// The masks are built and read by shifting a 64-bit value by the kind's index, and a shift by 64
// or more is undefined.
static_assert(kNodeKindCount <= 64, "a parameter's kinds are one 64-bit mask");

using R = StatementRoute;
using E = EdgeKind;

// One row per predicate. Parameters are separated by ";", the allowed names
// of one parameter by ",".
struct Row {
  // The views point into string literals, so the names that signatures keep from them stay valid
  // for the whole run.
  std::string_view name;
  // Order matters: "usecase, api; entity" means two parameters, the first a use case or an API,
  // the second an entity.
  std::string_view params;
  ArityRule arity;
  // Read only under AtLeast. Exact rows leave it at 0 and take their count from the parameters.
  size_t min_args;
  StatementRoute route;
  // Set on the rows routed as Relation, Contains or Belongs, and empty on the others.
  std::optional<EdgeKind> edge;
};

constexpr ArityRule kExact = ArityRule::Exact;
constexpr ArityRule kAtLeast = ArityRule::AtLeast;

// Rows may stand in any order, since lookup sorts its own list. A misspelt kind still compiles; it
// fails the check in signature_of() when the table is first built.
constexpr std::array kSignatureRows = {
    Row{"performs", "actor; usecase, buc", kExact, 0, R::Relation, E::Performs},
    Row{"uses", "actor; extsystem", kExact, 0, R::Relation, E::Uses},
    Row{"owns", "system; entity", kExact, 0, R::Relation, E::Owns},
    Row{"reads", "usecase, api; entity", kExact, 0, R::Relation, E::Reads},
    Row{"writes", "usecase, api; entity", kExact, 0, R::Relation, E::Writes},
    Row{"creates", "usecase, api; entity", kExact, 0, R::Relation, E::Creates},
    Row{"updates", "usecase, api; entity", kExact, 0, R::Relation, E::Updates},
    Row{"deletes", "usecase, api; entity", kExact, 0, R::Relation, E::Deletes},
    Row{"shows", "screen; entity", kExact, 0, R::Relation, E::Shows},
    Row{"displays", "usecase; screen", kExact, 0, R::Relation, E::Displays},
    Row{"raises", "usecase; event", kExact, 0, R::Relation, E::Raises},
    Row{"triggers", "event; usecase, buc", kExact, 0, R::Relation, E::Triggers},
    Row{"invokes", "usecase; api", kExact, 0, R::Relation, E::Invokes},
    Row{"request", "api; dto", kExact, 0, R::Relation, E::Request},
    Row{"response", "api; dto", kExact, 0, R::Relation, E::Response},
    Row{"error_response", "api; dto", kExact, 0, R::Relation, E::ErrorResponse},
    Row{"contains",
        "buc, system, flow, aggregate, screen; usecase, api, flow, step, domain_object, valueobject, concept, field",
        kExact, 0, R::Contains, E::Contains},
    Row{"precedes", "step; step", kExact, 0, R::Relation, E::Precedes},
    Row{"branches", "step; step", kExact, 0, R::Relation, E::Branches},
    Row{"excepts", "step; step", kExact, 0, R::Relation, E::Excepts},
    Row{"repeats", "step; step", kExact, 0, R::Relation, E::Repeats},
    Row{"covers", "step; usecase, api, event", kExact, 0, R::Relation, E::Covers},
    Row{"compensates", "usecase; usecase", kExact, 0, R::Relation, E::Compensates},
    Row{"belongs", "buc; business", kExact, 0, R::Belongs, E::Belongs},
    Row{"motivates", "requirement; buc", kExact, 0, R::Relation, E::Motivates},
    Row{"qualifies", "nfr, constraint; quality", kExact, 0, R::Relation, E::Qualifies},
    Row{"applies_to", "nfr; usecase, api, system", kExact, 0, R::Relation, E::AppliesTo},
    Row{"constrains", "constraint; usecase, api, system, entity, dto", kExact, 0, R::Relation, E::Constrains},
    Row{"decides",
        "adr; buc, usecase, api, system, entity, requirement, nfr, constraint, concept, domain_object, aggregate, "
        "valueobject, dto",
        kExact, 0, R::Relation, E::Decides},
    Row{"has_permission", "actor; permission", kExact, 0, R::Relation, E::HasPermission},
    Row{"requires_permission", "usecase, api; permission", kExact, 0, R::Relation, E::RequiresPermission},
    Row{"requires_medium", "usecase, api; medium", kExact, 0, R::Relation, E::RequiresMedium},
    Row{"maps_to", "concept, domain_object, aggregate, valueobject; entity", kExact, 0, R::MapsTo, std::nullopt},
    Row{"relate", "entity; entity; _card", kExact, 0, R::Relate, std::nullopt},
    Row{"maps_field", "field; entity; _col", kExact, 0, R::MapsField, std::nullopt},
    Row{"coordinates", "usecase; entity; entity", kExact, 0, R::Coordinates, std::nullopt},
    Row{"transitions", "_col; event; _val", kExact, 0, R::Transitions, std::nullopt},
    Row{"sets", "usecase, event; entity", kAtLeast, 2, R::Sets, std::nullopt},
    Row{"outbox", "event", kExact, 0, R::Outbox, std::nullopt},
    Row{"after", "usecase", kAtLeast, 1, R::After, std::nullopt},
    Row{"required", "entity", kAtLeast, 1, R::Required, std::nullopt},
    Row{"forbidden", "entity", kAtLeast, 1, R::Forbidden, std::nullopt},
    Row{"invariant", "entity", ArityRule::Any, 0, R::Invariant, std::nullopt},
    Row{"exclusive", "entity", kAtLeast, 1, R::Exclusive, std::nullopt},
    Row{"when", "", ArityRule::Unchecked, 0, R::When, std::nullopt},
};

// Names that stand for something other than a node kind. They set no bit in the mask, so
// allows_kind() is false for them whatever the kind.
constexpr std::string_view kPlaceholders[] = {"_col", "_val", "_card"};

// Strips spaces only, not tabs or newlines, and returns a view into the same text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits `text` at every `separator`; an empty text gives no pieces.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // Without this, the empty parameter text of `when` would give one empty piece, and so one
  // parameter instead of none.
  if (text.empty()) return pieces;
  while (true) {
    const size_t at = text.find(separator);
    // After the last separator `at` is npos, and substr then takes all that remains. Trimming is
    // what allows a space after each "," and ";".
    pieces.push_back(trimmed(text.substr(0, at)));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

bool is_placeholder_name(std::string_view name) {
  return std::find(std::begin(kPlaceholders), std::end(kPlaceholders), name) != std::end(kPlaceholders);
}

// Splits twice, first into parameters and then into the allowed names of each, and turns those
// names into a mask so that later checks need no string comparison.
PredicateSignature signature_of(const Row& row) {
  PredicateSignature signature{row.name, {}, row.arity, row.min_args, row.route, row.edge};
  for (std::string_view param : split(row.params, ';')) {
    SignatureParam p{split(param, ',')};
    // A placeholder counts only when it is the parameter's sole name; mixed with kinds, it would
    // leave this flag false.
    p.placeholder = p.allowed.size() == 1 && is_placeholder_name(p.allowed.front());
    for (std::string_view name : p.allowed) {
      const std::optional<NodeKind> kind = node_kind_from_word(name);
      TROVLET_CHECK(is_placeholder_name(name) || kind, "signature names an unknown kind");
      // One bit for each kind: "usecase, api" sets two, and allows_kind() tests one of them.
      if (kind) p.kinds |= uint64_t{1} << node_kind_index(*kind);
    }
    signature.params.push_back(std::move(p));
  }
  return signature;
}

}  // namespace

// Built on the first call and never changed afterwards, so pointers and references to its elements
// stay valid.
const std::vector<PredicateSignature>& predicate_signatures() {
  static const std::vector<PredicateSignature> table = [] {
    std::vector<PredicateSignature> out;
    for (const Row& row : kSignatureRows) out.push_back(signature_of(row));
    return out;
  }();
  return table;
}

// Returns null for an unknown name. Otherwise the pointer leads into the shared table, and the
// caller must not free it.
const PredicateSignature* predicate_signature(std::string_view name) {
  // Every statement asks once: a binary search over the names, not a scan.
  static const std::vector<const PredicateSignature*> by_name = [] {
    std::vector<const PredicateSignature*> out;
    for (const PredicateSignature& signature : predicate_signatures()) out.push_back(&signature);
    // Must order names the same way as the comparison in the search below, or lower_bound may miss
    // entries.
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    return out;
  }();
  auto it = std::lower_bound(by_name.begin(), by_name.end(), name,
                             [](const PredicateSignature* signature, std::string_view n) { return signature->name < n; });
  // lower_bound gives the first name not less than the one asked for, so "read" lands on "reads";
  // the equality test turns that into null.
  return it != by_name.end() && (*it)->name == name ? *it : nullptr;
}

bool is_placeholder(const SignatureParam& param) { return param.placeholder; }

bool allows_kind(const SignatureParam& param, NodeKind kind) { return (param.kinds >> node_kind_index(kind)) & 1; }

// Joins the names in row order, as in "usecase|api", with placeholders as written.
std::string allowed_names_text(const SignatureParam& param) {
  std::string out;
  for (std::string_view name : param.allowed) {
    if (!out.empty()) out += '|';
    out += name;
  }
  return out;
}

// `coordinates` takes exactly its 3 parameters, while `sets` takes 2 or more, so extra arguments
// pass here. Any and Unchecked accept every count.
bool arity_accepts(const PredicateSignature& signature, size_t count) {
  switch (signature.arity) {
    case ArityRule::Exact: return count == signature.params.size();
    case ArityRule::AtLeast: return count >= signature.min_args;
    case ArityRule::Any:
    case ArityRule::Unchecked: return true;
  }
  return true;
}

// Gives "at least 2" for `sets` and "3" for `relate`. Any and Unchecked also fall through to the
// parameter count, but arity_accepts() never rejects a statement under those rules.
std::string expected_arity_text(const PredicateSignature& signature) {
  switch (signature.arity) {
    case ArityRule::AtLeast: return "at least " + std::to_string(signature.min_args);
    case ArityRule::Exact:
    case ArityRule::Any:
    case ArityRule::Unchecked: break;
  }
  return std::to_string(signature.params.size());
}

}  // namespace trovlet
