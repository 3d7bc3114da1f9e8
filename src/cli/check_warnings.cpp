#include "cli/check_warnings.h"

namespace trovlet {

// The consistency checks and the state-pattern analysis are not built yet;
// until they are, a model without errors has no further warnings.
std::vector<std::string> collect_check_warnings(const Model&) { return {}; }

}  // namespace trovlet
