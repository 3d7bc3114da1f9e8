/*
 * Parses and formats a text, then parses and formats the result again, and reports the first
 * property that fails to hold. The checks run in order: agreement between parser and formatter on
 * errors, a clean second parse, equal declarations, equal comments, and a second formatting that
 * changes nothing. Declarations are compared as text without spans, since formatting may move
 * them.
 */
#include "syntax/testing/format_roundtrip.h"

#include <fmt/format.h>

#include "syntax/ast/outline.h"
#include "syntax/format/format_source.h"
#include "syntax/grammar/element_debug.h"

namespace trovlet::testing {

std::string declarations_fingerprint(const std::vector<Declaration>& decls) {
  std::string out;
  for (const Declaration& decl : decls) {
    const ElementDecl* element = decl.element();
    // An element is written by its debug form, and a declaration that is not one, for which
    // element() gives null, by its outline.
    out += element ? element_debug(*element) : declaration_outline(decl);
    out += '\n';
  }
  return out;
}

std::vector<std::string> comment_texts(const ParsedFile& file) {
  std::vector<std::string> texts;
  for (Span span : file.comments)
    texts.emplace_back(comment_as_printed(std::string_view(file.source).substr(span.start, span.end - span.start)));
  return texts;
}

std::optional<std::string> format_roundtrip_failure(std::string_view text) {
  ParsedFile original = parse(text);
  FormatResult first = format_source(text);
  // Null when the result holds something other than text; otherwise it points into `first`, which
  // must outlive its uses below.
  const auto* formatted = std::get_if<std::string>(&first);
  if (original.has_errors()) {
    if (formatted) return "a text with parse errors was formatted";
    return std::nullopt;
  }
  if (!formatted) return "a text without parse errors was not formatted";

  ParsedFile reparsed = parse(*formatted);
  if (reparsed.has_errors())
    return fmt::format("the formatted text does not parse: {}\n--- formatted:\n{}",
                       render_parse_error(reparsed.error(0)), *formatted);
  std::string before = declarations_fingerprint(original.declarations);
  std::string after = declarations_fingerprint(reparsed.declarations);
  if (before != after)
    return fmt::format("formatting changed the declarations\n--- before:\n{}--- after:\n{}--- formatted:\n{}", before,
                       after, *formatted);
  if (comment_texts(original) != comment_texts(reparsed))
    return fmt::format("formatting lost or reordered comments\n--- formatted:\n{}", *formatted);
  FormatResult second = format_source(*formatted);
  const auto* again = std::get_if<std::string>(&second);
  if (!again || *again != *formatted)
    return fmt::format("formatting is not idempotent\n--- once:\n{}--- twice:\n{}", *formatted,
                       again ? *again : std::string("(parse errors)"));
  return std::nullopt;
}

}  // namespace trovlet::testing
