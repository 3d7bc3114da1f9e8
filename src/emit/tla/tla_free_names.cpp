/*
 * Collects the words of a module's text and picks names that meet none of them, adding each pick
 * to the words so that later ones differ.
 */
#include "emit/tla/tla_free_names.h"

#include <fmt/format.h>

#include "emit/tla/tla_text.h"

namespace trovlet {

TlaWords tla_words(std::string_view text) {
  TlaWords words;
  for (size_t at = 0; at < text.size();) {
    if (!tla_text::is_ident_char(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && tla_text::is_ident_char(text[end])) ++end;
    words.emplace(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string free_tla_name(TlaWords& words, std::string_view base) {
  std::string name(base);
  // With `x` and `x_2` taken, asking for `x` gives `x_3`.
  for (int n = 2; words.count(name); ++n) name = fmt::format("{}_{}", base, n);
  words.insert(name);
  return name;
}

}  // namespace trovlet
