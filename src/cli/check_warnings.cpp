#include "cli/check_warnings.h"

#include <system_error>
#include <thread>

#include "cli/state_check_warnings.h"
#include "core/access/consistency_checks.h"
#include "core/state/parallel_for.h"

namespace trovlet {

// The consistency warnings first, then the state-pattern findings. Both
// only read the model, so the consistency checks run on a thread of their
// own beside the state analysis, unless the model is small.
std::vector<std::string> collect_check_warnings(const Model& model) {
  std::vector<std::string> texts;
  std::thread consistency;
  if (model.predicates.size() >= kPredicatesWorthThreads) {
    try {
      consistency = std::thread([&] { texts = access::consistency_warning_texts(model); });
    } catch (const std::system_error&) {
      // no thread to be had: one after the other
    }
  }
  if (!consistency.joinable()) texts = access::consistency_warning_texts(model);
  std::vector<std::string> state = collect_state_check_warnings(model);
  if (consistency.joinable()) consistency.join();
  texts.insert(texts.end(), std::make_move_iterator(state.begin()), std::make_move_iterator(state.end()));
  return texts;
}

}  // namespace trovlet
