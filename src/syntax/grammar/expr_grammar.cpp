#include "syntax/grammar/expr_grammar.h"

#include <deque>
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

// Not and atom are rules with alternatives: as first_of does, each sets the
// outer pending failure aside and keeps the failures of the alternatives it
// gave up. Those failures are parked on a stack of their own, and only when
// there is one.
enum Parked : uint8_t { kOuter = 1, kGivenUp = 2 };

// One rule invocation, stored in a byte: its rule, the stage it resumes at
// and which of its failures are parked. What a suspended frame still needs
// goes on a stack of words beside the frames: or and and, once their first
// operand is back, keep where their operands begin and where the current
// iteration began; a not with its prefix keeps where it began. A level of
// plain nesting (atom, or, and, not waiting on the next atom) needs none,
// so it costs four bytes besides its token.
struct Frame {
  explicit Frame(Rule r) : rule(r) {}

  Rule rule;
  Stage stage = Stage::Enter;
  uint8_t parked = 0;  // not, atom: which of their failures are parked

  static Frame unpack(uint8_t bits) {
    Frame f(static_cast<Rule>(bits & 3));
    f.stage = static_cast<Stage>((bits >> 2) & 7);
    f.parked = static_cast<uint8_t>(bits >> 5);
    return f;
  }
  uint8_t pack() const {
    return static_cast<uint8_t>(static_cast<uint8_t>(rule) | static_cast<uint8_t>(stage) << 2 | parked << 5);
  }
};

// What a frame does next: enter a sub-rule, or return (a value or failure).
struct Step {
  std::optional<Rule> call;
  std::optional<Expr> value;
};

class ExprMachine {
 public:
  explicit ExprMachine(ParseContext& ctx) : ctx_(ctx) {}

  std::optional<Expr> run() {
    frames_.push_back(Frame(Rule::Or).pack());
    std::optional<Expr> returned;
    while (true) {
      Frame f = Frame::unpack(frames_.back());
      Step step = advance(f, returned);
      returned.reset();
      if (step.call) {
        frames_.back() = f.pack();
        frames_.push_back(Frame(*step.call).pack());
        continue;
      }
      frames_.pop_back();
      if (frames_.empty()) return std::move(step.value);
      returned = std::move(step.value);
    }
  }

 private:
  static Step call(Rule rule) { return {rule, std::nullopt}; }
  static Step done(Expr&& value) { return {std::nullopt, std::move(value)}; }
  static Step fail() { return {}; }

  uint32_t cursor() const { return static_cast<uint32_t>(ctx_.pos()); }

  // `f` is the frame on top, unpacked; the caller stores it back. `returned`
  // is what the sub-rule just handed back, if anything; the frame takes the
  // value out of it.
  Step advance(Frame& f, std::optional<Expr>& returned) {
    switch (f.rule) {
      case Rule::Or: return chain(f, returned, Rule::And, TokenKind::Or, TokenKind::TlaOr);
      case Rule::And: return chain(f, returned, Rule::Not, TokenKind::And, TokenKind::TlaAnd);
      case Rule::Not: return negation(f, returned);
      case Rule::Atom: return atom(f, returned);
    }
    return fail();
  }

  // Or and and, past their first operand, keep two words: where their
  // operands begin on the operand stack, and (on top) where the current
  // iteration began.
  Step chain(Frame& f, std::optional<Expr>& returned, Rule operand, TokenKind word, TokenKind symbol) {
    switch (f.stage) {
      case Stage::Enter: f.stage = Stage::FirstOperand; return call(operand);
      case Stage::FirstOperand:
        if (!returned) return fail();
        words_.push_back(static_cast<uint32_t>(operands_.size()));
        words_.push_back(0);
        operands_.push_back(std::move(*returned));
        break;
      default:
        // A failed iteration is given back; its failure stays pending.
        if (!returned) {
          ctx_.rewind(words_.back());
          return done(fold(f));
        }
        operands_.push_back(std::move(*returned));
        break;
    }
    const uint32_t start = cursor();
    words_.back() = start;
    if (!ctx_.match_any({ExpectedToken::of(word), ExpectedToken::of(symbol)})) {
      ctx_.rewind(start);
      return done(fold(f));
    }
    f.stage = Stage::NextOperand;
    return call(operand);
  }

  // The frame's operands, taken off the operand stack and folded left; its
  // two words dropped.
  Expr fold(const Frame& f) {
    auto first = operands_.begin() + words_[words_.size() - 2];
    words_.pop_back();
    words_.pop_back();
    Expr acc = fold_left(std::move(*first), std::span<Expr>(first + 1, operands_.end()),
                         f.rule == Rule::Or ? Expr::make_or : Expr::make_and);
    operands_.erase(first, operands_.end());
    return acc;
  }

  // A not with its prefix keeps one word while its atom runs: where it
  // began, to try the plain atom from there.
  Step negation(Frame& f, std::optional<Expr>& returned) {
    switch (f.stage) {
      case Stage::Enter: {
        const uint32_t start = cursor();
        park(f, kOuter);
        if (ctx_.match_any({ExpectedToken::of(TokenKind::Not), ExpectedToken::of(TokenKind::TlaNot)})) {
          f.stage = Stage::PrefixedAtom;
          words_.push_back(start);
          return call(Rule::Atom);
        }
        return plain_atom(f, start);
      }
      case Stage::PrefixedAtom: {
        const uint32_t start = words_.back();
        words_.pop_back();
        if (!returned) return plain_atom(f, start);
        restore(f, kOuter);
        return done(Expr::make_not(std::move(*returned)));
      }
      default:
        if (returned) unpark(f, kGivenUp);
        else restore(f, kGivenUp);
        restore(f, kOuter);
        return returned ? done(std::move(*returned)) : fail();
    }
  }

  Step plain_atom(Frame& f, uint32_t start) {
    park(f, kGivenUp);
    ctx_.rewind(start);
    f.stage = Stage::PlainAtom;
    return call(Rule::Atom);
  }

  Step atom(Frame& f, std::optional<Expr>& returned) {
    if (f.stage == Stage::Enter) {
      const uint32_t start = cursor();
      park(f, kOuter);
      if (std::optional<Compare> compare = parse_comparison(ctx_)) {
        restore(f, kOuter);
        return done(Expr::make_compare(std::move(*compare)));
      }
      park(f, kGivenUp);
      ctx_.rewind(start);
      if (!ctx_.match(TokenKind::LParen)) return atom_failed(f);
      drop_beaten_failures(f, start);
      f.stage = Stage::Inner;
      return call(Rule::Or);
    }
    if (!returned || !ctx_.match(TokenKind::RParen)) return atom_failed(f);
    unpark(f, kGivenUp);
    restore(f, kOuter);
    return done(std::move(*returned));
  }

  Step atom_failed(Frame& f) {
    restore(f, kGivenUp);
    restore(f, kOuter);
    return fail();
  }

  // Past the "(" of a parenthesised atom, every failure this atom and a
  // plain "not" around it can still meet lies beyond the parenthesis, so
  // their given-up failures at it would lose to it anyway, and on success
  // they are dropped. Dropping them now keeps deep nesting from holding two
  // failures a level.
  void drop_beaten_failures(Frame& atom_frame, uint32_t paren) {
    if ((atom_frame.parked & kGivenUp) && parked_.back().at <= paren) unpark(atom_frame, kGivenUp);
    if (atom_frame.parked != 0 || frames_.size() < 2) return;
    uint8_t& outer_bits = frames_[frames_.size() - 2];
    Frame outer = Frame::unpack(outer_bits);
    if (outer.rule == Rule::Not && outer.stage == Stage::PlainAtom && (outer.parked & kGivenUp) &&
        parked_.back().at <= paren) {
      unpark(outer, kGivenUp);
      outer_bits = outer.pack();
    }
  }

  // Sets the furthest failure aside for the frame, if there is one.
  void park(Frame& f, Parked which) {
    std::optional<Failure> failure = ctx_.take_furthest();
    if (!failure) return;
    parked_.push_back(std::move(*failure));
    f.parked |= which;
  }
  // The frame's parked failure, taken off the stack; a frame's failures are
  // on top of the stack while it runs, the given-up one above the outer one.
  std::optional<Failure> unpark(Frame& f, Parked which) {
    if (!(f.parked & which)) return std::nullopt;
    f.parked &= static_cast<uint8_t>(~which);
    Failure failure = std::move(parked_.back());
    parked_.pop_back();
    return failure;
  }
  void restore(Frame& f, Parked which) { ctx_.merge(unpark(f, which)); }

  ParseContext& ctx_;
  // Deques grow by blocks: no copying and no doubled capacity at depth.
  std::deque<uint8_t> frames_;  // packed Frames
  std::deque<uint32_t> words_;
  std::vector<Expr> operands_;
  std::vector<Failure> parked_;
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
        QRef ref{std::nullopt, NameParts::of_source(std::span(&*entity, 1)), ctx.span_at(start)};
        return Operand{Operand::QualifiedColumn{{std::move(ref), *column, ctx.span_from(start)}}};
      },
      [&]() -> Result {
        std::optional<std::string_view> name = select_ident(ctx);
        if (!name) return std::nullopt;
        return Operand{Operand::Column{*name}};
      });
}

}  // namespace trovlet
