#pragma once
// A looser module's counterexample held to a run's own module. The replay
// is a copy of the own module that follows the trace: it starts where the
// model starts and the trace's first state shows, and each step is a step
// of the model (Next) into what it holds of the trace's next state, or one
// that changes none of that. Where the trace is a lasso, the replay follows
// it to the state its loop starts from and goes on from there by any step
// of the model (round the trace's loop, where that is its first state);
// where it is not, it stays in its last state. It asks the model's own
// fairness of its steps. A behaviour of the replay is therefore a fair run of the model,
// and any rule or property TLC finds broken there is broken in the model;
// where TLC finds none, the trace says nothing of the model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/tla/tla_model.h"
#include "verify/read/tlc_trace.h"

namespace trovlet {

// What a replay holds to the trace.
enum class ReplayHold : uint8_t {
  // Every variable of the module the trace shows: only steps that change
  // what the looser module left out are free, so the replay stays near the
  // trace and small.
  Shown,
  // Only what the checks read: the model may also change the rest on the
  // way, as where the looser module lost a guard on what it shows (a row
  // that guard asks for made on the way).
  Read,
};

struct TlcReplay {
  std::string name;  // the module's
  std::string module;
  std::string config;
  // The module's variables held to the trace, in its order.
  std::vector<std::string> held;
  // The variables the replay adds (where it is in the trace): no part of
  // the model, so no part of a trace shown as the model's.
  std::vector<std::string> own_variables;
};

// The replay of `trace` on `own_module`, named `name`, with `own_config`
// (the checks to hold it to, under SPECIFICATION Spec) asking the same of
// it, holding what `hold` says. None where the module is not one of ours
// (no closing line, no VARIABLES, Init, Next or vars), or a check is not
// defined in it, or the trace shows none of what it would hold, or leaves
// one of them out of a state.
// With `alike`, the trace is of the symmetric form of that module
// (tla_symmetry.h), whose rows of those entities are the model values
// given: each state of the replay is the trace's with each such row
// written as some row of its entity, one to one, chosen afresh at each
// state, since rows made in another order are the same rows, and TLC's
// trace under SYMMETRY may step between states a permutation apart.
std::optional<TlcReplay> replay_texts(std::string_view name, std::string_view own_module, std::string_view own_config,
                                      const TlcTrace& trace, ReplayHold hold,
                                      const std::vector<TlaRowValues>& alike = {});

}  // namespace trovlet
