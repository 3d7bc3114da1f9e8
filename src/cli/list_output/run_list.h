#pragma once
// The body of `list` once the model stands: the lister of the chosen kind.

#include <string>
#include <vector>

#include "cli/args/value_enums.h"
#include "core/model/model.h"
#include "support/text_sink.h"

namespace trovlet {

// Writes the whole listing, ending with a line feed, as its rows are made.
// Returns a warning for each element the listing wrote under another name
// than its id (an id that modules share, told apart where rows or pairs
// are keyed by it), for standard error.
std::vector<std::string> run_list(const Model& model, ListKind kind, ListFormat format, TextSink& out);

}  // namespace trovlet
