#pragma once
// Test support: the properties the formatter promises for any text that
// parses cleanly, checked in one place for unit tests, golden cases and the
// fuzz target.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/parse.h"

namespace trovlet::testing {

// Every declaration written out in full, without spans; equal for two files
// exactly when they hold the same declarations.
std::string declarations_fingerprint(const std::vector<Declaration>& decls);

// The comments of a parsed file as the formatter prints them, in order.
std::vector<std::string> comment_texts(const ParsedFile& file);

// Nothing for a text that does not parse cleanly, or whose formatted text
// parses cleanly, formats to itself, holds the same declarations and the same
// comments in the same order; otherwise what broke.
std::optional<std::string> format_roundtrip_failure(std::string_view text);

}  // namespace trovlet::testing
