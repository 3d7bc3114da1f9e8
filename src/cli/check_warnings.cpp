#include "cli/check_warnings.h"

#include <iterator>

#include "cli/state_check_warnings.h"
#include "core/access/consistency_checks.h"
#include "core/state/worth_threads.h"

namespace trovlet {

// The consistency warnings first, then the state-pattern findings. Both
// only read the model, so they are made side by side unless the model is
// small.
std::vector<std::string> collect_check_warnings(const Model& model) {
  std::vector<std::string> texts;
  std::vector<std::string> state;
  const size_t block = model.predicates.size() < kPredicatesWorthThreads ? 2 : 1;
  parallel_for(2, block, [&](size_t part) {
    if (part == 0)
      texts = access::consistency_warning_texts(model);
    else
      state = collect_state_check_warnings(model);
  });
  texts.insert(texts.end(), std::make_move_iterator(state.begin()), std::make_move_iterator(state.end()));
  return texts;
}

}  // namespace trovlet
