#include "cli/check_warnings.h"

#include "cli/state_check_warnings.h"
#include "core/access/consistency_checks.h"

namespace trovlet {

// The consistency warnings first, then the state-pattern findings.
std::vector<std::string> collect_check_warnings(const Model& model) {
  std::vector<std::string> texts = access::consistency_warning_texts(model);
  std::vector<std::string> state = collect_state_check_warnings(model);
  texts.insert(texts.end(), std::make_move_iterator(state.begin()), std::make_move_iterator(state.end()));
  return texts;
}

}  // namespace trovlet
