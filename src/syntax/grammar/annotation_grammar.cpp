/*
 * Parses one column annotation by table: each row pairs an annotation token with the form of what
 * may follow it, and that form selects the argument parser. The public entry offers the rows to
 * the context, and the row whose token matches builds the Annotation. The identifier list is a
 * rule of its own that cannot fail, so its callers decide what an empty list means. The same table
 * is searched in reverse to get from an annotation kind back to its token, so parsing and the
 * reverse lookup cannot disagree.
 */
#include "syntax/grammar/annotation_grammar.h"

#include "support/check.h"
#include "syntax/grammar/row_choice.h"
#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

// What follows an annotation token.
enum class AnnotationForm : uint8_t {
  KeyList,  // an optional `(` identifier list `)`
  Text,     // `(` string literal `)`
  Default,  // `(` identifier, string or integer literal `)`
  Flag,     // nothing
};

// Rows that are not KeyList repeat `kind` in `list_kind`, so a search may test both fields for any
// row.
struct AnnotationRow {
  TokenKind token;
  AnnotationForm form;
  AnnotationKind kind;       // the kind without names
  AnnotationKind list_kind;  // KeyList: the kind with names
};

// The annotation tokens in the order they are tried.
constexpr AnnotationRow kAnnotationRows[] = {
    {TokenKind::AtPk, AnnotationForm::KeyList, AnnotationKind::Pk, AnnotationKind::PkColumns},
    {TokenKind::AtUnique, AnnotationForm::KeyList, AnnotationKind::Unique, AnnotationKind::UniqueColumns},
    {TokenKind::AtIndex, AnnotationForm::KeyList, AnnotationKind::Index, AnnotationKind::IndexColumns},
    {TokenKind::AtCheck, AnnotationForm::Text, AnnotationKind::Check, AnnotationKind::Check},
    {TokenKind::AtNull, AnnotationForm::Flag, AnnotationKind::Null, AnnotationKind::Null},
    {TokenKind::AtDefault, AnnotationForm::Default, AnnotationKind::Default, AnnotationKind::Default},
    {TokenKind::AtLabel, AnnotationForm::Text, AnnotationKind::Label, AnnotationKind::Label},
    {TokenKind::AtSoftDelete, AnnotationForm::Flag, AnnotationKind::SoftDelete, AnnotationKind::SoftDelete},
    {TokenKind::AtHistory, AnnotationForm::Flag, AnnotationKind::History, AnnotationKind::History},
    {TokenKind::AtTenant, AnnotationForm::Flag, AnnotationKind::Tenant, AnnotationKind::Tenant},
    {TokenKind::AtDerived, AnnotationForm::Text, AnnotationKind::Derived, AnnotationKind::Derived},
};

// The result is the value's text whatever its form, so `open` and `"open"` give the same
// annotation. An integer keeps its spelling: `007` stays "007".
std::optional<std::string_view> parse_default_value(ParseContext& ctx) {
  return ctx.first_of([&] { return select_ident(ctx); }, [&] { return select_string(ctx); },
                      [&] { return select_int_text(ctx); });
}

// `(`, the argument, `)`.
template <class Argument>
auto parse_parenthesized(ParseContext& ctx, Argument&& argument) -> decltype(argument()) {
  // An empty result can come after tokens were consumed; the cursor is not moved back here, so an
  // optional group must be wrapped in an attempt.
  if (!ctx.match(TokenKind::LParen)) return {};
  auto value = argument();
  if (!value || !ctx.match(TokenKind::RParen)) return {};
  return value;
}

std::optional<Annotation> parse_annotation_form(ParseContext& ctx, const AnnotationRow& row) {
  if (!ctx.match(row.token)) return std::nullopt;
  Annotation annotation{row.kind, {}, {}};
  switch (row.form) {
    case AnnotationForm::KeyList: {
      // The attempt gives back the `(` and whatever followed it when the group is malformed:
      // `@pk(a b)` becomes a plain `@pk` with `(a b)` still unread.
      auto names = ctx.attempt([&] {
        return parse_parenthesized(ctx, [&] { return std::optional(parse_ident_list(ctx)); });
      });
      // `@pk()` has its parentheses consumed but names no column, so it keeps the kind without
      // names, the same result as a bare `@pk`.
      if (names && !names->empty()) {
        annotation.kind = row.list_kind;
        annotation.columns = std::move(*names);
      }
      return annotation;
    }
    case AnnotationForm::Text:
    case AnnotationForm::Default: {
      auto text = row.form == AnnotationForm::Text ? parse_parenthesized(ctx, [&] { return select_string(ctx); })
                                                   : parse_parenthesized(ctx, [&] { return parse_default_value(ctx); });
      // Unlike a key list, this argument is mandatory: a bare `@default` rejects the whole
      // annotation.
      if (!text) return std::nullopt;
      annotation.text = std::move(*text);
      return annotation;
    }
    case AnnotationForm::Flag: return annotation;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string_view> parse_ident_list(ParseContext& ctx) {
  std::vector<std::string_view> names;
  std::optional<std::string_view> first = ctx.attempt([&] { return select_ident(ctx); });
  if (!first) return names;
  names.push_back(*first);
  // A step needs both the comma and a name. When the name is missing, the repeat rewinds the step,
  // which leaves that comma for the attempt below: in `a, b,, c` the first of the two adjacent
  // commas is taken as trailing and `, c` remains.
  ctx.repeat([&] {
    if (!ctx.match(TokenKind::Comma)) return false;
    std::optional<std::string_view> name = select_ident(ctx);
    if (!name) return false;
    names.push_back(*name);
    return true;
  });
  ctx.attempt([&] { return ctx.match(TokenKind::Comma); });
  return names;
}

std::optional<Annotation> parse_annotation(ParseContext& ctx) {
  auto token = [](const AnnotationRow& row) { return ExpectedToken::of(row.token); };
  // Built on the first call and shared by later ones; it depends on nothing but the constant
  // table.
  static const ExpectedSet kTokens = leads_of(kAnnotationRows, token);
  return first_of_rows_led_by(ctx, kAnnotationRows, kTokens, token,
                              [&](const AnnotationRow& row) { return parse_annotation_form(ctx, row); });
}

TokenKind annotation_token(AnnotationKind kind) {
  // Testing both kinds lets Pk and PkColumns each find `@pk`.
  for (const AnnotationRow& row : kAnnotationRows)
    if (row.kind == kind || row.list_kind == kind) return row.token;
  TROVLET_CHECK(false, "an annotation kind without a token");
}

}  // namespace trovlet
