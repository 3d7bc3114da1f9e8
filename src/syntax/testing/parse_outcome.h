#pragma once
// Test support: a parse written down as text, so grammar tests can be
// tables of {source, declarations, errors}.

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "syntax/ast/outline.h"
#include "syntax/parse.h"

namespace trovlet::testing {

// One outline per declaration and one "message @start..end" per error, each
// list joined with " | ".
struct ParseOutcome {
  std::string declarations;
  std::string errors;
};

inline ParseOutcome parse_outcome(std::string_view text) {
  ParsedFile file = parse(text);
  std::vector<std::string> decls, errors;
  for (const Declaration& d : file.declarations) decls.push_back(declaration_outline(d));
  for (const ParseError& e : file.errors())
    errors.push_back(fmt::format("{} @{}", render_parse_error(e), span_debug(e.span)));
  return {fmt::format("{}", fmt::join(decls, " | ")), fmt::format("{}", fmt::join(errors, " | "))};
}

struct ParseCase {
  std::string_view text;
  std::string_view declarations;
  std::string_view errors;
};

// The declaration spans of a text, as "start..end" joined with " ".
inline std::string declaration_spans(std::string_view text) {
  std::vector<std::string> spans;
  for (const Declaration& d : parse(text).declarations) spans.push_back(span_debug(d.span()));
  return fmt::format("{}", fmt::join(spans, " "));
}

}  // namespace trovlet::testing

// Checks one case inside a test body.
#define EXPECT_PARSE(c)                                                                \
  do {                                                                                 \
    ::trovlet::testing::ParseOutcome got_ = ::trovlet::testing::parse_outcome((c).text); \
    EXPECT_EQ(got_.declarations, (c).declarations) << "source: " << (c).text;          \
    EXPECT_EQ(got_.errors, (c).errors) << "source: " << (c).text;                      \
  } while (0)
