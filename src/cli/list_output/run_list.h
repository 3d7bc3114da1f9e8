#pragma once
// The body of `list` once the model stands: the lister of the chosen kind.

#include "cli/args/value_enums.h"
#include "core/model/model.h"
#include "support/text_sink.h"

namespace trovlet {

// Writes the whole listing, ending with a line feed, as its rows are made.
void run_list(const Model& model, ListKind kind, ListFormat format, TextSink& out);

}  // namespace trovlet
