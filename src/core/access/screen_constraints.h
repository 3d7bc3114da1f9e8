#pragma once
// Screen constraints: for every screen a use case displays, the permissions
// and media needed to use it there, once per API the use case invokes
// (each API adds its own). The rows of the screen-constraints CSV table.

#include <optional>
#include <vector>

#include "core/model/model.h"

namespace trovlet::access {

struct ScreenConstraintRow {
  ScreenKey screen;
  UseCaseKey usecase;
  // An API the use case invokes; none when it invokes no API.
  std::optional<ApiKey> api;
  // The use case's required permissions (media), then those of `api` not
  // yet listed, each in the order of its first statement.
  std::vector<PermissionKey> permissions;
  std::vector<MediumKey> media;
};

// Ordered by use-case id, then screen id, then API id; a use case that
// invokes APIs has no row without one.
std::vector<ScreenConstraintRow> screen_constraints(const Model& model);

}  // namespace trovlet::access
