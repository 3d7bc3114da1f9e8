/*
 * Runs the five consistency checks over one model, possibly side by side, and joins their warnings
 * in the order of a fixed table. The text variant runs the same checks and keeps only the
 * messages.
 */
#include "core/access/consistency_checks.h"

#include <array>
#include <iterator>

#include "core/access/api_checks.h"
#include "core/access/event_flows.h"
#include "core/access/permission_audit.h"
#include "core/access/system_boundaries.h"
#include "core/access/transactions.h"
#include "core/state/worth_threads.h"

namespace trovlet::access {

namespace {

void append(Diagnostics& out, Diagnostics more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

Diagnostics consistency_checks(const Model& model) {
  // The checks only read the model: they run side by side, their warnings
  // joined in this order.
  using Check = Diagnostics (*)(const Model&);
  // The table's order is the output order. The transactions entry is a lambda without captures, so
  // it fits the function pointer type.
  static constexpr Check kChecks[] = {
      check_permissions,
      check_api_usage,
      check_ownership,
      [](const Model& m) { return separate_write_diagnostics(m, transaction_boundaries(m)); },
      check_event_usage,
  };
  std::array<Diagnostics, std::size(kChecks)> parts;
  // For a small model one block holds all five checks; from the threshold on, each check is a
  // block of its own.
  const size_t block = model.predicates.size() < kPredicatesWorthThreads ? parts.size() : 1;
  // Each check writes only its own slot, so no lock is needed and finishing order does not matter.
  parallel_for(parts.size(), block, [&](size_t i) { parts[i] = kChecks[i](model); });
  Diagnostics out;
  for (Diagnostics& part : parts) append(out, std::move(part));
  return out;
}

std::vector<std::string> consistency_warning_texts(const Model& model) {
  std::vector<std::string> texts;
  for (const Diagnostic& diagnostic : consistency_checks(model)) texts.push_back(diagnostic_message(diagnostic.kind));
  return texts;
}

}  // namespace trovlet::access
