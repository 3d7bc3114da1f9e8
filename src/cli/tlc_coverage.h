#pragma once
// TLC's coverage statistics (its -coverage option): which actions of Next
// took a step in the states TLC explored, so that an OK can name the use
// cases no rule was checked against. TLC prints a block of them at the end
// of its run, and another every so many minutes while it runs:
//
//   The coverage statistics at 2026-12-15 10:00:23
//   <Init line 6, col 1 to line 6, col 4 of module M>: 1:1
//     line 6, col 13 to line 6, col 29 of module M: 1:2
//   <Close line 8, col 1 to line 8, col 1 of module M (10 5 12 18)>: 3:4
//     |line 10, col 8 to line 10, col 11 of module M: 8
//   <Safety line 26, col 1 to line 26, col 6 of module M>
//   End of statistics.
//
// An action's line gives the distinct states and the states its steps
// generated; an action TLC splits at its disjuncts has a line per disjunct.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"

namespace trovlet {

struct TlcCoverage {
  // Each action the statistics name, and whether any of its lines counts a
  // state generated. A step that finds only states seen before is a step
  // taken all the same.
  std::map<std::string, bool, std::less<>> taken;
};

// The last block of statistics in the output that TLC finished ("End of
// statistics."): the intermediate ones count only the states explored by
// then. None when the output holds no finished block.
std::optional<TlcCoverage> last_tlc_coverage(std::string_view output);

// The output without its blocks of statistics (a block cut short loses the
// lines it has), so that what reads the verdict or the trace never takes an
// action's name in them for a word of TLC's.
std::string without_tlc_coverage(std::string_view output);

// The use cases of the module none of whose actions took a step, in the
// order given. An action the statistics do not name took none.
std::vector<std::string> usecases_never_run(const std::vector<TlaUseCaseActions>& usecases,
                                            const TlcCoverage& coverage);

}  // namespace trovlet
