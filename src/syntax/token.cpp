/*
 * Turns token.def into a constexpr table indexed by kind, and derives from it the names, source
 * texts and keyword lookup. The keyword list and its hash table are built at compile time, so a
 * lookup needs no setup and allocates nothing. Static assertions tie the tables to the enum: a
 * change in token.def that shifts the counts or the length of the element range stops the build
 * until the numbers agree again.
 */
#include "syntax/token.h"

#include <algorithm>

#include "support/check.h"
#include "support/debug_string.h"

namespace trovlet {

namespace {

struct TokenKindInfo {
  std::string_view name;
  std::string_view text;
  bool carries_text;
};

// Row order is the enum's order, as both expand token.def, so a kind's number is its row.
constexpr TokenKindInfo kTokenKinds[] = {
#define TOKEN(kind, text) {#kind, text, false},
#define TEXT_TOKEN(kind) {#kind, "", true},
#include "syntax/token.def"
};
static_assert(std::size(kTokenKinds) == 79);

constexpr size_t kFirstElementKeyword = static_cast<size_t>(TokenKind::Actor);
static_assert(static_cast<size_t>(TokenKind::Permission) - kFirstElementKeyword + 1 == kNodeKindCount);

struct Keyword {
  std::string_view word;
  TokenKind kind;
};

constexpr bool is_word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Must count by the same test that fills kKeywords, whose size it sets. The carries_text check
// comes first because those kinds have an empty text with no first character.
constexpr size_t count_keywords() {
  size_t n = 1;  // value_object
  for (const TokenKindInfo& info : kTokenKinds)
    if (!info.carries_text && is_word_start(info.text[0])) ++n;
  return n;
}

// Every identifier-shaped spelling of a keyword.
constexpr auto kKeywords = [] {
  std::array<Keyword, count_keywords()> words{};
  size_t n = 0;
  for (size_t i = 0; i < std::size(kTokenKinds); ++i)
    if (!kTokenKinds[i].carries_text && is_word_start(kTokenKinds[i].text[0]))
      words[n++] = {kTokenKinds[i].text, static_cast<TokenKind>(i)};
  // A second spelling of a kind whose row in the table holds `valueobject`, so the loop above does
  // not produce it.
  words[n++] = {"value_object", TokenKind::ValueObject};
  return words;
}();
static_assert(kKeywords.size() == 48);

constexpr size_t kLongestKeyword = [] {
  size_t longest = 0;
  for (const Keyword& k : kKeywords) longest = std::max(longest, k.word.size());
  return longest;
}();

// FNV-1a.
constexpr uint32_t word_hash(std::string_view word) {
  uint32_t hash = 2166136261u;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
  // alter the hash.
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The keywords in an open-addressed hash table with linear probing (an empty
// word marks a free slot): the lexer looks up every word it reads.
constexpr size_t kKeywordSlotCount = 128;  // a power of two, well above the keyword count
constexpr auto kKeywordSlots = [] {
  std::array<Keyword, kKeywordSlotCount> slots{};
  for (const Keyword& k : kKeywords) {
    size_t i = word_hash(k.word) % kKeywordSlotCount;
    while (!slots[i].word.empty()) i = (i + 1) % kKeywordSlotCount;
    slots[i] = k;
  }
  return slots;
}();

}  // namespace

bool token_kind_carries_text(TokenKind kind) { return kTokenKinds[token_kind_index(kind)].carries_text; }
std::string_view token_kind_name(TokenKind kind) { return kTokenKinds[token_kind_index(kind)].name; }
std::string_view token_kind_text(TokenKind kind) { return kTokenKinds[token_kind_index(kind)].text; }

std::optional<TokenKind> keyword_kind(std::string_view word) {
  if (word.size() > kLongestKeyword) return std::nullopt;
  // No bound is needed: 48 words in 128 slots leave 80 free, so probing ends at an empty slot at
  // the latest.
  for (size_t i = word_hash(word) % kKeywordSlotCount;; i = (i + 1) % kKeywordSlotCount) {
    const Keyword& slot = kKeywordSlots[i];
    if (slot.word.empty()) return std::nullopt;
    if (slot.word == word) return slot.kind;
  }
}

bool is_element_keyword(TokenKind kind) {
  size_t i = token_kind_index(kind);
  return i >= kFirstElementKeyword && i < kFirstElementKeyword + kNodeKindCount;
}

NodeKind element_keyword_node_kind(TokenKind kind) {
  TROVLET_CHECK(is_element_keyword(kind), "not an element keyword");
  // Relies on the element keywords standing in NodeKind order from Actor on, so Actor gives 0.
  return static_cast<NodeKind>(token_kind_index(kind) - kFirstElementKeyword);
}

std::string_view SpannedToken::text(std::string_view source) const {
  switch (kind) {
    case TokenKind::Ident:
    case TokenKind::IntLit: return source.substr(start, end - start);
    // Drops both quotes: a literal of six bytes at 4..10 gives the four bytes from 5.
    case TokenKind::StringLit: return source.substr(start + 1, end - start - 2);
    default: return {};
  }
}

std::string token_display(const Token& token) {
  switch (token.kind) {
    case TokenKind::Ident:
    case TokenKind::IntLit: return token.text;
    case TokenKind::StringLit: return "\"" + token.text + "\"";
    default: return std::string(token_kind_text(token.kind));
  }
}

std::string token_debug(const Token& token) {
  std::string out(token_kind_name(token.kind));
  if (token_kind_carries_text(token.kind)) out += "(" + debug_quote(token.text) + ")";
  return out;
}

}  // namespace trovlet
