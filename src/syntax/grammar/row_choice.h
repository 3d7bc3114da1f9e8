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

// first_of_rows for rows that each begin by matching one token, `lead(row)`;
// `leads` holds the leads of all rows. A row whose lead is not at the cursor
// fails right there expecting it, and such failures lose to those of any row
// that took its lead. So when no lead matches, the rows are not run: the
// failure is all their leads at the cursor.
template <class Rows, class Lead, class Rule>
auto first_of_rows_led_by(ParseContext& ctx, const Rows& rows, const ExpectedSet& leads, Lead&& lead, Rule&& rule) {
  using Result = std::invoke_result_t<Rule&, decltype(*std::begin(rows))>;
  for (const auto& row : rows)
    if (ctx.peek_matches(lead(row))) return first_of_rows(ctx, rows, std::forward<Rule>(rule));
  ctx.fail(leads);
  return Result{};
}

// The leads of all rows, for first_of_rows_led_by.
template <class Rows, class Lead>
ExpectedSet leads_of(const Rows& rows, Lead&& lead) {
  ExpectedSet leads;
  for (const auto& row : rows) leads.add(lead(row));
  return leads;
}

}  // namespace trovlet
