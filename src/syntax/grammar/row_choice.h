#pragma once
// ParseContext::first_of for alternatives given as the rows of a table.

#include <optional>
#include <type_traits>
#include <utility>

#include "syntax/grammar/context.h"

namespace trovlet {

// Tries `rule(row)` for each row in order from one position; the first
// success wins and the failures of the rows before it are dropped. When every
// row fails, the cursor goes back and their failures merge by the
// furthest-error rule.
template <class Rows, class Rule>
auto first_of_rows(ParseContext& ctx, const Rows& rows, Rule&& rule) {
  using Result = std::invoke_result_t<Rule&, decltype(*std::begin(rows))>;
  const size_t start = ctx.pos();
  std::optional<Failure> outer = ctx.take_furthest();
  std::optional<Failure> failed;
  for (const auto& row : rows) {
    ctx.rewind(start);
    Result result = rule(row);
    if (result) {
      ctx.merge(std::move(outer));
      return result;
    }
    merge_failure(failed, ctx.take_furthest());
  }
  ctx.rewind(start);
  ctx.merge(std::move(failed));
  ctx.merge(std::move(outer));
  return Result{};
}

}  // namespace trovlet
