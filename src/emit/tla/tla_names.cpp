/*
 * Makes TLA+ identifiers and string literals out of arbitrary text and hands out names so that no
 * two claims get the same one. The sanitiser keeps no state and may map different texts to one
 * result; telling those apart is the work of the name table. Both kinds of claim go through
 * first_free, which records what was asked for and what was given. Binders are claimed first, then
 * close_binders is called, then the other names are claimed; names to be kept for their owners
 * must be set before the claims they should affect.
 */
#include "emit/tla/tla_names.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "support/ascii_case.h"
#include "support/utf8.h"

namespace trovlet {

namespace {

// The words SANY reads as keywords, the TLA+ proof language's included.
constexpr std::string_view kReservedWords[] = {
    "ACTION",    "ASSUME",      "ASSUMPTION", "AXIOM",   "BOOLEAN",   "BY",        "CASE",     "CHOOSE",  "CONSTANT",
    "CONSTANTS", "COROLLARY",   "DEF",        "DEFINE",  "DEFS",      "DOMAIN",    "ELSE",     "ENABLED", "EXCEPT",
    "EXTENDS",   "FALSE",       "HAVE",       "HIDE",    "IF",        "IN",        "INSTANCE", "LAMBDA",  "LEMMA",
    "LET",       "LOCAL",       "MODULE",     "NEW",     "OBVIOUS",   "OMITTED",   "ONLY",     "OTHER",   "PICK",
    "PROOF",     "PROPOSITION", "PROVE",      "QED",     "RECURSIVE", "STATE",     "STRING",   "SUBSET",  "SUFFICES",
    "TAKE",      "TEMPORAL",    "THEN",       "THEOREM", "TRUE",      "UNCHANGED", "UNION",    "USE",     "VARIABLE",
    "VARIABLES", "WITH",        "WITNESS",
};

// The names the module layout defines or binds itself, and those the
// standard modules it extends define.
constexpr std::string_view kLayoutNames[] = {"Init",     "Next",          "Spec",    "Safety", "TypeOK", "vars",
                                             "IntRange", "InstanceCount", "TickNow", "now",    "Int",    "Nat",
                                             "NextFair", "Fairness"};

// The keywords of the TLC configuration, where property names are written.
constexpr std::string_view kConfigKeywords[] = {
    "SPECIFICATION",  "INVARIANT", "INVARIANTS",    "PROPERTY",          "PROPERTIES",
    "INIT",           "NEXT",      "VIEW",          "SYMMETRY",          "CONSTRAINT",
    "CONSTRAINTS",    "ALIAS",     "POSTCONDITION", "ACTION_CONSTRAINT", "ACTION_CONSTRAINTS",
    "CHECK_DEADLOCK",
};

// Judges shape and reserved words only, and does not look for illegal characters such as blanks.
// Case counts: "IF" is refused, "if" passes.
bool reads_as_identifier(std::string_view name) {
  if (name.empty() || is_ascii_digit(name.front())) return false;
  if (std::none_of(name.begin(), name.end(), is_ascii_letter)) return false;
  if (name.starts_with("WF_") || name.starts_with("SF_")) return false;
  return std::find(std::begin(kReservedWords), std::end(kReservedWords), name) == std::end(kReservedWords);
}

}  // namespace

// "a-b" and "a b" both give "a_b", and "2nd" gives "X2nd".
std::string sanitize_tla_ident(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (is_ascii_letter(c) || is_ascii_digit(c) || c == '_') {
      out += c;
      ++pos;
      continue;
    }
    // One "_" per character, however many bytes encode it.
    out += '_';
    // The minimum keeps a multi-byte sequence cut off at the end of the text from moving pos past
    // it.
    pos += std::min(utf8_sequence_length(static_cast<unsigned char>(c)), text.size() - pos);
  }
  if (out.empty()) return "X";
  // One "X" cures every refusal: it is a letter, it ends a WF_ or SF_ prefix, and no reserved word
  // starts with it.
  if (!reads_as_identifier(out)) out.insert(out.begin(), 'X');
  return out;
}

std::string tla_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

// The fixed names are taken but not counted as requested, so a first claim of "Init" yields
// "Init_2" and marks the table as renamed.
TlaNameTable::TlaNameTable() {
  for (std::string_view name : kLayoutNames) taken_.emplace(name);
  for (std::string_view name : kConfigKeywords) taken_.emplace(name);
}

std::string TlaNameTable::first_free(std::string_view base, bool binder) {
  // Parts that are names each may still compose one that is not: an entity
  // WF gives WF_status, which TLA+ reads as a fairness operator.
  const std::string name = reads_as_identifier(base) ? std::string(base) : "X" + std::string(base);
  // Recorded with any "X" prefix but without a number. The prefix alone does not set renamed_.
  requested_.insert(name);
  auto unusable = [&](const std::string& candidate) { return taken(candidate) || (binder && candidate == "v"); };
  // reserved_ is not consulted here, since the item that asks for a reserved name may be its
  // owner.
  if (!unusable(name)) {
    taken_.insert(name);
    return name;
  }
  renamed_ = true;
  std::string candidate;
  // With Init taken and Init_2 reserved for another item, the result is Init_3.
  for (int n = 2;; ++n) {
    candidate = fmt::format("{}_{}", name, n);
    if (!unusable(candidate) && !reserved_.count(candidate)) break;
  }
  taken_.insert(candidate);
  return candidate;
}

std::string TlaNameTable::claim(std::string_view base) { return first_free(base, false); }

std::string TlaNameTable::claim_binder(std::string_view base) { return first_free(base, true); }

// Must follow the last claim_binder. From here on a plain claim of "v" gives "v_2".
void TlaNameTable::close_binders() {
  taken_.emplace("v");
  taken_.emplace("t");
}

// The set's std::less<> allows the lookup by string_view without building a string.
bool TlaNameTable::taken(std::string_view name) const { return taken_.find(name) != taken_.end(); }

}  // namespace trovlet
