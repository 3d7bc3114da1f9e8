#pragma once
// A looser module's counterexample held to a run's own module. The replay
// is a copy of the own module that follows the trace: it starts where the
// model starts and the trace's first state shows, and each step is a step
// of the model (Next) into the trace's next state, or one that changes
// nothing the trace shows. Where the trace is a lasso, the replay follows
// it to the state its loop starts from and goes on from there by any step
// of the model (round the trace's loop, where that is its first state);
// where it is not, it stays in its last state. It asks the model's own
// fairness of its steps. A behaviour of the replay is therefore a fair run of the model,
// and any rule or property TLC finds broken there is broken in the model;
// where TLC finds none, the trace says nothing of the model.

#include <optional>
#include <string>
#include <string_view>

#include "cli/tlc_trace.h"

namespace trovlet {

struct TlcReplay {
  std::string module;
  std::string config;
};

// The replay of `trace` on `own_module`, named `name`, with `own_config`
// (the checks to hold it to, under SPECIFICATION Spec) asking the same of
// it. None where the module is not one of ours (no closing line, no
// VARIABLES, Init, Next or vars), or the trace shows none of its variables,
// or leaves one of them out of a state.
std::optional<TlcReplay> replay_texts(std::string_view name, std::string_view own_module, std::string_view own_config,
                                      const TlcTrace& trace);

}  // namespace trovlet
