#pragma once
// Reading the TLA+ text the export itself writes: names, string literals,
// brackets and the variables a formula reads or primes. For passes that
// look at a module after it is built (which variables a formula needs,
// whether a set must be bracketed), never for model text.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace trovlet::tla_text {

using Names = std::set<std::string, std::less<>>;

// The clock's variable, which the renderer adds where the model uses it.
inline constexpr std::string_view kClock = "now";

// Whether the two sets share a name.
bool meets(const Names& a, const Names& b);

bool is_ident_start(char c);
bool is_ident_char(char c);

// `text` without the blanks around it.
std::string_view trimmed(std::string_view text);

// The end of the string literal that starts at `at` (its closing quote).
size_t string_end(std::string_view text, size_t at);

// The variables a text reads and the ones it primes.
struct Mentions {
  Names read;
  Names primed;
  bool any_prime = false;  // a prime on anything, a variable or not
};

// The `variables` that `text` names outside string literals, read and primed.
Mentions mentions(std::string_view text, const Names& variables);

// `text` with each reading of `variable` outside string literals primed.
std::string primed(std::string_view text, std::string_view variable);

// `text` with each reading of `variable` outside string literals (not a
// primed one) written `value`.
std::string substituted(std::string_view text, std::string_view variable, std::string_view value);

// `text` rewritten outside string literals, which are copied whole: at
// each other position `rewrite(text, at, out)` appends what stands there
// and returns how many characters it took, or 0 to copy the one at `at`.
template <typename Rewrite>
std::string rewritten_outside_strings(std::string_view text, Rewrite&& rewrite) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      const size_t end = std::min(string_end(text, i) + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end;
    } else if (const size_t taken = rewrite(text, i, out)) {
      i += taken;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// `text` with each `from` outside string literals, beginning where a name
// may begin, written `to`.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);

// `text`, of the row of `binder` (each `[binder]` outside string literals),
// of the row `row` instead.
std::string at_row(std::string_view text, std::string_view binder, std::string_view row);

// Positions of `separator` outside brackets and string literals.
std::vector<size_t> top_level(std::string_view text, std::string_view separator);

// `text` cut at `separator` outside brackets and string literals, each part
// trimmed.
std::vector<std::string_view> split_top(std::string_view text, std::string_view separator);

// The position of the bracket that closes the one at `open`; npos if none.
size_t closing(std::string_view text, size_t open);

// `text` without the parentheses around the whole of it.
std::string_view without_parentheses(std::string_view text);

}  // namespace trovlet::tla_text
