#pragma once
// Names that a text added to a module of ours may define or bind: none of
// them is any word of the module, so none meets a name the module defines,
// binds or imports.

#include <set>
#include <string>
#include <string_view>

namespace trovlet {

using TlaWords = std::set<std::string, std::less<>>;

// Every word of the text that could be a name, inside comments and string
// literals too.
TlaWords tla_words(std::string_view text);

// `base`, or `base_2`, `base_3`, ...: the first that is none of `words`.
// The name is added to `words`, so that the next one asked differs.
std::string free_tla_name(TlaWords& words, std::string_view base);

}  // namespace trovlet
