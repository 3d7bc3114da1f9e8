#pragma once
// TLA+ identifiers: the sanitiser every generated name passes through, and
// the table that keeps the module's names apart. SANY rejects a module in
// which two definitions share a name or a bound variable reuses a defined
// one, so every name the module defines or binds is claimed here first.

#include <set>
#include <string>
#include <string_view>

namespace trovlet {

// Letters, digits and "_" pass; every other character becomes one "_". An
// empty result is "X". A result that TLA+ would not read as an identifier
// (a leading digit, no letter at all, a reserved word, a WF_ or SF_ prefix)
// gets an "X" in front.
std::string sanitize_tla_ident(std::string_view text);

// A TLA+ string literal: the text in double quotes, with backslash, double
// quote and the control characters escaped.
std::string tla_quoted(std::string_view text);

class TlaNameTable {
 public:
  // Reserves the fixed names of the module layout (Init, Next, Spec, Safety,
  // TypeOK, vars, ...), the operators of the standard modules it extends and
  // the keywords of the TLC configuration.
  TlaNameTable();

  // The name itself when it is still free, else the first free one of
  // "{base}_2", "{base}_3", ... that no other item asked for; the result is
  // taken from then on. A base TLA+ would not read as a name of its own (a
  // composed "WF_status", a keyword) gets an "X" in front first.
  std::string claim(std::string_view base);

  // Claims the bound variable of one entity. Binders are chosen before any
  // other name; they also keep clear of "v", which the nondeterministic
  // assignments bind inside an entity's quantifier.
  std::string claim_binder(std::string_view base);

  // Takes the variables the fixed actions bind ("v", "t"), once the binders
  // are chosen, so that no definition is named like them.
  void close_binders();

  bool taken(std::string_view name) const;

  // Every name asked for so far, before any renaming, and whether some
  // claim had to rename.
  const std::set<std::string, std::less<>>& requested() const { return requested_; }
  bool renamed() const { return renamed_; }

  // Names a renamed item must not take: the names other items ask for, so
  // that "Init_2" stays the name of the item called Init_2 and a renamed
  // Init becomes something else.
  void keep_for_their_own(std::set<std::string, std::less<>> names) { reserved_ = std::move(names); }

 private:
  std::string first_free(std::string_view base, bool binder);

  std::set<std::string, std::less<>> taken_;
  std::set<std::string, std::less<>> requested_;
  std::set<std::string, std::less<>> reserved_;
  bool renamed_ = false;
};

}  // namespace trovlet
