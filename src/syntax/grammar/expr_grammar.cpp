#include "syntax/grammar/expr_grammar.h"

#include <span>

#include "syntax/grammar/terminals.h"

namespace trovlet {

namespace {

Expr fold_left(Expr first, std::span<Expr> rest, Expr (*make)(Expr, Expr)) {
  Expr acc = std::move(first);
  for (Expr& next : rest) acc = make(std::move(acc), std::move(next));
  return acc;
}

// The expression rules, run as an explicit stack machine: each frame is one
// rule invocation with the stage it resumes at. The only recursion of the
// grammar is a parenthesised atom entering `or` again; on the thread's stack
// that would let the input choose the depth.
//
//   or   := and (("or" | "\/") and)*
//   and  := not (("and" | "/\") not)*
//   not  := ("not" | "~") atom | atom
//   atom := comparison | "(" or ")"
enum class Rule : uint8_t { Or, And, Not, Atom };

enum class Stage : uint8_t {
  Enter,
  FirstOperand,  // or/and: the first operand came back
  NextOperand,   // or/and: an operand after an operator came back
  PrefixedAtom,  // not: the atom after "not" came back
  PlainAtom,     // not: the atom without a prefix came back
  Inner,         // atom: the parenthesised expression came back
};

struct Frame {
  explicit Frame(Rule r) : rule(r) {}

  Rule rule;
  Stage stage = Stage::Enter;
  size_t start = 0;  // where the rule began (not, atom) or the current iteration (or, and)
  std::optional<Expr> first;  // or/and: the first operand
  std::vector<Expr> rest;     // or/and: the operands after the first
};

// Not and atom are rules with alternatives: as first_of does, each sets the
// outer pending failure aside and keeps the failures of the alternatives it
// gave up. Kept apart from the frames, on a stack of their own, since or and
// and frames need none.
struct SetAside {
  std::optional<Failure> outer;
  std::optional<Failure> given_up;
};

bool has_alternatives(Rule rule) { return rule == Rule::Not || rule == Rule::Atom; }

// What a frame does next: enter a sub-rule, or return (a value or failure).
struct Step {
  std::optional<Rule> call;
  std::optional<Expr> value;
};

class ExprMachine {
 public:
  explicit ExprMachine(ParseContext& ctx) : ctx_(ctx) {}

  std::optional<Expr> run() {
    push(Rule::Or);
    std::optional<Expr> returned;
    while (true) {
      Step step = advance(frames_.back(), returned);
      returned.reset();
      if (step.call) {
        push(*step.call);
        continue;
      }
      if (has_alternatives(frames_.back().rule)) set_asides_.pop_back();
      frames_.pop_back();
      if (frames_.empty()) return std::move(step.value);
      returned = std::move(step.value);
    }
  }

 private:
  static Step call(Rule rule) { return {rule, std::nullopt}; }
  static Step done(Expr&& value) { return {std::nullopt, std::move(value)}; }
  static Step fail() { return {}; }

  void push(Rule rule) {
    frames_.emplace_back(rule);
    if (has_alternatives(rule)) set_asides_.emplace_back();
  }

  // `returned` is what the sub-rule just handed back, if anything; the frame
  // takes the value out of it.
  Step advance(Frame& f, std::optional<Expr>& returned) {
    switch (f.rule) {
      case Rule::Or: return chain(f, returned, Rule::And, TokenKind::Or, TokenKind::TlaOr);
      case Rule::And: return chain(f, returned, Rule::Not, TokenKind::And, TokenKind::TlaAnd);
      case Rule::Not: return negation(f, set_asides_.back(), returned);
      case Rule::Atom: return atom(f, set_asides_.back(), returned);
    }
    return fail();
  }

  Step chain(Frame& f, std::optional<Expr>& returned, Rule operand, TokenKind word, TokenKind symbol) {
    switch (f.stage) {
      case Stage::Enter: f.stage = Stage::FirstOperand; return call(operand);
      case Stage::FirstOperand:
        if (!returned) return fail();
        f.first = std::move(returned);
        break;
      default:
        // A failed iteration is given back; its failure stays pending.
        if (!returned) {
          ctx_.rewind(f.start);
          return done(fold(f));
        }
        f.rest.push_back(std::move(*returned));
        break;
    }
    f.start = ctx_.pos();
    if (!ctx_.match_any({ExpectedToken::of(word), ExpectedToken::of(symbol)})) {
      ctx_.rewind(f.start);
      return done(fold(f));
    }
    f.stage = Stage::NextOperand;
    return call(operand);
  }

  static Expr fold(Frame& f) {
    return fold_left(std::move(*f.first), f.rest, f.rule == Rule::Or ? Expr::make_or : Expr::make_and);
  }

  Step negation(Frame& f, SetAside& s, std::optional<Expr>& returned) {
    switch (f.stage) {
      case Stage::Enter:
        f.start = ctx_.pos();
        s.outer = ctx_.take_furthest();
        if (ctx_.match_any({ExpectedToken::of(TokenKind::Not), ExpectedToken::of(TokenKind::TlaNot)})) {
          f.stage = Stage::PrefixedAtom;
          return call(Rule::Atom);
        }
        return plain_atom(f, s);
      case Stage::PrefixedAtom:
        if (!returned) return plain_atom(f, s);
        ctx_.merge(std::move(s.outer));
        return done(Expr::make_not(std::move(*returned)));
      default:
        if (!returned) ctx_.merge(std::move(s.given_up));
        ctx_.merge(std::move(s.outer));
        return returned ? done(std::move(*returned)) : fail();
    }
  }

  Step plain_atom(Frame& f, SetAside& s) {
    s.given_up = ctx_.take_furthest();
    ctx_.rewind(f.start);
    f.stage = Stage::PlainAtom;
    return call(Rule::Atom);
  }

  Step atom(Frame& f, SetAside& s, std::optional<Expr>& returned) {
    if (f.stage == Stage::Enter) {
      f.start = ctx_.pos();
      s.outer = ctx_.take_furthest();
      if (std::optional<Compare> compare = parse_comparison(ctx_)) {
        ctx_.merge(std::move(s.outer));
        return done(Expr::make_compare(std::move(*compare)));
      }
      s.given_up = ctx_.take_furthest();
      ctx_.rewind(f.start);
      if (!ctx_.match(TokenKind::LParen)) return atom_failed(s);
      f.stage = Stage::Inner;
      return call(Rule::Or);
    }
    if (!returned || !ctx_.match(TokenKind::RParen)) return atom_failed(s);
    ctx_.merge(std::move(s.outer));
    return done(std::move(*returned));
  }

  Step atom_failed(SetAside& s) {
    ctx_.merge(std::move(s.given_up));
    ctx_.merge(std::move(s.outer));
    return fail();
  }

  ParseContext& ctx_;
  std::vector<Frame> frames_;
  std::vector<SetAside> set_asides_;
};

}  // namespace

Expr fold_or_expr(Expr first, std::vector<Expr> rest) { return fold_left(std::move(first), rest, Expr::make_or); }
Expr fold_and_expr(Expr first, std::vector<Expr> rest) { return fold_left(std::move(first), rest, Expr::make_and); }

std::optional<Expr> parse_expression(ParseContext& ctx) { return ExprMachine(ctx).run(); }

std::optional<Compare> parse_comparison(ParseContext& ctx) {
  const size_t start = ctx.pos();
  std::optional<Operand> lhs = parse_operand(ctx);
  if (!lhs) return std::nullopt;
  std::optional<CmpOp> op = select_cmp_op(ctx);
  if (!op) return std::nullopt;
  std::optional<Operand> rhs = parse_operand(ctx);
  if (!rhs) return std::nullopt;
  return Compare{std::move(*lhs), *op, std::move(*rhs), ctx.span_from(start)};
}

std::optional<Operand> parse_operand(ParseContext& ctx) {
  using Result = std::optional<Operand>;
  return ctx.first_of(
      [&]() -> Result {
        if (!ctx.match(TokenKind::Now)) return std::nullopt;
        return Operand{Operand::Now{}};
      },
      [&] { return select_int_operand(ctx); },
      [&]() -> Result {
        const size_t start = ctx.pos();
        std::optional<std::string_view> entity = select_ident(ctx);
        if (!entity || !ctx.match(TokenKind::Dot)) return std::nullopt;
        std::optional<std::string_view> column = select_ident(ctx);
        if (!column) return std::nullopt;
        QRef ref{std::nullopt, {std::string(*entity)}, ctx.span_at(start)};
        return Operand{Operand::QualifiedColumn{{std::move(ref), std::string(*column), ctx.span_from(start)}}};
      },
      [&]() -> Result {
        std::optional<std::string_view> name = select_ident(ctx);
        if (!name) return std::nullopt;
        return Operand{Operand::Column{std::string(*name)}};
      });
}

}  // namespace trovlet
