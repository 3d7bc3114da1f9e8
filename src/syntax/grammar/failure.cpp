/*
 * Turns the bitsets of an ExpectedSet into the list an error shows, walking the kinds by index and
 * slipping the soft keywords in at Ident, in an order sorted at compile time.
 */
#include "syntax/grammar/failure.h"

#include <algorithm>
#include <array>

namespace trovlet {

namespace {

// The soft keywords ordered by their texts, as expected lists give them.
constexpr auto kSoftKeywordsByText = [] {
  std::array<SoftKeyword, kSoftKeywordCount> order{};
  // Relies on the enumerators being numbered from 0 without gaps.
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<SoftKeyword>(i);
  std::sort(order.begin(), order.end(), [](SoftKeyword a, SoftKeyword b) {
    return kSoftKeywordTexts[static_cast<size_t>(a)] < kSoftKeywordTexts[static_cast<size_t>(b)];
  });
  return order;
}();

}  // namespace

std::vector<ExpectedItem> ExpectedSet::items() const {
  std::vector<ExpectedItem> out;
  for (size_t k = 0; k < kTokenKindCount; ++k) {
    if (kinds[k]) out.emplace_back(Token{static_cast<TokenKind>(k), {}});
    // Tested apart from the Ident bit, since a set may hold soft keywords without it.
    if (static_cast<TokenKind>(k) != TokenKind::Ident) continue;
    for (SoftKeyword word : kSoftKeywordsByText)
      if (words[static_cast<size_t>(word)]) out.emplace_back(Token{TokenKind::Ident, std::string(soft_keyword_text(word))});
  }
  if (end_of_input) out.emplace_back(std::nullopt);
  return out;
}

}  // namespace trovlet
