#pragma once
// A rule of the model as `verify`'s report names it: as written, whole, on
// one line, with where it was written.

#include <optional>
#include <string>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"
#include "emit/tla/tla_runs.h"

namespace trovlet {

// "{text} ({file}:{line}:{column})", its blanks folded into single spaces;
// the check's name where its rule's place is not known.
std::string rule_text(const Model& model, const std::vector<SourceFile>& sources, const TlaCheckName& check);

// Where the rule of a check was written, for the order of the verdicts.
std::optional<SourceSpan> rule_span(const Model& model, const TlaCheckName& check);

}  // namespace trovlet
