#pragma once
// The API checks: usage (an API nobody invokes, or one that operates no
// entity) among the consistency warnings, and the route check, the last
// pass of the model build, which makes a reused method and path an error
// and warns about what an OpenAPI document cannot hold: a method that is
// no OpenAPI operation, and two routes that its readers take as one.

#include "core/diagnostics/diagnostic.h"
#include "core/model/model.h"

namespace trovlet::access {

// In API arena order, at most one warning per API: never invoked (50), else
// invoked but reading, writing, creating, updating or deleting no entity (51).
Diagnostics check_api_usage(const Model& model);

// In API arena order: an error (0) for every API with a method and a path
// whose route an earlier API already holds, naming that first API (the
// method matches without regard to ASCII case, the path exactly); else a
// warning (71) for one whose method is no OpenAPI operation, or a warning
// (70) for one whose route OpenAPI readers take as an earlier API's
// (`openapi_route`), naming the first API with that route.
Diagnostics check_api_routes(const Model& model);

}  // namespace trovlet::access
