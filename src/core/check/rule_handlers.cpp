#include "core/check/rule_handlers.h"

namespace trovlet {

// Entry points only: the rule statements record nothing yet.

void process_when(Model&, const Statement&, uint32_t, Diagnostics&) {}

void register_multi_entity_forbidden(Model&, const Statement&, uint32_t, Diagnostics&) {}

void register_multi_entity_invariant(Model&, const Statement&, uint32_t, Diagnostics&) {}

void process_after(Model&, const Statement&, const ResolvedArgs&, uint32_t, Diagnostics&) {}

void process_forbidden(Model&, const std::vector<Arg>&, const ResolvedArgs&, uint32_t, Diagnostics&) {}

void process_required(Model&, const std::vector<Arg>&, const ResolvedArgs&, uint32_t, Diagnostics&) {}

void process_exclusive(Model&, const std::vector<Arg>&, const ResolvedArgs&, uint32_t, Diagnostics&) {}

void process_invariant(Model&, const std::vector<ChainedCall>&, const ResolvedArgs&, uint32_t, Diagnostics&) {}

}  // namespace trovlet
