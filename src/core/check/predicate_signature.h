#pragma once
// The predicate vocabulary: per predicate name the element kinds each
// argument position accepts, the arity rule, and what a statement of that
// name produces. Names are compared byte for byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/edge_kind.h"
#include "syntax/node_kind.h"

namespace trovlet {

// How the number of arguments (of the head call only) is checked.
enum class ArityRule : uint8_t {
  Exact,      // the parameter count
  AtLeast,    // at least `min_args`
  Any,        // invariant: any number
  Unchecked,  // when: no arity rule at all
};

// What a statement produces once its checks pass.
enum class StatementRoute : uint8_t {
  Relation,  // a plain Predicate of `edge`
  Contains,  // the pair check, then a Contains Predicate
  Belongs,   // a Belongs Predicate, then the context-chain check
  Outbox,
  MapsTo,
  Relate,
  MapsField,
  Coordinates,
  Transitions,
  Sets,
  After,
  Required,
  Forbidden,
  Invariant,
  Exclusive,
  When,
};

// One argument position: its allowed names, each an element-kind word or
// one of the placeholders "_col", "_val" and "_card".
struct SignatureParam {
  std::vector<std::string_view> allowed;
  // Both derived from `allowed` with the table, so that checking a
  // statement compares no texts: whether it is a placeholder, and one bit
  // per allowed kind (at its node_kind_index).
  bool placeholder = false;
  uint64_t kinds = 0;
};

struct PredicateSignature {
  std::string_view name;
  std::vector<SignatureParam> params;
  ArityRule arity = ArityRule::Exact;
  size_t min_args = 0;  // AtLeast only
  StatementRoute route = StatementRoute::Relation;
  std::optional<EdgeKind> edge;  // Relation, Contains and Belongs
};

// The signature of `name`; none for a name that is no predicate.
const PredicateSignature* predicate_signature(std::string_view name);

// Every signature, in table order.
const std::vector<PredicateSignature>& predicate_signatures();

// A placeholder parameter (exactly one name, a placeholder): its argument is
// neither resolved nor kind-checked.
bool is_placeholder(const SignatureParam& param);
bool allows_kind(const SignatureParam& param, NodeKind kind);
// The allowed names joined with "|", as a kind mismatch quotes them.
std::string allowed_names_text(const SignatureParam& param);

// Whether `count` arguments satisfy the arity rule.
bool arity_accepts(const PredicateSignature& signature, size_t count);
// What an arity mismatch says was expected: "3", "at least 2".
std::string expected_arity_text(const PredicateSignature& signature);

}  // namespace trovlet
