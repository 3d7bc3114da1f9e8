#pragma once
// What IntRange holds beyond 0..kTlaIntMax. TLC takes the integer variables
// only through IntRange, while the model's integers have no bound: a rule
// would hold in TLC only because the range stops short of the value that
// breaks it. So the range takes in every integer literal a formula compares
// an integer variable with, and around the literals enough values that each
// place an integer can have against them (below all, on one, between two,
// above all) has one, as many as one formula compares integers with each
// other or one step's chain of comparison effects needs in a row; and the
// values defaults and effects give integer variables. Where
// every literal lies strictly between 0 and kTlaIntMax and no formula
// compares integer variables with each other, 0..kTlaIntMax already does.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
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
// none that TLC cannot hold. Where a step sets dates from the clock and
// from each other, the range goes on above the last value the clock
// reaches, which `clock_top` then names, and below 0, where it starts, as
// far as the step's longest chain up from the clock and down from it
// reaches, so that its dates have their values at every clock value. A step
// whose comparisons no values satisfy, or that the range may leave without
// values, gives its variables any values: a warning says so.
std::vector<int64_t> tla_int_range_extras(const Model& model, const TlaIndex& index, const IntegerAxes& axes,
                                          const std::vector<TlaEntity>& entities,
                                          std::optional<int64_t>& clock_top, std::vector<std::string>& warnings);

}  // namespace trovlet
