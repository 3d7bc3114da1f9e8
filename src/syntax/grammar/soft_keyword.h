#pragma once
// The soft keywords (soft_keyword.def): identifiers that some grammar rules
// match by their exact text.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace trovlet {

enum class SoftKeyword : uint8_t {
#define SOFT_KEYWORD(name, text) name,
#include "syntax/grammar/soft_keyword.def"
};

inline constexpr std::string_view kSoftKeywordTexts[] = {
#define SOFT_KEYWORD(name, text) text,
#include "syntax/grammar/soft_keyword.def"
};

inline constexpr size_t kSoftKeywordCount = std::size(kSoftKeywordTexts);

inline std::string_view soft_keyword_text(SoftKeyword word) { return kSoftKeywordTexts[static_cast<size_t>(word)]; }

}  // namespace trovlet
