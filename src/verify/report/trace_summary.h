#pragma once
// A counterexample as `verify` prints it: TLC's output cut down to a
// headline and a trace a reader can follow.

#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_export.h"

namespace trovlet {

// A line of a counterexample trace: "State ...", a conjunct, or an
// assignment to a status or Order_ variable.
bool is_counterexample_line(std::string_view line);

// The headline, the first 12 trace lines and the trace's last state (unless
// the first lines show it whole), or else the last 20 lines, none of them
// from the coverage statistics. A lasso's end says whether the run stays in
// its last state or, in words, by which step it goes back to state N; then
// come the states of the loop no line above shows, the first whole and each
// later one by its step and the values that step changed, and TLC's line
// that ends the loop with what the step back changes. First lines that end
// inside a state a later part shows show it whole instead: each line is
// shown once. Where the summary leaves states out, a line of its own says
// how many, and that the whole trace is in `whole_output_file` when one is
// named. Of the `rows` the module holds, a column is shown only of the rows
// made: a one-row entity's columns are left out while its row is not made,
// and of two rows, the value of one not made reads "not made". The trace of
// a replay, whose own variables are `hidden`, is shown as a run of the
// model: without them, and without the steps that change nothing else.
std::string summarize_tlc_output(std::string_view output, std::string_view whole_output_file = {},
                                 const std::vector<TlaRowVariables>& rows = {},
                                 const std::vector<std::string>& hidden = {});

}  // namespace trovlet
