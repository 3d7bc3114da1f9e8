#include "cli/check_warnings.h"

#include "core/access/consistency_checks.h"

namespace trovlet {

// The state-pattern analysis is not built yet; its findings will follow the
// consistency warnings.
std::vector<std::string> collect_check_warnings(const Model& model) {
  std::vector<std::string> texts = access::consistency_warning_texts(model);
  return texts;
}

}  // namespace trovlet
