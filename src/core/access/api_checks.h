#pragma once
// The API checks: usage (an API nobody invokes, or one that operates no
// entity) among the consistency warnings, and the route check, the last
// pass of the model build, which makes a reused method and path an error.

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// In API arena order, at most one warning per API: never invoked (50), else
// invoked but reading, writing, creating, updating or deleting no entity (51).
Diagnostics check_api_usage(const Model& model);

// In API arena order: an error (0) for every API with a method and a path
// whose route an earlier API already holds, naming that first API. The
// method matches without regard to ASCII case; the path matches exactly.
Diagnostics check_api_routes(const Model& model);

}  // namespace trovlet::access
