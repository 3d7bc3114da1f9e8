#include "core/access/consistency_checks.h"

#include <iterator>

#include "core/access/api_checks.h"
#include "core/access/event_flows.h"
#include "core/access/permission_audit.h"
#include "core/access/system_boundaries.h"
#include "core/access/transactions.h"

namespace trovlet::access {

namespace {

void append(Diagnostics& out, Diagnostics more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

Diagnostics consistency_checks(const Model& model) {
  Diagnostics out = check_permissions(model);
  append(out, check_api_usage(model));
  append(out, check_ownership(model));
  append(out, separate_write_diagnostics(model, transaction_boundaries(model)));
  append(out, check_event_usage(model));
  return out;
}

std::vector<std::string> consistency_warning_texts(const Model& model) {
  std::vector<std::string> texts;
  for (const Diagnostic& diagnostic : consistency_checks(model)) texts.push_back(diagnostic_message(diagnostic.kind));
  return texts;
}

}  // namespace trovlet::access
