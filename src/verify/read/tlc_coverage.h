#pragma once
// Which actions of Next took a step in the states TLC explored, so that an
// OK can name the use cases no rule was checked against. TLC counts the
// states each action generates when its action coverage is on (the Java
// system property kTlcActionCoverage), far cheaper than `-coverage`, which
// also counts every evaluation of every expression and slows TLC by about a
// quarter. TLC shows the counts to the module (TLCGet("spec")), so the
// module TLC checks gets a postcondition that prints, once TLC has explored
// every state, the actions that generated any (an action TLC splits at its
// disjuncts once for each part):
//
//   "trovlet: the actions that took a step"
//   { "Order_create_Place",
//     "Order_Paid_pending_to_paid" }
//   "trovlet: end of the actions that took a step"
//
// or "trovlet: TLC counted no steps" where the property did not reach
// TLC's JVM. The counts are shared by TLC's workers, so they hold however
// many there are.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"

namespace trovlet {

// Turns TLC's action coverage on; goes to the JVM in JAVA_TOOL_OPTIONS.
inline constexpr std::string_view kTlcActionCoverage = "-Dtlc2.TLCGlobals.coverage=1";

struct TlcTexts {
  std::string module;
  std::string config;
};

// The module with the postcondition defined above its closing "====" line,
// so that the lines of everything else stay where they were, under a name
// and with local names the module does not use; the configuration names it
// as POSTCONDITION. A module without a closing line is left as it is.
TlcTexts with_step_count(std::string_view module, std::string_view config);

struct TlcCoverage {
  // The actions that took a step. A step that finds only states seen before
  // is a step taken all the same.
  std::set<std::string, std::less<>> taken;
};

// The last list of actions that took a step the output holds whole, its
// end line after it. None when the output holds none, or says that TLC
// counted no steps.
std::optional<TlcCoverage> last_tlc_coverage(std::string_view output);

// The output without the list of the actions that took a step, nor the
// blocks of statistics TLC prints with `-coverage` should its command add
// it (a block cut short loses the lines it has), so that what reads the
// verdict or the trace never takes an action's name for a word of TLC's.
std::string without_tlc_coverage(std::string_view output);

// The use cases of the module none of whose actions took a step, in the
// order given.
std::vector<std::string> usecases_never_run(const std::vector<TlaUseCaseActions>& usecases,
                                            const TlcCoverage& coverage);

}  // namespace trovlet
