#pragma once
// A rule, assertion or property as the user wrote it: what every message
// that speaks of one names it by, so that no name of ours stands in for it.

#include <optional>
#include <string>
#include <vector>

#include "core/load/loaded_sources.h"
#include "core/model/model.h"

namespace trovlet {

// "{text} ({file}:{line}:{column})": the rule's source text on one line, its
// blanks folded into single spaces, and where it was written, both safe for
// a terminal. None where its place or text is not known (a rule a test made
// by hand).
std::optional<std::string> written_rule_text(const Model& model, const std::vector<SourceFile>& sources, RuleRef rule);

// " ({file}:{line}:{column})", the place as written_rule_text ends with it;
// none where it is not known.
std::optional<std::string> written_rule_place(const Model& model, const std::vector<SourceFile>& sources,
                                              RuleRef rule);

}  // namespace trovlet
