// Any model that builds without an error must go through the state-pattern
// analysis and the wording of its findings without crashing. Texts that do
// not build cleanly stay out of the corpus (return -1): the analysis never
// sees such a model.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/state_check_warnings.h"
#include "core/build/build_model.h"
#include "core/state/analyze.h"
#include "core/testing/model_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const trovlet::LoadedSources sources = trovlet::testing::sources_of({{"fuzz.trov", text}});
  if (trovlet::has_errors(sources.diagnostics)) return -1;
  const trovlet::ModelBuild build = trovlet::build_model(sources);
  if (trovlet::has_errors(build.diagnostics)) return -1;
  for (const trovlet::StatePatternResult& result : trovlet::analyze_state_patterns(build.model, {}, 64))
    for (const trovlet::StateFinding& finding : result.diagnostics) (void)trovlet::state_check_sentence(finding);
  return 0;
}
