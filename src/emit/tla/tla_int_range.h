#pragma once
// What IntRange holds beyond 0..kTlaIntMax. TLC takes the integer variables
// only through IntRange, while the model's integers have no bound: a rule
// would hold in TLC only because the range stops short of the value that
// breaks it. So the range takes in every integer literal a formula compares
// an integer variable with, and around the literals enough values that each
// place an integer can have against them (below all, on one, between two,
// above all) has one, as many as one formula compares integers with each
// other; and the values defaults and effects give integer variables. Where
// every literal lies strictly between 0 and kTlaIntMax and no formula
// compares integer variables with each other, 0..kTlaIntMax already does.

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/tla/tla_context.h"
#include "emit/tla/tla_model.h"

namespace trovlet {

// TLC's integers: 32 bits, signed. TLC stops on a literal beyond them.
inline constexpr int64_t kTlcIntMin = -2147483648LL;
inline constexpr int64_t kTlcIntMax = 2147483647LL;

// The integer columns of an entity some effect sets to an integer.
std::set<std::string_view> tla_integer_effect_columns(const EntityStatements& statements);

// The values IntRange holds besides 0..kTlaIntMax, in ascending order;
// none that TLC cannot hold. Where a comparison effect sets a date after
// the clock, the range goes on above the last value the clock reaches,
// which `clock_top` then names, by as many values as the effects of one
// entity compare dates, so such a date has its value also when the clock
// stands at its top.
std::vector<int64_t> tla_int_range_extras(const Model& model, const TlaIndex& index, const IntegerAxes& axes,
                                          const std::vector<TlaEntity>& entities,
                                          std::optional<int64_t>& clock_top);

}  // namespace trovlet
