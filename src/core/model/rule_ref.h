#pragma once
// RuleRef: one rule, assertion or property of the model, by the table that
// holds it and its place there; RuleSpans: where each was written, so that
// a verdict on one rule can quote it and point at it.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/diagnostics/diagnostic.h"

namespace trovlet {

enum class RuleTable : uint8_t {
  Forbidden,
  Required,
  Invariant,
  Exclusive,
  CrossForbidden,
  CrossInvariant,
  Quantifier,
  After,
  Property,
};
inline constexpr size_t kRuleTableCount = 9;

struct RuleRef {
  RuleTable table = RuleTable::Forbidden;
  uint32_t index = 0;  // the place in the model's vector of that table

  friend bool operator==(const RuleRef&, const RuleRef&) = default;
};

class RuleSpans {
 public:
  // Records where the rule at `ref` was written.
  void set(RuleRef ref, SourceSpan span);
  // None for a rule recorded without a place (one a test made by hand).
  std::optional<SourceSpan> find(RuleRef ref) const;

 private:
  std::array<std::vector<std::optional<SourceSpan>>, kRuleTableCount> by_table_;
};

}  // namespace trovlet
