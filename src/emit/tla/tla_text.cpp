/*
 * Scans TLA+ text character by character, without parsing it, to find or rewrite names, literals
 * and brackets. The scans step over string literals with string_end, so quoted text is neither
 * counted nor changed. Names are matched whole and not after a backslash, so the `in` of `\in` is
 * not taken for a variable. Brackets share one depth counter whatever their kind, and `<<` and
 * `>>` do not count. The views that trimmed, split_top and without_parentheses return point into
 * the caller's text, which must outlive them.
 */
#include "emit/tla/tla_text.h"

#include <algorithm>

namespace trovlet::tla_text {

bool is_ident_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

size_t string_end(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    // A backslash takes the next character with it: in "a\"b" the quote at 3 is skipped and the
    // result is 5.
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == '"') return i;
  }
  // A literal that is not closed ends at the text's size, so callers that add 1 clamp the result
  // or stop on it.
  return text.size();
}

bool meets(const Names& a, const Names& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& name) { return b.count(name) > 0; });
}

Mentions mentions(std::string_view text, const Names& variables) {
  Mentions found;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      i = string_end(text, i) + 1;
      continue;
    }
    // A name below is consumed up to its prime, so the prime itself is met here on the next pass.
    if (c == '\'') found.any_prime = true;
    if (!is_ident_start(c) || (i > 0 && (is_ident_char(text[i - 1]) || text[i - 1] == '\\'))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && is_ident_char(text[end])) ++end;
    const std::string_view name = text.substr(i, end - i);
    if (variables.count(name)) {
      // One name can land in both sets: "x' = x + 1" reads x and primes x.
      if (end < text.size() && text[end] == '\'')
        found.primed.emplace(name);
      else
        found.read.emplace(name);
    }
    i = end;
  }
  return found;
}

// A prime already there is not doubled: "x' = x" becomes "x' = x'".
std::string primed(std::string_view text, std::string_view variable) {
  return substituted(text, variable, std::string(variable) + "'");
}

std::string substituted(std::string_view text, std::string_view variable, std::string_view value) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const size_t end = std::min(string_end(text, i) + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (!is_ident_start(c) || (i > 0 && (is_ident_char(text[i - 1]) || text[i - 1] == '\\'))) {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && is_ident_char(text[end])) ++end;
    // The value is copied as it is, without parentheses, and is not scanned again, so it may
    // itself contain the variable.
    const bool read = text.substr(i, end - i) == variable && (end == text.size() || text[end] != '\'');
    out.append(read ? value : text.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
  return rewritten_outside_strings(text, [&](std::string_view all, size_t i, std::string& out) -> size_t {
    // Only the left edge is tested; what follows `from` may continue a name.
    if (!all.substr(i).starts_with(from) || (i > 0 && (is_ident_char(all[i - 1]) || all[i - 1] == '\\'))) return 0;
    out.append(to);
    return from.size();
  });
}

std::string at_row(std::string_view text, std::string_view binder, std::string_view row) {
  const std::string from = "[" + std::string(binder) + "]", to = "[" + std::string(row) + "]";
  return rewritten_outside_strings(text, [&](std::string_view all, size_t i, std::string& out) -> size_t {
    if (!all.substr(i).starts_with(from)) return 0;
    out.append(to);
    return from.size();
  });
}

std::vector<size_t> top_level(std::string_view text, std::string_view separator) {
  std::vector<size_t> at;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = string_end(text, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    // The depth is updated first, so a separator right after a closing bracket is found, and one
    // starting with an opening bracket is not.
    if (depth == 0 && text.substr(i).starts_with(separator)) at.push_back(i);
  }
  return at;
}

std::vector<std::string_view> split_top(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (size_t at : top_level(text, separator)) {
    // Matches may overlap: "a///b" at "//" gives 1 and 2, and skipping 2 leaves the parts "a" and
    // "/b".
    if (at < from) continue;
    parts.push_back(trimmed(text.substr(from, at - from)));
    from = at + separator.size();
  }
  parts.push_back(trimmed(text.substr(from)));
  return parts;
}

size_t closing(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = string_end(text, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}')
      if (--depth == 0) return i;
  }
  return std::string_view::npos;
}

std::string_view without_parentheses(std::string_view text) {
  text = trimmed(text);
  while (text.size() >= 2 && text.front() == '(' && closing(text, 0) == text.size() - 1)
    text = trimmed(text.substr(1, text.size() - 2));
  return text;
}

}  // namespace trovlet::tla_text
