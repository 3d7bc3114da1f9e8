/*
 * Factories for scopes and options that turn an empty id list into the unrestricted scope, so a
 * restricted kind built here carries at least one id.
 */
#include "emit/emit_options.h"

#include <utility>

namespace trovlet {

EmitScope EmitScope::bucs(std::vector<std::string> ids) {
  if (ids.empty()) return all();
  return {EmitScopeKind::Bucs, std::move(ids)};
}

EmitScope EmitScope::use_cases(std::vector<std::string> ids) {
  if (ids.empty()) return all();
  return {EmitScopeKind::UseCases, std::move(ids)};
}

EmitOptions emit_options_for_bucs(std::vector<std::string> buc_ids) {
  EmitOptions options;
  options.scope = EmitScope::bucs(std::move(buc_ids));
  return options;
}

}  // namespace trovlet
