#include "plain_explorer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "syntax/parse.h"

namespace trovlet::testing {

namespace {

// Values are ints: an Enum variant's index, 0 or 1, an integer, a day, a
// string's number; null is kNull. kPresent stands, in an effect or a
// condition, for any value but null.
constexpr int kNull = INT_MIN;
constexpr int kPresent = INT_MIN + 1;
// In a new instance: the day it is made, for a date whose default is now.
constexpr int kMadeOn = INT_MIN + 2;
// The owner of a member of an optional relation that has none.
constexpr int kNoOwner = -1;
constexpr int kLastDay = 3;   // days are 0..3, and one more where the model reads now
constexpr int kFirstNow = 1;  // now starts on day 1 and moves up to day 3
constexpr int kStrings = 3;
constexpr int64_t kLargestLiteral = 1000000;

enum class Type : uint8_t { Number, String, Date, Bool, Enum };

struct Column {
  std::string name;
  Type type = Type::Number;
  std::vector<std::string> variants;
  bool nullable = false;
  std::optional<std::string> default_text;
  std::vector<int> values;  // what it may hold; null last when nullable
  // The value its default gives a string or a date: a string's number, a
  // day, or kMadeOn.
  std::optional<int> default_value;
  // Some condition, effect or transition names it. One that none names
  // changes nothing any rule sees, and holds one value.
  bool named = false;
};

struct Entity {
  std::string name;
  std::vector<Column> columns;
  bool created = false;  // some use case creates it: its instances start unmade
  int instances = 1;
  size_t offset = 0;  // of its first instance in a state
  size_t width = 0;   // of one instance: the made flag, the columns, the owners, the flags
  std::vector<size_t> member_of;  // the links it is the member of, in link order
  // The links of which a row of the member side made beyond those held may
  // belong to one of its rows: each row holds a flag that one does.
  std::vector<size_t> beyond_of;
};

// relate(A, B, 1:N): each B belongs to one A, its owner.
struct Link {
  size_t member = 0, owner = 0;
  bool optional = false;  // a member may have no owner
  // N:M: a member is related to any set of owners, held as a bit mask.
  bool many = false;
  // 1:1: the owner of a member (the first entity) is its partner, which no
  // other member has.
  bool one_to_one = false;
  // on_delete(cascade): deleting an owner deletes its members in the same step.
  bool cascade = false;
};

struct Term {
  enum class Kind : uint8_t { Column, Value, Now };
  Kind kind = Kind::Value;
  size_t entity = 0, column = 0;  // Column
  int value = 0;                  // Value
};

struct Atom {
  Term left;  // a column
  CmpOp op = CmpOp::Eq;
  Term right;
};

bool same_term(const Term& a, const Term& b) {
  return a.kind == b.kind && a.entity == b.entity && a.column == b.column && a.value == b.value;
}

bool same_atom(const Atom& a, const Atom& b) {
  return same_term(a.left, b.left) && a.op == b.op && same_term(a.right, b.right);
}

struct Effect {
  size_t entity = 0;
  std::string source;   // the use case or event it is stated for
  bool assigns = true;  // column == value; otherwise a comparison driven to `holds`
  Atom atom;
  bool holds = true;
};

struct Transition {
  size_t entity = 0, column = 0;
  std::string event;
  int from = 0, to = 0;
};

// The entities a use case or an API creates, updates and deletes.
struct Accesses {
  std::set<size_t> creates, updates, deletes;  // updates: updates(...) or writes(...)

  // Records `relation(_, e)`: creates, updates, writes or deletes.
  void add(std::string_view relation, size_t e) {
    if (relation == "creates") creates.insert(e);
    if (relation == "updates" || relation == "writes") updates.insert(e);
    if (relation == "deletes") deletes.insert(e);
  }
  void add(const Accesses& other) {
    creates.insert(other.creates.begin(), other.creates.end());
    updates.insert(other.updates.begin(), other.updates.end());
    deletes.insert(other.deletes.begin(), other.deletes.end());
  }
};

struct UseCase : Accesses {
  std::string name;
  std::vector<std::string> raises;
};

// An API: what it creates, updates and deletes counts for every use case
// that invokes it.
struct Api : Accesses {
  std::string name;
  std::vector<std::string> invokers;
};

// A temporal formula, node 0 the root.
struct Formula {
  enum class Kind : uint8_t { Atom, And, Or, Not };
  struct Node {
    Kind kind = Kind::Atom;
    Atom atom;
    size_t left = 0, right = 0;
  };
  std::vector<Node> nodes;
};

struct Rule {
  PlainRule report;
  std::vector<size_t> entities;  // bound instance by instance
  std::vector<Atom> when, then;  // forbidden, required, exclusive, after: the conditions in `when`
  std::vector<size_t> along;
  size_t target = 0;  // Quantifier: the related entity, its conditions in `then`
  bool has = true;
  std::string usecase;     // After
  Formula first, second;   // properties; leads_to is first ~> second
  // Quantifier: the link along which a row of the target made beyond those
  // held may belong to the anchor row (see `beyond_flags`).
  std::optional<size_t> beyond_link;
  bool readable = true;    // a property whose columns the explorer cannot place gets no verdict
  std::string unreadable;  // why not, where it is not that
};

struct Model {
  std::vector<Entity> entities;
  std::vector<UseCase> usecases;
  std::vector<Api> apis;
  std::set<std::string, std::less<>> events;
  std::vector<Effect> effects;  // in statement order
  std::vector<Transition> transitions;
  std::vector<Link> links;
  std::vector<Rule> rules;
  bool uses_now = false;
  std::string unsupported;
};

// ---------------------------------------------------------------- reading

std::optional<int64_t> integer_of(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kLargestLiteral) return std::nullopt;
  return negative ? -value : value;
}

// A number written with a fraction of zeros, 12.00, is the whole number.
std::optional<int64_t> whole_number_of(std::string_view text) {
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
    if (text.substr(dot + 1).find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    text = text.substr(0, dot);
  }
  return integer_of(text);
}

// 2024-01-31, and a time after it: such texts sort as their days do.
bool iso_date(std::string_view text) {
  return text.size() >= 10 && std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) &&
         text[4] == '-' && text[7] == '-';
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A nullable column whose default is null, in any case.
bool defaults_to_null(const Column& column) {
  return column.nullable && column.default_text && equal_ignoring_case(*column.default_text, "null");
}

const QRef* ref_of(const Arg& arg) { return std::get_if<QRef>(&arg.value); }

const Compare* compare_of(const Arg& arg) {
  const Expr* expr = std::get_if<Expr>(&arg.value);
  return expr && expr->kind == ExprKind::Compare ? expr->compare.get() : nullptr;
}

// A name given as a one-part reference or a string.
std::optional<std::string_view> name_of(const Arg& arg) {
  if (const QRef* ref = ref_of(arg); ref && !ref->kind_qualifier && ref->parts.size() == 1) return ref->parts.front();
  if (const auto* text = std::get_if<Arg::Str>(&arg.value)) return text->text;
  return std::nullopt;
}

class Reader {
 public:
  Reader(Model& model, std::string_view source) : model_(model), source_(source) {}

  void read(const std::vector<Declaration>& declarations) {
    for (const Declaration& declaration : declarations) {
      if (declaration.kind() == DeclarationKind::Import) fail("imports");
      if (const ElementDecl* element = declaration.element()) declare(*element);
    }
    for (const Declaration& declaration : declarations)
      if (const auto* statement = std::get_if<Statement>(&declaration.value)) lifecycle_statement(*statement);
    for (const Declaration& declaration : declarations) {
      if (const auto* statement = std::get_if<Statement>(&declaration.value)) statement_(*statement);
      if (const PropertyDecl* property = declaration.property()) property_(*property);
    }
    // An API's accesses are those of the use cases that invoke it; an
    // entity is made by use cases only, directly or through an API.
    for (const Api& api : model_.apis)
      for (const std::string& invoker : api.invokers)
        if (UseCase* u = usecase(invoker)) u->add(api);
    for (const UseCase& u : model_.usecases)
      for (size_t e : u.creates) model_.entities[e].created = true;
  }

 private:
  void fail(std::string_view what) {
    if (model_.unsupported.empty()) model_.unsupported = std::string(what);
  }

  std::string text_of(Span span) const { return std::string(source_.substr(span.start, span.end - span.start)); }

  std::optional<size_t> entity(std::string_view name) const {
    for (size_t e = 0; e < model_.entities.size(); ++e)
      if (model_.entities[e].name == name) return e;
    return std::nullopt;
  }

  std::optional<size_t> entity(const Arg& arg) const {
    const QRef* ref = ref_of(arg);
    return ref && !ref->parts.empty() ? entity(ref->parts.back()) : std::nullopt;
  }

  std::optional<size_t> column(size_t e, std::string_view name) const {
    const std::vector<Column>& columns = model_.entities[e].columns;
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].name == name) return c;
    return std::nullopt;
  }

  UseCase* usecase(std::string_view name) {
    for (UseCase& u : model_.usecases)
      if (u.name == name) return &u;
    return nullptr;
  }

  Api* api(std::string_view name) {
    for (Api& a : model_.apis)
      if (a.name == name) return &a;
    return nullptr;
  }

  void declare(const ElementDecl& element) {
    switch (element.kind) {
      case NodeKind::UseCase: model_.usecases.push_back({{}, std::string(element.name), {}}); break;
      case NodeKind::Event: model_.events.insert(std::string(element.name)); break;
      case NodeKind::Api: model_.apis.push_back({{}, std::string(element.name), {}}); break;
      case NodeKind::Entity: {
        Entity entity{std::string(element.name), {}, false, 1, 0, 0, {}, {}};
        for (const ColumnDecl& decl : element.columns) {
          Column column;
          column.name = std::string(decl.name);
          switch (decl.column_type.kind) {
            case ColumnTypeKind::Int:
            case ColumnTypeKind::Money:
            case ColumnTypeKind::Decimal: column.type = Type::Number; break;
            case ColumnTypeKind::String: column.type = Type::String; break;
            case ColumnTypeKind::Date:
            case ColumnTypeKind::DateTime: column.type = Type::Date; break;
            case ColumnTypeKind::Bool: column.type = Type::Bool; break;
            case ColumnTypeKind::Enum: column.type = Type::Enum; break;
          }
          column.variants = decl.column_type.variants;
          for (const Annotation& annotation : decl.annotations) {
            if (annotation.kind == AnnotationKind::Null) column.nullable = true;
            if (annotation.kind == AnnotationKind::Default) column.default_text = std::string(annotation.text);
          }
          entity.columns.push_back(std::move(column));
        }
        model_.entities.push_back(std::move(entity));
        break;
      }
      default: break;
    }
  }

  // The value a text names for a column, as an effect or a condition
  // writes it.
  std::optional<int> value(const Column& column, std::string_view text) const {
    if (column.nullable && text == "null") return kNull;
    if (column.nullable && text == "present") return kPresent;
    switch (column.type) {
      case Type::Enum:
        for (size_t i = 0; i < column.variants.size(); ++i)
          if (column.variants[i] == text) return static_cast<int>(i);
        return std::nullopt;
      case Type::Bool:
        if (text == "true") return 1;
        if (text == "false") return 0;
        return std::nullopt;
      case Type::Number:
        if (std::optional<int64_t> n = integer_of(text)) return static_cast<int>(*n);
        return std::nullopt;
      case Type::String:
      case Type::Date: return std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<Term> qualified_column(const QualifiedColumnRef& ref) const {
    std::optional<size_t> e = ref.entity.parts.empty() ? std::nullopt : entity(ref.entity.parts.back());
    std::optional<size_t> c = e ? column(*e, ref.column) : std::nullopt;
    if (!c) return std::nullopt;
    return Term{Term::Kind::Column, *e, *c, 0};
  }

  // The right side of a comparison whose left side is `left`; a bare name
  // is a column of `bare_entity` when it has one of that name, else a value.
  std::optional<Term> right_term(const Operand& operand, const Term& left, std::optional<size_t> bare_entity) {
    const Column& left_column = model_.entities[left.entity].columns[left.column];
    switch (operand.kind()) {
      case OperandKind::Now: model_.uses_now = true; return Term{Term::Kind::Now, 0, 0, 0};
      case OperandKind::IntLit: {
        std::optional<int64_t> n = integer_of(std::get<Operand::IntLit>(operand.value).digits);
        if (!n) return std::nullopt;
        return Term{Term::Kind::Value, 0, 0, static_cast<int>(*n)};
      }
      case OperandKind::QualifiedColumn: return qualified_column(std::get<Operand::QualifiedColumn>(operand.value).ref);
      case OperandKind::Column: {
        std::string_view name = std::get<Operand::Column>(operand.value).name;
        if (bare_entity)
          if (std::optional<size_t> c = column(*bare_entity, name)) return Term{Term::Kind::Column, *bare_entity, *c, 0};
        std::optional<int> v = value(left_column, name);
        if (!v) return std::nullopt;
        return Term{Term::Kind::Value, 0, 0, *v};
      }
    }
    return std::nullopt;
  }

  // A comparison of one entity's condition: `total > 5`, `Order.status == paid`.
  std::optional<Atom> entity_atom(size_t e, const Compare& compare) {
    std::optional<size_t> c;
    if (const auto* bare = std::get_if<Operand::Column>(&compare.lhs.value)) c = column(e, bare->name);
    if (const auto* qualified = std::get_if<Operand::QualifiedColumn>(&compare.lhs.value))
      if (qualified->ref.entity.parts.size() == 1 && qualified->ref.entity.parts.front() == model_.entities[e].name)
        c = column(e, qualified->ref.column);
    if (!c) return std::nullopt;
    Atom atom{{Term::Kind::Column, e, *c, 0}, compare.op, {}};
    std::optional<Term> right = right_term(compare.rhs, atom.left, e);
    if (!right) return std::nullopt;
    atom.right = *right;
    return atom;
  }

  // A comparison of a rule over several entities: a bare column is one of
  // the only entity in scope.
  std::optional<Atom> scoped_atom(const std::vector<size_t>& scope, const Compare& compare) {
    std::optional<Term> left;
    if (const auto* qualified = std::get_if<Operand::QualifiedColumn>(&compare.lhs.value)) {
      left = qualified_column(qualified->ref);
    } else if (const auto* bare = std::get_if<Operand::Column>(&compare.lhs.value); bare && scope.size() == 1) {
      if (std::optional<size_t> c = column(scope[0], bare->name)) left = Term{Term::Kind::Column, scope[0], *c, 0};
    }
    if (!left) return std::nullopt;
    std::optional<size_t> bare_entity = scope.size() == 1 ? std::optional<size_t>(scope[0]) : std::nullopt;
    std::optional<Term> right = right_term(compare.rhs, *left, bare_entity);
    if (!right) return std::nullopt;
    return Atom{*left, compare.op, *right};
  }

  // An atom of a temporal property: a bare column is one of the only entity
  // that has a column of that name.
  std::optional<Atom> property_atom(const Compare& compare) {
    if (const auto* bare = std::get_if<Operand::Column>(&compare.lhs.value)) {
      std::vector<size_t> owners;
      for (size_t e = 0; e < model_.entities.size(); ++e)
        if (column(e, bare->name)) owners.push_back(e);
      if (owners.size() != 1) return std::nullopt;
      return scoped_atom(owners, compare);
    }
    return scoped_atom({}, compare);
  }

  std::vector<size_t> leading_entities(const std::vector<Arg>& args, size_t& count) {
    std::vector<size_t> scope;
    count = 0;
    for (const Arg& arg : args) {
      if (!ref_of(arg)) break;
      ++count;
      std::optional<size_t> e = entity(arg);
      if (!e) fail("a rule over something other than entities");
      if (e && std::find(scope.begin(), scope.end(), *e) == scope.end()) scope.push_back(*e);
    }
    return scope;
  }

  std::vector<Atom> scoped_atoms(const std::vector<size_t>& scope, const std::vector<Arg>& args, size_t from) {
    std::vector<Atom> atoms;
    for (size_t i = from; i < args.size(); ++i) {
      const Compare* compare = compare_of(args[i]);
      if (!compare) continue;
      if (std::optional<Atom> atom = scoped_atom(scope, *compare))
        atoms.push_back(*atom);
      else
        fail("a condition the explorer cannot read");
    }
    return atoms;
  }

  static void add_entities(std::vector<size_t>& entities, const std::vector<Atom>& atoms) {
    for (const Atom& atom : atoms) {
      if (std::find(entities.begin(), entities.end(), atom.left.entity) == entities.end())
        entities.push_back(atom.left.entity);
      if (atom.right.kind == Term::Kind::Column &&
          std::find(entities.begin(), entities.end(), atom.right.entity) == entities.end())
        entities.push_back(atom.right.entity);
    }
  }

  std::vector<size_t> along(const Statement& statement) {
    for (const ChainedCall& call : statement.calls)
      if (call.name == "along") {
        std::vector<size_t> path;
        for (const Arg& arg : call.args)
          if (std::optional<size_t> e = entity(arg)) path.push_back(*e);
        return path;
      }
    return {};
  }

  size_t next_index(PlainRuleKind kind, const std::string& key) { return counters_[{kind, key}]++; }

  Rule& add_rule(PlainRuleKind kind, const Statement& statement, std::string key) {
    Rule rule;
    rule.report.kind = kind;
    rule.report.text = text_of(statement.span);
    rule.report.index = next_index(kind, key);
    rule.report.entity = std::move(key);
    model_.rules.push_back(std::move(rule));
    return model_.rules.back();
  }

  // A single-entity rule's conditions; false when one cannot be read.
  bool entity_conditions(size_t e, const std::vector<Arg>& args, size_t from, std::vector<Atom>& atoms) {
    for (size_t i = from; i < args.size(); ++i) {
      const Compare* compare = compare_of(args[i]);
      if (!compare) continue;
      std::optional<Atom> atom = entity_atom(e, *compare);
      if (!atom) return false;
      atoms.push_back(*atom);
    }
    return true;
  }

  void single_rule(PlainRuleKind kind, const Statement& statement) {
    std::optional<size_t> e = statement.args.empty() ? std::nullopt : entity(statement.args[0]);
    if (!e) return fail("a rule on something other than an entity");
    std::vector<Atom> atoms;
    if (!entity_conditions(*e, statement.args, 1, atoms)) return fail("a condition the explorer cannot read");
    if (atoms.size() < (kind == PlainRuleKind::Exclusive ? 2u : 1u)) return;
    Rule& rule = add_rule(kind, statement, model_.entities[*e].name);
    rule.entities = {*e};
    rule.when = std::move(atoms);
  }

  void single_invariant(const Statement& statement) {
    std::optional<size_t> e = entity(statement.args[0]);
    if (!e) return fail("an invariant on something other than an entity");
    std::vector<Atom> when, then;
    for (const ChainedCall& call : statement.calls) {
      std::vector<Atom>* side = call.name == "when" ? &when : call.name == "then" ? &then : nullptr;
      if (!side) continue;
      for (size_t i = 0; i < call.args.size(); ++i) {
        if (const Compare* compare = compare_of(call.args[i])) {
          std::optional<Atom> atom = entity_atom(*e, *compare);
          if (!atom) return fail("a condition the explorer cannot read");
          side->push_back(*atom);
          continue;
        }
        // The pair form: .when(status, paid).
        if (i == 0 && call.args.size() >= 2) {
          std::optional<std::string_view> name = name_of(call.args[0]), text = name_of(call.args[1]);
          std::optional<size_t> c = name ? column(*e, *name) : std::nullopt;
          std::optional<int> v = c && text ? value(model_.entities[*e].columns[*c], *text) : std::nullopt;
          if (!v) return fail("an invariant pair the explorer cannot read");
          side->push_back({{Term::Kind::Column, *e, *c, 0}, CmpOp::Eq, {Term::Kind::Value, 0, 0, *v}});
        }
        break;
      }
    }
    if (when.empty() || then.empty()) return;
    Rule& rule = add_rule(PlainRuleKind::Invariant, statement, model_.entities[*e].name);
    rule.entities = {*e};
    rule.when = std::move(when);
    rule.then = std::move(then);
  }

  void quantifier(const ChainedCall& call, size_t from, const std::vector<Atom>& when, const Statement& statement) {
    std::optional<size_t> target;
    size_t first_condition = 0;
    if (!call.args.empty() && ref_of(call.args[0])) {
      target = entity(call.args[0]);
      first_condition = 1;
    } else {
      std::vector<size_t> named;
      add_entities(named, scoped_atoms({}, call.args, 0));
      for (size_t e : named)
        if (!target || *target == from) target = e;
    }
    if (!target) return;
    std::vector<Atom> where = scoped_atoms({*target}, call.args, first_condition);
    // `has(E)` alone asks for some related row, `none(E)` for none; a call
    // with conditions none of which is read says nothing.
    if (where.empty() && call.args.size() > first_condition) return;
    Rule& rule = add_rule(PlainRuleKind::Quantifier, statement, "");
    rule.entities = {from};
    for (const Atom& atom : when)
      if (atom.left.entity != *target && atom.left.entity != from) add_entities(rule.entities, {atom});
    rule.when = when;
    rule.target = *target;
    rule.then = std::move(where);
    rule.has = call.name == "has";
  }

  // The entities a statement names first, then those of its conditions,
  // and the conditions after them; none without a condition.
  std::optional<std::pair<std::vector<size_t>, std::vector<Atom>>> scope_and_conditions(const Statement& statement) {
    size_t leading = 0;
    std::vector<size_t> entities = leading_entities(statement.args, leading);
    std::vector<Atom> atoms = scoped_atoms(entities, statement.args, leading);
    if (atoms.empty()) return std::nullopt;
    add_entities(entities, atoms);
    return std::pair{std::move(entities), std::move(atoms)};
  }

  void multi_forbidden(const Statement& statement) {
    auto read = scope_and_conditions(statement);
    if (!read) return;
    auto& [entities, atoms] = *read;
    Rule& rule = add_rule(PlainRuleKind::CrossForbidden, statement, "");
    rule.entities = std::move(entities);
    rule.when = std::move(atoms);
    rule.along = along(statement);
  }

  void multi_invariant(const Statement& statement) {
    std::vector<size_t> scope;
    for (const Arg& arg : statement.args)
      if (std::optional<size_t> e = entity(arg); e && std::find(scope.begin(), scope.end(), *e) == scope.end())
        scope.push_back(*e);
    std::vector<Atom> when, then;
    for (const ChainedCall& call : statement.calls) {
      if ((call.name == "has" || call.name == "none") && !scope.empty()) quantifier(call, scope[0], when, statement);
      std::vector<Atom>* side = call.name == "when" ? &when : call.name == "then" ? &then : nullptr;
      if (!side) continue;
      std::vector<Atom> atoms = scoped_atoms(scope, call.args, 0);
      side->insert(side->end(), atoms.begin(), atoms.end());
    }
    if (when.empty() || then.empty()) return;
    std::vector<size_t> entities = scope;
    add_entities(entities, when);
    add_entities(entities, then);
    Rule& rule = add_rule(PlainRuleKind::CrossInvariant, statement, "");
    rule.entities = std::move(entities);
    rule.when = std::move(when);
    rule.then = std::move(then);
    rule.along = along(statement);
  }

  void when_statement(const Statement& statement) {
    auto read = scope_and_conditions(statement);
    if (!read) return;
    const auto& [entities, atoms] = *read;
    for (const ChainedCall& call : statement.calls)
      if (call.name == "has" || call.name == "none") quantifier(call, entities[0], atoms, statement);
  }

  void after(const Statement& statement) {
    const QRef* ref = statement.args.empty() ? nullptr : ref_of(statement.args[0]);
    UseCase* u = ref && !ref->parts.empty() ? usecase(ref->parts.back()) : nullptr;
    if (!u) return;
    std::vector<Atom> atoms;
    for (const ChainedCall& call : statement.calls)
      if (call.name == "assert") {
        std::vector<Atom> some = scoped_atoms({}, call.args, 0);
        atoms.insert(atoms.end(), some.begin(), some.end());
      }
    if (atoms.empty()) return;
    Rule& rule = add_rule(PlainRuleKind::After, statement, "");
    rule.report.entity = u->name;
    add_entities(rule.entities, atoms);
    rule.when = std::move(atoms);
    rule.usecase = u->name;
  }

  void sets(const Statement& statement) {
    const std::vector<Arg>& args = statement.args;
    if (args.size() < 3) return;
    const QRef* source = ref_of(args[0]);
    std::optional<size_t> e = entity(args[1]);
    const Compare* compare = compare_of(args[2]);
    if (!source || source->parts.empty() || !e || !compare) return fail("a sets(...) the explorer cannot read");
    std::string name(source->parts.back());
    if (!usecase(name) && !model_.events.count(name)) return fail("sets(...) by something other than a use case or event");
    std::optional<std::string_view> drive = args.size() > 3 ? name_of(args[3]) : std::nullopt;
    const bool driven = drive && (*drive == "true" || *drive == "false");
    std::optional<Atom> atom = entity_atom(*e, *compare);
    if (!atom) return fail("a sets(...) the explorer cannot read");
    const bool value_atom = atom->op == CmpOp::Eq && atom->right.kind == Term::Kind::Value;
    if (value_atom) {
      if (driven && *drive == "false") return fail("sets(..., false) of a value");
      model_.effects.push_back({*e, name, true, *atom, true});
    } else if (driven) {
      model_.effects.push_back({*e, name, false, *atom, *drive == "true"});
    }
  }

  // Transitions are read before the rest: they decide where an instance
  // starts.
  bool lifecycle_statement(const Statement& statement) {
    const std::vector<Arg>& args = statement.args;
    if (statement.name == "transitions" && args.size() == 3) {
      const QRef* target = ref_of(args[0]);
      const QRef* event = ref_of(args[1]);
      const auto* change = std::get_if<Arg::Transition>(&args[2].value);
      if (!target || target->parts.size() != 2 || !event || !change) {
        fail("a transitions(...) the explorer cannot read");
        return true;
      }
      std::optional<size_t> e = entity(target->parts[0]);
      std::optional<size_t> c = e ? column(*e, target->parts[1]) : std::nullopt;
      if (!c) {
        fail("a transitions(...) the explorer cannot read");
        return true;
      }
      const Column& column = model_.entities[*e].columns[*c];
      auto variant = [&](std::string_view name) -> std::optional<int> {
        for (size_t i = 0; i < column.variants.size(); ++i)
          if (equal_ignoring_case(column.variants[i], name)) return static_cast<int>(i);
        return std::nullopt;
      };
      std::optional<int> from = variant(change->from), to = variant(change->to);
      if (!from || !to) {
        fail("a transitions(...) the explorer cannot read");
        return true;
      }
      model_.transitions.push_back({*e, *c, std::string(event->parts.back()), *from, *to});
      return true;
    }
    return false;
  }

  void statement_(const Statement& statement) {
    const std::string_view name = statement.name;
    const std::vector<Arg>& args = statement.args;
    if (name == "transitions") return;
    if (name == "sets") return sets(statement);
    if (name == "invokes") {
      const QRef* subject = args.size() == 2 ? ref_of(args[0]) : nullptr;
      const QRef* object = args.size() == 2 ? ref_of(args[1]) : nullptr;
      Api* a = object && !object->parts.empty() ? api(object->parts.back()) : nullptr;
      if (!subject || subject->parts.empty() || !a || !usecase(subject->parts.back()))
        return fail("an invokes(...) the explorer cannot read");
      a->invokers.emplace_back(subject->parts.back());
      return;
    }
    if (name == "raises" || name == "creates" || name == "updates" || name == "writes" || name == "deletes") {
      if (args.size() != 2) return;
      const QRef* subject = ref_of(args[0]);
      std::string_view subject_name = subject && !subject->parts.empty() ? subject->parts.back() : "";
      if (Api* a = name == "raises" ? nullptr : api(subject_name)) {
        if (std::optional<size_t> e = entity(args[1])) a->add(name, *e);
        return;
      }
      UseCase* u = usecase(subject_name);
      if (!u) return fail(fmt::format("{}(...) by something other than a use case or an API", name));
      if (name == "raises") {
        if (const QRef* event = ref_of(args[1]); event && !event->parts.empty())
          u->raises.emplace_back(event->parts.back());
        return;
      }
      if (std::optional<size_t> e = entity(args[1])) u->add(name, *e);
      return;
    }
    if (name == "relate") {
      const auto* cardinality = args.size() == 3 ? std::get_if<Arg::Text>(&args[2].value) : nullptr;
      std::string_view text = cardinality ? cardinality->text : "";
      if (const auto* quoted = args.size() == 3 ? std::get_if<Arg::Str>(&args[2].value) : nullptr) text = quoted->text;
      if (args.size() < 2) return;
      const std::optional<size_t> first = entity(args[0]), second = entity(args[1]);
      if (!first || !second) return;
      const size_t a = *first, b = *second;
      bool optional = false;
      std::string_view on_delete;
      for (const ChainedCall& call : statement.calls) {
        optional = optional || call.name == "optional";
        if (call.name == "on_delete" && !call.args.empty())
          if (std::optional<std::string_view> action = name_of(call.args[0])) on_delete = *action;
      }
      // An N:M row belongs to no row of the other side: its cascade deletes
      // no row, and a deleted row is only taken out of the sets it is in.
      const bool cascade = on_delete == "cascade";
      if (text == "1:N") model_.links.push_back({b, a, optional, false, false, cascade});
      if (text == "N:1") model_.links.push_back({a, b, optional, false, false, cascade});
      if (text == "N:M") model_.links.push_back({b, a, false, true, false, false});
      // A 1:1 reads as an N:1: the first entity refers to the second, and a
      // cascade deletes, with a row of the second, its partner of the first.
      if (text == "1:1") model_.links.push_back({a, b, optional, false, true, cascade});
      return;
    }
    if (name == "forbidden" || name == "invariant") {
      size_t leading = 0;
      for (const Arg& arg : args) {
        if (!ref_of(arg)) break;
        ++leading;
      }
      bool along_call = false;
      for (const ChainedCall& call : statement.calls) along_call = along_call || call.name == "along";
      const bool multi = (!args.empty() && std::holds_alternative<Expr>(args[0].value)) || along_call ||
                         leading >= 2 || (name == "invariant" && args.empty());
      if (name == "forbidden") return multi ? multi_forbidden(statement) : single_rule(PlainRuleKind::Forbidden, statement);
      return multi ? multi_invariant(statement) : single_invariant(statement);
    }
    if (name == "required") return single_rule(PlainRuleKind::Required, statement);
    if (name == "exclusive") return single_rule(PlainRuleKind::Exclusive, statement);
    if (name == "when") return when_statement(statement);
    if (name == "after") return after(statement);
  }

  // The expression as a formula; false when an atom cannot be read.
  bool formula(const Expr& expr, Formula& out) {
    // Children are read first, then the node, on an explicit stack.
    struct Frame {
      const Expr* expr;
      bool expanded;
    };
    std::vector<Frame> stack = {{&expr, false}};
    std::vector<size_t> done;
    std::vector<Formula::Node> nodes;
    while (!stack.empty()) {
      Frame frame = stack.back();
      stack.pop_back();
      const Expr& e = *frame.expr;
      if (!frame.expanded && e.kind != ExprKind::Compare) {
        stack.push_back({&e, true});
        if (e.kind == ExprKind::Not) {
          stack.push_back({e.operand.get(), false});
        } else {
          stack.push_back({e.right.get(), false});
          stack.push_back({e.left.get(), false});
        }
        continue;
      }
      Formula::Node node;
      switch (e.kind) {
        case ExprKind::Compare: {
          std::optional<Atom> atom = property_atom(*e.compare);
          if (!atom) return false;
          node.atom = *atom;
          break;
        }
        case ExprKind::Not:
          node.kind = Formula::Kind::Not;
          node.left = done.back();
          done.pop_back();
          break;
        case ExprKind::And:
        case ExprKind::Or:
          node.kind = e.kind == ExprKind::And ? Formula::Kind::And : Formula::Kind::Or;
          node.right = done.back();
          done.pop_back();
          node.left = done.back();
          done.pop_back();
          break;
      }
      nodes.push_back(node);
      done.push_back(nodes.size() - 1);
    }
    // The root last: reverse so that it comes first.
    const size_t n = nodes.size();
    out.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Formula::Node node = nodes[i];
      node.left = n - 1 - node.left;
      node.right = n - 1 - node.right;
      out.nodes[n - 1 - i] = node;
    }
    return true;
  }

  void property_(const PropertyDecl& property) {
    PlainRuleKind kind = PlainRuleKind::Always;
    Formula first, second;
    bool read = false;
    if (const auto* always = std::get_if<TemporalFormula::Always>(&property.formula.value)) {
      read = formula(always->expr, first);
    } else if (const auto* eventually = std::get_if<TemporalFormula::Eventually>(&property.formula.value)) {
      kind = PlainRuleKind::Eventually;
      read = formula(eventually->expr, first);
    } else if (const auto* leads = std::get_if<TemporalFormula::LeadsTo>(&property.formula.value)) {
      kind = PlainRuleKind::LeadsTo;
      read = formula(leads->premise, first) && formula(leads->consequence, second);
    }
    Rule rule;
    rule.readable = read;
    rule.report.kind = kind;
    rule.report.text = text_of(property.span);
    rule.report.entity = std::string(property.id);
    for (const Formula* f : {&first, &second})
      for (const Formula::Node& node : f->nodes)
        if (node.kind == Formula::Kind::Atom) add_entities(rule.entities, {node.atom});
    rule.first = std::move(first);
    rule.second = std::move(second);
    model_.rules.push_back(std::move(rule));
  }

  Model& model_;
  std::string_view source_;
  std::map<std::pair<PlainRuleKind, std::string>, size_t> counters_;
};

// ---------------------------------------------------------------- domains

// Number columns compared with each other share their literals.
class NumberGroups {
 public:
  explicit NumberGroups(const Model& model) {
    for (size_t e = 0; e < model.entities.size(); ++e)
      for (size_t c = 0; c < model.entities[e].columns.size(); ++c) parent_[{e, c}] = {e, c};
  }
  std::pair<size_t, size_t> find(std::pair<size_t, size_t> x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  void join(std::pair<size_t, size_t> a, std::pair<size_t, size_t> b) { parent_[find(a)] = find(b); }

 private:
  std::map<std::pair<size_t, size_t>, std::pair<size_t, size_t>> parent_;
};

template <typename Visit>
void for_each_atom(const Model& model, Visit visit) {
  for (const Effect& effect : model.effects) visit(effect.atom);
  for (const Rule& rule : model.rules) {
    for (const Atom& atom : rule.when) visit(atom);
    for (const Atom& atom : rule.then) visit(atom);
    for (const Formula* f : {&rule.first, &rule.second})
      for (const Formula::Node& node : f->nodes)
        if (node.kind == Formula::Kind::Atom) visit(node.atom);
  }
}

// How many days beyond the clock the dates one step drives from now
// reach: above the last day it stands on, and below the first. A driven
// comparison of a date with now, or with another date of the step, orders
// the two, and each strict one of a chain needs a day of its own (`a >= now`
// and `b > a` put b a day above now). One day at least on each side; never
// more than the entity has dates, which a chain without a loop cannot pass.
std::pair<int, int> days_beyond_the_clock(const Model& model) {
  int above = 1, below = 1;
  for (const UseCase& u : model.usecases)
    for (size_t e = 0; e < model.entities.size(); ++e) {
      const std::vector<Column>& columns = model.entities[e].columns;
      const int dates = static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                                       [](const Column& c) { return c.type == Type::Date; }));
      // Edges "to lies on or after from", strictly after where `strict`;
      // node -1 is now, the others the date columns.
      struct Order {
        int from, to;
        bool strict;
      };
      std::vector<Order> orders;
      for (const Effect& effect : model.effects) {
        if (effect.entity != e || effect.assigns) continue;
        if (effect.source != u.name && std::find(u.raises.begin(), u.raises.end(), effect.source) == u.raises.end())
          continue;
        const Atom& atom = effect.atom;
        if (columns[atom.left.column].type != Type::Date) continue;
        int right = -1;
        if (atom.right.kind == Term::Kind::Column) {
          if (columns[atom.right.column].type != Type::Date) continue;
          right = static_cast<int>(atom.right.column);
        } else if (atom.right.kind != Term::Kind::Now) {
          continue;
        }
        const int left = static_cast<int>(atom.left.column);
        // Driven false: the comparison the other way round holds.
        CmpOp op = atom.op;
        if (!effect.holds)
          op = op == CmpOp::Lt ? CmpOp::Ge : op == CmpOp::Ge ? CmpOp::Lt : op == CmpOp::Gt ? CmpOp::Le
             : op == CmpOp::Le ? CmpOp::Gt : op == CmpOp::Eq ? CmpOp::Ne : CmpOp::Eq;
        switch (op) {
          case CmpOp::Gt: orders.push_back({right, left, true}); break;
          case CmpOp::Ge: orders.push_back({right, left, false}); break;
          case CmpOp::Lt: orders.push_back({left, right, true}); break;
          case CmpOp::Le: orders.push_back({left, right, false}); break;
          case CmpOp::Eq:
            orders.push_back({left, right, false});
            orders.push_back({right, left, false});
            break;
          case CmpOp::Ne: break;
        }
      }
      // Days above now and below it, by longest chain; a loop stops at the
      // bound.
      std::map<int, int> up{{-1, 0}}, down{{-1, 0}};
      for (int round = 0; round <= dates; ++round)
        for (const Order& order : orders) {
          const int step = order.strict ? 1 : 0;
          if (up.count(order.from)) up[order.to] = std::min(dates, std::max(up[order.to], up[order.from] + step));
          if (down.count(order.to))
            down[order.from] = std::min(dates, std::max(down[order.from], down[order.to] + step));
        }
      for (const auto& [column, days] : up) above = std::max(above, days);
      for (const auto& [column, days] : down) below = std::max(below, days);
    }
  return {above, below};
}

void make_domains(Model& model) {
  for_each_atom(model, [&](const Atom& atom) {
    for (const Term* term : {&atom.left, &atom.right})
      if (term->kind == Term::Kind::Column) model.entities[term->entity].columns[term->column].named = true;
  });
  for (const Transition& t : model.transitions) model.entities[t.entity].columns[t.column].named = true;
  NumberGroups groups(model);
  auto is_number = [&](const Term& t) {
    return t.kind == Term::Kind::Column && model.entities[t.entity].columns[t.column].type == Type::Number;
  };
  for_each_atom(model, [&](const Atom& atom) {
    if (is_number(atom.left) && is_number(atom.right))
      groups.join({atom.left.entity, atom.left.column}, {atom.right.entity, atom.right.column});
  });
  std::map<std::pair<size_t, size_t>, std::set<int>> literals;
  for_each_atom(model, [&](const Atom& atom) {
    if (is_number(atom.left) && atom.right.kind == Term::Kind::Value && atom.right.value != kNull &&
        atom.right.value != kPresent)
      literals[groups.find({atom.left.entity, atom.left.column})].insert(atom.right.value);
  });
  for (size_t e = 0; e < model.entities.size(); ++e)
    for (size_t c = 0; c < model.entities[e].columns.size(); ++c) {
      const Column& column = model.entities[e].columns[c];
      if (column.type != Type::Number || !column.default_text) continue;
      if (std::optional<int64_t> n = whole_number_of(*column.default_text))
        literals[groups.find({e, c})].insert(static_cast<int>(*n));
    }
  // Each text a string column defaults to is a string of its own, before
  // the free ones. A date that defaults to now takes the day its row is
  // made; dates written out keep their order, each with a day free before,
  // between and after them.
  std::map<std::string, int> texts;
  std::set<std::string> days;
  for (Entity& entity : model.entities)
    for (Column& column : entity.columns) {
      if (!column.default_text || defaults_to_null(column)) continue;
      if (column.type == Type::String) texts.emplace(*column.default_text, 0);
      if (column.type == Type::Date && equal_ignoring_case(*column.default_text, "now")) model.uses_now = true;
      else if (column.type == Type::Date) days.insert(*column.default_text);
    }
  int next_text = 0;
  for (auto& [text, number] : texts) number = next_text++;
  const int last_day = std::max(kLastDay, 2 * static_cast<int>(days.size()));
  const std::pair<int, int> beyond = days_beyond_the_clock(model);
  for (Entity& entity : model.entities)
    for (Column& column : entity.columns) {
      if (!column.default_text || defaults_to_null(column)) continue;
      if (column.type == Type::String) column.default_value = texts.at(*column.default_text);
      if (column.type == Type::Date)
        column.default_value = equal_ignoring_case(*column.default_text, "now")
                                   ? kMadeOn
                                   : 2 * static_cast<int>(std::distance(days.begin(), days.find(*column.default_text))) + 1;
    }
  for (size_t e = 0; e < model.entities.size(); ++e)
    for (size_t c = 0; c < model.entities[e].columns.size(); ++c) {
      Column& column = model.entities[e].columns[c];
      std::set<int> values;
      switch (column.type) {
        case Type::Number:
          for (int l : literals[groups.find({e, c})]) values.insert({l - 1, l, l + 1});
          if (values.empty()) values.insert(0);
          break;
        case Type::String:
          for (int s = 0; s < next_text + kStrings; ++s) values.insert(s);
          break;
        case Type::Date:
          // Days after the last the clock reaches, and before the first: a
          // chain of dates set from now has its days whenever it is set.
          for (int d = kFirstNow - beyond.second; d <= last_day + (model.uses_now ? beyond.first : 0); ++d)
            values.insert(d);
          break;
        case Type::Bool: values = {0, 1}; break;
        case Type::Enum:
          for (size_t v = 0; v < column.variants.size(); ++v) values.insert(static_cast<int>(v));
          break;
      }
      column.values.assign(values.begin(), values.end());
      if (column.nullable) column.values.push_back(kNull);
      if (!column.named) column.values.resize(1);
    }
}

// ---------------------------------------------------------------- states

using State = std::vector<int>;  // now, then each instance of each entity: made, columns, owners
using Binding = std::vector<int>;  // an instance per entity, -1 where unbound

struct StateHash {
  size_t operator()(const State& state) const {
    size_t h = 1469598103934665603ULL;
    for (int v : state) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ULL;
    return h;
  }
};

class Explorer {
 public:
  // `two_rows`: the entities of which it holds two instances (beside those a
  // run needs two of).
  Explorer(Model& model, const PlainLimits& limits, std::set<size_t> two_rows)
      : model_(model), limits_(limits), two_rows_(std::move(two_rows)) {}

  PlainExploration run() {
    PlainExploration result;
    layout();
    std::string why_not;
    if (!start_values_known(why_not)) model_.unsupported = why_not;
    if (!model_.unsupported.empty()) {
      result.unsupported = model_.unsupported;
      for (Rule& rule : model_.rules) {
        rule.report.verdict = PlainVerdict::Unknown;
        rule.report.witness = "the explorer cannot read " + model_.unsupported;
        result.rules.push_back(rule.report);
      }
      return result;
    }
    for (const UseCase& u : model_.usecases) {
      touched_.emplace_back();
      bool moving = false;
      for (size_t e = 0; e < model_.entities.size(); ++e) {
        touched_.back().push_back(touches(u, e));
        moving = moving || moves(u, e);
      }
      moving_.push_back(moving);
    }
    tie_rows();
    find_forgettable();
    for (size_t e = 0; e < model_.entities.size(); ++e) fresh_.push_back(new_instances(e));
    ran_.assign(model_.usecases.size(), 0);
    explore();
    judge_liveness();
    result.states = states_.size();
    result.complete = complete_;
    for (size_t k = 0; k < model_.usecases.size(); ++k)
      if (!ran_[k] && std::find(touched_[k].begin(), touched_[k].end(), 1) != touched_[k].end())
        result.never_ran.push_back(model_.usecases[k].name);
    for (Rule& rule : model_.rules) {
      if (!rule.readable) {
        rule.report.verdict = PlainVerdict::Unknown;
        rule.report.witness = rule.unreadable.empty()
                                  ? "the explorer cannot tell which entity each of its columns is of"
                                  : "the explorer cannot read " + rule.unreadable;
      }
      // No state to start in: no run was seen, and none breaking nothing
      // says nothing.
      if (rule.report.verdict == PlainVerdict::Holds && initial_.empty()) {
        rule.report.verdict = PlainVerdict::Unknown;
        rule.report.witness = "no state to start in: the rows there from the start fit no reading of the model";
      }
      if (rule.report.verdict == PlainVerdict::Holds && !complete_) {
        rule.report.verdict = PlainVerdict::Unknown;
        rule.report.witness = fmt::format("more than {} states: not all of them visited", limits_.max_states);
      }
      result.rules.push_back(rule.report);
    }
    return result;
  }

 private:
  // --- layout and reading a state

  // Several instances only of the entities the rules judged here relate
  // across entities: one instance of any other shows all they can see.
  void layout() {
    size_t offset = 1;
    for (size_t l = 0; l < model_.links.size(); ++l) model_.entities[model_.links[l].member].member_of.push_back(l);
    std::set<size_t> related = two_rows_;
    for (const UseCase& u : model_.usecases) second_rows(u, related);
    rows_worked_again(related);
    start_partners(related);
    beyond_flags();
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      Entity& entity = model_.entities[e];
      entity.instances = related.count(e) ? limits_.cross_entity_instances : 1;
      entity.offset = offset;
      entity.width = 1 + entity.columns.size() + entity.member_of.size() + entity.beyond_of.size();
      offset += entity.width * static_cast<size_t>(entity.instances);
    }
    state_size_ = offset;
  }

  // A row made beyond those held is no row a rule sees, yet it may belong
  // to a held row: a has(...) or none(...) of that row would read a row
  // that is not there. Where a rule reads rows of an entity some use case
  // makes from the rows they belong to, each of those holds a flag that
  // such a row belongs to it, and the rule asks nothing of a row whose flag
  // is set.
  void beyond_flags() {
    for (Rule& rule : model_.rules) {
      if (rule.report.kind != PlainRuleKind::Quantifier || !rule.readable) continue;
      const size_t from = rule.entities[0];
      if (from == rule.target || !model_.entities[rule.target].created) continue;
      // The link the rule reads them along: see `related`.
      const std::vector<size_t> links = links_joining(from, rule.target);
      if (links.empty()) continue;
      const Link& link = model_.links[links.front()];
      if (link.many || link.member != rule.target) continue;
      std::vector<size_t>& flags = model_.entities[from].beyond_of;
      if (std::find(flags.begin(), flags.end(), links.front()) == flags.end()) flags.push_back(links.front());
      rule.beyond_link = links.front();
    }
  }

  // A run that deletes a row and makes a row that must belong to another
  // row of that entity runs only where there are two: one to go, one to
  // stay. The rows its deletion takes through cascades count as deleted,
  // and a row that must outlive a cascade needs a second row of each
  // entity up the cascade, so that it may belong to one that stays.
  void second_rows(const UseCase& u, std::set<size_t>& two) const {
    // The entities the run deletes rows of, and by which cascade each.
    std::map<size_t, std::optional<size_t>> deleted;
    for (size_t e : u.deletes) deleted.emplace(e, std::nullopt);
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t l = 0; l < model_.links.size(); ++l)
        if (model_.links[l].cascade && deleted.count(model_.links[l].owner))
          grew |= deleted.emplace(model_.links[l].member, l).second;
    }
    for (const Link& link : model_.links) {
      if (link.optional || link.many || link.one_to_one || link.member == link.owner ||
          !u.creates.count(link.member) || !deleted.count(link.owner))
        continue;
      for (std::optional<size_t> e = link.owner; e;) {
        two.insert(*e);
        const std::optional<size_t> through = deleted.at(*e);
        e = through ? std::optional<size_t>(model_.links[*through].owner) : std::nullopt;
      }
    }
  }

  // A row made in a run that changes more may be made again while the first
  // is still there; a run that works on such a row beside a row of another
  // entity is then owed the second row too, not only the first: two rows
  // of it, so that the second is held. Not where an eventually or leads_to
  // is judged: there no run works on a row beyond those held, and the rows
  // are those the sizes give.
  void rows_worked_again(std::set<size_t>& two) const {
    if (std::any_of(model_.rules.begin(), model_.rules.end(), [](const Rule& rule) {
          return rule.report.kind == PlainRuleKind::Eventually || rule.report.kind == PlainRuleKind::LeadsTo;
        }))
      return;
    auto beside_more = [&](const UseCase& u) {
      size_t count = 0;
      for (size_t e = 0; e < model_.entities.size(); ++e) count += touches(u, e) ? 1 : 0;
      return count >= 2;
    };
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      bool made = false, worked = false;
      for (const UseCase& u : model_.usecases) {
        if (!beside_more(u) || !touches(u, e)) continue;
        made = made || u.creates.count(e);
        worked = worked || !u.creates.count(e);
      }
      if (made && worked) two.insert(e);
    }
  }

  // Rows there from the start of two entities a mandatory 1:1 joins are
  // each other's partners, none shared: each side has as many as the other.
  void start_partners(std::set<size_t>& two) const {
    for (bool grew = true; grew;) {
      grew = false;
      for (const Link& link : model_.links)
        if (link.one_to_one && !link.optional && !model_.entities[link.member].created &&
            !model_.entities[link.owner].created && two.count(link.member) != two.count(link.owner)) {
          two.insert(link.member);
          two.insert(link.owner);
          grew = true;
        }
    }
  }

  size_t base(size_t e, int instance) const {
    const Entity& entity = model_.entities[e];
    return entity.offset + entity.width * static_cast<size_t>(instance);
  }
  bool made(const State& s, size_t e, int i) const { return s[base(e, i)] != 0; }
  int column_value(const State& s, size_t e, int i, size_t c) const { return s[base(e, i) + 1 + c]; }
  int owner(const State& s, size_t e, int i, size_t link_slot) const {
    return s[base(e, i) + 1 + model_.entities[e].columns.size() + link_slot];
  }
  // Where in a row of `e` its flag of link `l` lies: a row of the link's
  // member side made beyond those held belongs to it.
  size_t beyond_at(size_t e, size_t l) const {
    const Entity& entity = model_.entities[e];
    const auto flag = std::find(entity.beyond_of.begin(), entity.beyond_of.end(), l);
    return 1 + entity.columns.size() + entity.member_of.size() +
           static_cast<size_t>(flag - entity.beyond_of.begin());
  }
  bool beyond(const State& s, size_t e, int i, size_t l) const { return s[base(e, i) + beyond_at(e, l)] != 0; }
  // Where a member of link `l` holds its owner, among its links.
  size_t slot_of(size_t member, size_t l) const {
    const std::vector<size_t>& slots = model_.entities[member].member_of;
    return static_cast<size_t>(std::find(slots.begin(), slots.end(), l) - slots.begin());
  }

  // --- conditions

  int term_value(const State& s, const Binding& b, const Term& t) const {
    switch (t.kind) {
      case Term::Kind::Column: return column_value(s, t.entity, b[t.entity], t.column);
      case Term::Kind::Now: return s[0];
      case Term::Kind::Value: return t.value;
    }
    return 0;
  }

  static bool compare(int a, CmpOp op, int b) {
    if (b == kPresent) return op == CmpOp::Eq ? a != kNull : op == CmpOp::Ne ? a == kNull : false;
    if (a == kNull || b == kNull) return op == CmpOp::Eq ? a == b : op == CmpOp::Ne ? a != b : false;
    switch (op) {
      case CmpOp::Lt: return a < b;
      case CmpOp::Gt: return a > b;
      case CmpOp::Le: return a <= b;
      case CmpOp::Ge: return a >= b;
      case CmpOp::Eq: return a == b;
      case CmpOp::Ne: return a != b;
    }
    return false;
  }

  // The value of `right` as `left` reads it: two Enums match by the name
  // of their variants, not by their places in each.
  int as_left(const Term& left, const Term& right, int value) const {
    if (left.kind != Term::Kind::Column || right.kind != Term::Kind::Column || value < 0) return value;
    const Column& l = model_.entities[left.entity].columns[left.column];
    const Column& r = model_.entities[right.entity].columns[right.column];
    if (l.type != Type::Enum || r.type != Type::Enum || &l == &r) return value;
    const std::string& name = r.variants[static_cast<size_t>(value)];
    for (size_t v = 0; v < l.variants.size(); ++v)
      if (l.variants[v] == name) return static_cast<int>(v);
    return static_cast<int>(l.variants.size());  // no variant of the left one
  }

  bool holds(const State& s, const Binding& b, const Atom& atom) const {
    return compare(term_value(s, b, atom.left), atom.op, as_left(atom.left, atom.right, term_value(s, b, atom.right)));
  }

  bool all_hold(const State& s, const Binding& b, const std::vector<Atom>& atoms) const {
    return std::all_of(atoms.begin(), atoms.end(), [&](const Atom& atom) { return holds(s, b, atom); });
  }

  bool formula_holds(const State& s, const Binding& b, const Formula& f, size_t node = 0) const {
    const Formula::Node& n = f.nodes[node];
    switch (n.kind) {
      case Formula::Kind::Atom: return holds(s, b, n.atom);
      case Formula::Kind::Not: return !formula_holds(s, b, f, n.left);
      case Formula::Kind::And: return formula_holds(s, b, f, n.left) && formula_holds(s, b, f, n.right);
      case Formula::Kind::Or: return formula_holds(s, b, f, n.left) || formula_holds(s, b, f, n.right);
    }
    return false;
  }

  // Every binding of made instances of `entities`; stops when `visit`
  // returns true, and says so.
  bool any_binding(const State& s, const std::vector<size_t>& entities,
                   const std::function<bool(const Binding&)>& visit) const {
    Binding b(model_.entities.size(), -1);
    std::function<bool(size_t)> bind = [&](size_t k) {
      if (k == entities.size()) return visit(b);
      const size_t e = entities[k];
      if (b[e] >= 0) return bind(k + 1);
      for (int i = 0; i < model_.entities[e].instances; ++i) {
        if (!made(s, e, i)) continue;
        b[e] = i;
        if (bind(k + 1)) return true;
      }
      b[e] = -1;
      return false;
    };
    return bind(0);
  }

  // The instances of a and b are related, or there is no link between a and b.
  bool related(const State& s, const Binding& b, size_t x, size_t y) const {
    for (size_t l = 0; l < model_.links.size(); ++l) {
      const Link& link = model_.links[l];
      if (!((link.member == x && link.owner == y) || (link.member == y && link.owner == x))) continue;
      const std::vector<size_t>& slots = model_.entities[link.member].member_of;
      const size_t slot = static_cast<size_t>(std::find(slots.begin(), slots.end(), l) - slots.begin());
      const int held = owner(s, link.member, b[link.member], slot);
      return link.many ? ((held >> b[link.owner]) & 1) != 0 : held == b[link.owner];
    }
    return true;
  }

  // The row of a has(...) or none(...) bound in `b` is related to the row
  // it is read from, bound in `anchor`. Of an entity with itself, at either
  // end of a relation of the entity with itself: the row it belongs to and
  // those that belong to it are both related rows.
  bool related_to_anchor(const State& s, const Binding& anchor, const Binding& b, const Rule& rule) const {
    const size_t from = rule.entities[0];
    if (rule.target != from) return related(s, b, from, rule.target);
    bool joined = false;
    for (size_t l = 0; l < model_.links.size(); ++l) {
      if (model_.links[l].member != from || model_.links[l].owner != from) continue;
      if (linked(s, l, b[from], anchor[from]) || linked(s, l, anchor[from], b[from])) return true;
      joined = true;
    }
    return !joined;
  }

  // No two made members of a 1:1 relation share a partner.
  bool partners_distinct(const State& s) const {
    for (size_t l = 0; l < model_.links.size(); ++l) {
      const Link& link = model_.links[l];
      if (!link.one_to_one) continue;
      const std::vector<size_t>& slots = model_.entities[link.member].member_of;
      const size_t slot = static_cast<size_t>(std::find(slots.begin(), slots.end(), l) - slots.begin());
      std::set<int> taken;
      for (int i = 0; i < model_.entities[link.member].instances; ++i) {
        if (!made(s, link.member, i)) continue;
        const int partner = owner(s, link.member, i, slot);
        if (partner != kNoOwner && !taken.insert(partner).second) return false;
      }
    }
    return true;
  }

  // Row `x` of entity `e` and row `y` of the other side of link `l` are
  // related; `e` is the member side where the link is of an entity with itself.
  bool joined(const State& s, size_t l, size_t e, int x, int y) const {
    return model_.links[l].member == e ? linked(s, l, x, y) : linked(s, l, y, x);
  }

  // The rule's rows lie on its `.along(...)` path: each two neighbours are
  // related through the one relation that joins them (of an entity with
  // itself, the earlier row belongs to the later one), the rule's own row
  // of an entity stands at its first place on the path, and every other
  // place is some made row of its entity, each place its own. A pair no
  // relation joins, or several, does not say which rows: the path then
  // relates every combination of the rule's rows.
  bool along_holds(const State& s, const Binding& b, const Rule& rule) const {
    const std::vector<size_t>& path = rule.along;
    if (path.size() < 2) return true;
    std::vector<size_t> links;
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      const std::vector<size_t> joining = links_joining(path[k], path[k + 1]);
      if (joining.size() != 1) return true;
      links.push_back(joining.front());
    }
    std::vector<int> rows(path.size(), -1);
    std::function<bool(size_t)> place = [&](size_t k) {
      if (k == path.size()) return true;
      const size_t e = path[k];
      const auto before = path.begin() + static_cast<std::ptrdiff_t>(k);
      const bool bound = std::find(rule.entities.begin(), rule.entities.end(), e) != rule.entities.end() &&
                         std::find(path.begin(), before, e) == before;
      for (int i = 0; i < model_.entities[e].instances; ++i) {
        if (bound ? i != b[e] : !made(s, e, i)) continue;
        if (k > 0 && !joined(s, links[k - 1], path[k - 1], rows[k - 1], i)) continue;
        rows[k] = i;
        if (place(k + 1)) return true;
      }
      return false;
    };
    return place(0);
  }

  // The state breaks the rule (rules over steps, and liveness, are judged elsewhere).
  bool breaks(const State& s, const Rule& rule) const {
    if (!rule.readable) return false;
    switch (rule.report.kind) {
      case PlainRuleKind::Forbidden:
      case PlainRuleKind::CrossForbidden:
        return any_binding(s, rule.entities,
                           [&](const Binding& b) { return along_holds(s, b, rule) && all_hold(s, b, rule.when); });
      case PlainRuleKind::Required:
        return any_binding(s, rule.entities, [&](const Binding& b) { return !all_hold(s, b, rule.when); });
      case PlainRuleKind::Invariant:
      case PlainRuleKind::CrossInvariant:
        return any_binding(s, rule.entities, [&](const Binding& b) {
          return along_holds(s, b, rule) && all_hold(s, b, rule.when) && !all_hold(s, b, rule.then);
        });
      case PlainRuleKind::Exclusive:
        return any_binding(s, rule.entities, [&](const Binding& b) {
          return std::count_if(rule.when.begin(), rule.when.end(), [&](const Atom& a) { return holds(s, b, a); }) >= 2;
        });
      case PlainRuleKind::Quantifier:
        return any_binding(s, rule.entities, [&](const Binding& anchor) {
          if (!all_hold(s, anchor, rule.when)) return false;
          const size_t from = rule.entities[0];
          // A row beyond those held belongs to it: the rule would read a
          // row that is not there, and asks nothing of it.
          if (rule.beyond_link && beyond(s, from, anchor[from], *rule.beyond_link)) return false;
          bool found = false;
          Binding b = anchor;
          for (int i = 0; i < model_.entities[rule.target].instances && !found; ++i) {
            if (!made(s, rule.target, i)) continue;
            b[rule.target] = i;
            found = related_to_anchor(s, anchor, b, rule) && all_hold(s, b, rule.then);
          }
          return rule.has ? !found : found;
        });
      case PlainRuleKind::Always: {
        const std::vector<size_t> relations = joining_links(rule);
        return any_binding(s, rule.entities, [&](const Binding& b) {
          return rows_related(s, b, relations) && !formula_holds(s, b, rule.first);
        });
      }
      case PlainRuleKind::After:
      case PlainRuleKind::Eventually:
      case PlainRuleKind::LeadsTo: return false;
    }
    return false;
  }

  // --- where an instance starts

  // The values a column may start at.
  std::vector<int> start_values(size_t e, size_t c) const {
    const Column& column = model_.entities[e].columns[c];
    if (!column.named) return column.values;
    if (column.default_text) {
      const std::string& text = *column.default_text;
      if (defaults_to_null(column)) return {kNull};
      switch (column.type) {
        case Type::Enum:
          for (size_t v = 0; v < column.variants.size(); ++v)
            if (column.variants[v] == text) return {static_cast<int>(v)};
          return {0};
        case Type::Bool: return {equal_ignoring_case(text, "true") ? 1 : 0};
        case Type::Number: return {static_cast<int>(*whole_number_of(text))};
        case Type::String:
        case Type::Date: return {*column.default_value};
      }
    }
    if (column.nullable) return {kNull};
    switch (column.type) {
      case Type::Bool: return {0};
      case Type::Enum: {
        // The lifecycle's first states: those its transitions leave and never enter.
        std::set<int> from, to;
        for (const Transition& t : model_.transitions)
          if (t.entity == e && t.column == c) {
            from.insert(t.from);
            to.insert(t.to);
          }
        std::vector<int> first;
        for (int v : from)
          if (!to.count(v)) first.push_back(v);
        return first.empty() ? std::vector<int>{0} : first;
      }
      default: return column.values;
    }
  }

  bool start_values_known(std::string& why_not) const {
    for (size_t e = 0; e < model_.entities.size(); ++e)
      for (size_t c = 0; c < model_.entities[e].columns.size(); ++c) {
        const Column& column = model_.entities[e].columns[c];
        if (!column.named || !column.default_text || defaults_to_null(column)) continue;
        const std::string& text = *column.default_text;
        // A date written out stands where the days of the model stand only
        // apart from now: when the model's day is, it does not say.
        const bool known = column.type == Type::Number  ? whole_number_of(text).has_value()
                           : column.type == Type::Date ? equal_ignoring_case(text, "now") ||
                                                             (!model_.uses_now && iso_date(text))
                                                       : true;
        if (!known) {
          why_not = fmt::format("the default of {}.{}", model_.entities[e].name, column.name);
          return false;
        }
      }
    return true;
  }

  // A new instance made on `day`: its dates that default to now hold it.
  static std::vector<int> made_on(std::vector<int> block, int day) {
    std::replace(block.begin(), block.end(), kMadeOn, day);
    return block;
  }

  // Every way a new instance of e may look, made.
  std::vector<std::vector<int>> new_instances(size_t e) const {
    const Entity& entity = model_.entities[e];
    std::vector<std::vector<int>> blocks = {{1}};
    auto widen = [&](const std::vector<int>& choices) {
      std::vector<std::vector<int>> wider;
      for (const std::vector<int>& block : blocks)
        for (int v : choices) {
          wider.push_back(block);
          wider.back().push_back(v);
        }
      blocks = std::move(wider);
    };
    for (size_t c = 0; c < entity.columns.size(); ++c) widen(start_values(e, c));
    for (size_t l : entity.member_of) {
      const Link& link = model_.links[l];
      std::vector<int> owners;
      const int instances = model_.entities[link.owner].instances;
      if (link.many)
        for (int mask = 0; mask < (1 << instances); ++mask) owners.push_back(mask);
      else
        for (int i = 0; i < instances; ++i) owners.push_back(i);
      // A 1:1 partner is taken as a row of either side is made, and may be
      // none. A row there from the start relates only to rows there from
      // the start: where the other side's rows come later, it has no
      // partner, and no owner where it may have none; one it must have is
      // the row it names, once that row is made.
      const bool owners_later = !entity.created && model_.entities[link.owner].created;
      const bool taken_later = link.one_to_one && (entity.created || owners_later);
      if (owners_later && (link.one_to_one || (link.optional && !link.many))) owners.clear();
      if (link.optional || taken_later) owners.push_back(kNoOwner);
      widen(owners);
    }
    for (size_t f = 0; f < entity.beyond_of.size(); ++f) widen({0});
    return blocks;
  }

  // --- steps

  // What the use case does to an instance of one entity: a list of ways it
  // may come out (the instance's block), none when it cannot run there.
  // How a step fixed a column: an assignment or a transition wrote it, or a
  // driven comparison chose it among the values that make it come out so.
  static constexpr char kWritten = 1;
  static constexpr char kChosen = 2;

  struct Way {
    std::vector<int> block;
    std::vector<char> fixed;  // columns this step has written: kWritten, kChosen
    bool fired = false;       // a transition moved a column
  };

  bool source_of(const UseCase& u, const std::string& source) const {
    return source == u.name || std::find(u.raises.begin(), u.raises.end(), source) != u.raises.end();
  }

  bool touches(const UseCase& u, size_t e) const {
    return u.creates.count(e) || u.updates.count(e) || u.deletes.count(e) || applies_to(u, e);
  }

  // The use case's sets(...) on the entity take effect: it creates, updates,
  // writes or deletes the entity, or an event it raises moves it by a
  // transition. Otherwise they change nothing, as the language reference
  // says; the comparisons it drives apply all the same.
  bool sets_take_effect(const UseCase& u, size_t e) const {
    if (u.creates.count(e) || u.updates.count(e) || u.deletes.count(e)) return true;
    return moves(u, e);
  }

  // An event the use case raises has a transition of the entity.
  bool moves(const UseCase& u, size_t e) const {
    return std::any_of(model_.transitions.begin(), model_.transitions.end(),
                       [&](const Transition& t) { return t.entity == e && source_of(u, t.event); });
  }

  // The use case, or an event it raises, has an effect or a transition on the entity.
  bool applies_to(const UseCase& u, size_t e) const {
    for (const Effect& effect : model_.effects)
      if (effect.entity == e && source_of(u, effect.source)) return true;
    return moves(u, e);
  }

  // The use case's transitions of the entity on one instance: on each
  // column they move, one fires where one can, and the column stays where
  // none can. Whether the use case runs at all is decided over everything
  // it does (see `successors`).
  std::vector<Way> fire_transitions(const UseCase& u, size_t e, std::vector<int> block) const {
    std::vector<Way> ways = {{std::move(block), std::vector<char>(model_.entities[e].columns.size(), 0), false}};
    std::set<size_t> columns;
    for (const Transition& t : model_.transitions)
      if (t.entity == e && source_of(u, t.event)) columns.insert(t.column);
    for (size_t c : columns) {
      std::vector<Way> next;
      for (const Way& way : ways) {
        std::set<int> targets;
        for (const Transition& t : model_.transitions)
          if (t.entity == e && t.column == c && source_of(u, t.event) && way.block[1 + c] == t.from)
            targets.insert(t.to);
        if (targets.empty()) next.push_back(way);
        for (int to : targets) {
          Way moved = way;
          moved.block[1 + c] = to;
          moved.fixed[c] = kWritten;
          moved.fired = true;
          next.push_back(std::move(moved));
        }
      }
      ways = std::move(next);
    }
    return ways;
  }

  // One effect on every way so far, in statement order: an assignment sets
  // its column (the last one wins); a driven comparison picks values of its
  // columns that make it come out as driven, and cannot run when none do. A
  // column an earlier effect of the step wrote stays as written: the step's
  // comparisons all hold after it (made_on <= now and made_on >= now leave
  // made_on at now), where one comparison driven twice counts once, the
  // last time. `present` gives no value of its own: it says the column has
  // one, so a value a comparison of the step chose stays, where not null.
  std::vector<Way> apply(const Effect& effect, const std::vector<Way>& ways, int now) const {
    const Column& left = model_.entities[effect.entity].columns[effect.atom.left.column];
    const size_t c = effect.atom.left.column;
    std::vector<Way> next;
    for (const Way& way : ways) {
      if (effect.assigns) {
        std::vector<int> values = {effect.atom.right.value};
        if (effect.atom.right.value == kPresent) {
          if (way.fixed[c] == kChosen) {
            if (way.block[1 + c] != kNull) next.push_back(way);
            continue;
          }
          values = left.values;
          values.erase(std::remove(values.begin(), values.end(), kNull), values.end());
        }
        for (int v : values) {
          Way w = way;
          w.block[1 + c] = v;
          w.fixed[c] = kWritten;
          next.push_back(std::move(w));
        }
        continue;
      }
      const Term& right = effect.atom.right;
      std::vector<int> rights = {right.kind == Term::Kind::Now ? now : right.value};
      if (right.kind == Term::Kind::Column) {
        rights = {way.block[1 + right.column]};
        if (!way.fixed[right.column] && right.column != c)
          rights = model_.entities[effect.entity].columns[right.column].values;
      }
      const std::vector<int> lefts = way.fixed[c] ? std::vector<int>{way.block[1 + c]} : left.values;
      for (int l : lefts)
        for (int r : rights) {
          if (right.kind == Term::Kind::Column && right.column == c && r != l) continue;
          const Term left_term{Term::Kind::Column, effect.entity, c, 0};
          if (compare(l, effect.atom.op, as_left(left_term, right, r)) != effect.holds) continue;
          Way w = way;
          w.block[1 + c] = l;
          if (!w.fixed[c]) w.fixed[c] = kChosen;
          if (right.kind == Term::Kind::Column) {
            w.block[1 + right.column] = r;
            if (!w.fixed[right.column]) w.fixed[right.column] = kChosen;
          }
          next.push_back(std::move(w));
        }
    }
    return next;
  }

  // What one run of a use case does to one entity: the instance it runs on
  // and what that becomes, or no instance at all (`instance` -1) where the
  // use case leaves the entity alone.
  struct Part {
    size_t entity = 0;
    int instance = -1;
    std::vector<int> block;
    bool fired = false;  // a transition moved the instance
    bool acted = false;  // the use case made or deleted it
    // A run the model leaves open: one of the use case's transitions could
    // not fire (on no row of an entity it moves by transitions alone, or on
    // one column of the row) while the rest of the run went on.
    bool partly = false;
    bool made = false;     // the run made the row; `instance` -1: one beyond those held
    bool deleted = false;  // the run deleted the row; with `made`, the row it made is a new one in its slot
    // A row a use case that also deletes rows makes where rows are there it
    // could delete (a bit per row): it may so run only where the ties
    // leave it none of them to delete (see `tied_before`).
    uint32_t deletable = 0;
  };

  // The ways the use case may run on one entity: each an instance and what
  // it becomes. None where it cannot run there: a row to update, move or
  // delete is missing, or the row it would make cannot be made.
  std::vector<Part> parts(const UseCase& u, size_t e, const State& s) const {
    const Entity& entity = model_.entities[e];
    std::vector<Part> result;
    const bool sets_apply = sets_take_effect(u, e);
    const bool moving = moves(u, e);
    auto effects = [&](std::vector<Way> ways) {
      for (size_t k = 0; k < model_.effects.size(); ++k) {
        const Effect& effect = model_.effects[k];
        if (effect.entity != e || !source_of(u, effect.source) || (!sets_apply && effect.assigns)) continue;
        const bool driven_again = !effect.assigns && std::any_of(model_.effects.begin() + static_cast<long>(k) + 1,
                                                                 model_.effects.end(), [&](const Effect& later) {
                                                                   return !later.assigns && later.entity == e &&
                                                                          source_of(u, later.source) &&
                                                                          same_atom(later.atom, effect.atom);
                                                                 });
        if (!driven_again) ways = apply(effect, ways, s[0]);
      }
      return ways;
    };
    std::set<size_t> moved_columns;
    for (const Transition& t : model_.transitions)
      if (t.entity == e && source_of(u, t.event)) moved_columns.insert(t.column);
    // On a row it moves, each column the use case's transitions move takes
    // one of them; where one column cannot while another can, the run is
    // one the model leaves open.
    auto left_open = [&](const Way& way) {
      return std::any_of(moved_columns.begin(), moved_columns.end(), [&](size_t c) { return !way.fixed[c]; });
    };
    const bool creates = u.creates.count(e) > 0;
    const bool deletes = u.deletes.count(e) > 0;
    // A deleter with nothing to apply only deletes: it is no update of an
    // instance it leaves, and asserts nothing on one. A deleter that moves
    // the entity by transitions takes one step on one row: it deletes a row
    // its transitions can move, and keeps one only where it also updates or
    // writes the entity.
    const bool deletes_only = deletes && !applies_to(u, e);
    const bool moves_and_deletes = deletes && moving;
    const bool updates = (!creates && !deletes_only && !moves_and_deletes) || u.updates.count(e) > 0;
    if (updates)
      for (int i = 0; i < entity.instances; ++i) {
        if (!made(s, e, i)) continue;
        const std::vector<int> block(s.begin() + static_cast<long>(base(e, i)),
                                     s.begin() + static_cast<long>(base(e, i) + entity.width));
        for (Way& way : fire_transitions(u, e, block)) {
          // A row none of its transitions can move is no row it runs on.
          if (moving && !way.fired) continue;
          const bool fired = way.fired, partly = moving && left_open(way);
          for (Way& done : effects({std::move(way)}))
            result.push_back({e, i, std::move(done.block), fired, false, partly});
        }
      }
    // Where no row of an entity the use case moves by transitions alone can
    // take them, the model leaves open whether it runs; in the reading that
    // allows more runs it runs and leaves the entity alone. Which rows count
    // is the ties' to decide (see `tied_before`): those related to the rows
    // the rest of the run works on.
    const bool transitions_alone = moving && !creates && !u.updates.count(e) && !u.deletes.count(e);
    if (transitions_alone) result.push_back({e, -1, {}, false, false, true});
    // The ways a new instance may look, made on `day`: the transitions that
    // can fire where it starts taken, and the effects applied. They depend
    // on the day alone, and a row with many free columns has thousands:
    // worked out once.
    auto new_rows = [&](int day) -> const std::vector<Way>& {
      auto [rows, missing] = new_rows_.try_emplace({&u, e, day});
      if (!missing) return rows->second;
      for (const std::vector<int>& block : fresh_[e])
        for (Way& way : fire_transitions(u, e, made_on(block, day)))
          for (Way& done : effects({std::move(way)})) rows->second.push_back(std::move(done));
      return rows->second;
    };
    // A use case that deletes the entity may end an instance's life (and,
    // where it also has effects on it, may be read as applying them). One
    // that also creates it does both in one run: the row it makes takes the
    // slot of the one it deletes, which stands for any free slot (instances
    // are alike), and is another row.
    uint32_t deletable = 0;  // the rows there that the run can delete
    if (deletes)
      for (int i = 0; i < entity.instances; ++i) {
        if (!made(s, e, i)) continue;
        if (moves_and_deletes) {
          const std::vector<int> block(s.begin() + static_cast<long>(base(e, i)),
                                       s.begin() + static_cast<long>(base(e, i) + entity.width));
          const std::vector<Way> ways = fire_transitions(u, e, block);
          if (std::none_of(ways.begin(), ways.end(), [](const Way& way) { return way.fired; })) continue;
        }
        deletable |= uint32_t{1} << i;
        if (!creates) {
          result.push_back({e, i, std::vector<int>(entity.width, 0), false, true, false, false, true});
          continue;
        }
        for (const Way& way : new_rows(s[0]))
          result.push_back({e, i, way.block, way.fired, true, false, true, true});
      }
    // One that makes a row without deleting one; where it also deletes, it
    // does so only where it can delete no row, which the model leaves open
    // (`partly`): it makes its row all the same in the reading that allows
    // more runs. Where the row it makes is tied to a row the run works on,
    // the row it deletes is one of that row's too, so it may be left none
    // to delete though other rows are there (`deletable`).
    if (creates) {
      const bool partly = deletes;
      int free = -1;
      for (int i = 0; i < entity.instances && free < 0; ++i)
        if (!made(s, e, i)) free = i;
      // Instances are alike: making the first free one is enough. A new
      // instance takes the transitions that can fire where it starts. Where
      // none is free the use case runs all the same, and the row it makes
      // is one beyond those held: it is not held, and no rule sees it (its
      // owner, where it needs one, is settled with the rest of the run).
      const std::vector<Way>& rows = new_rows(s[0]);
      if (free < 0 && !rows.empty()) result.push_back({e, -1, {}, false, true, partly, true, false, deletable});
      if (free >= 0)
        for (const Way& way : rows)
          result.push_back({e, free, way.block, way.fired, true, partly, true, false, deletable});
    }
    return result;
  }

  // --- the rows one run works on, and which of them belong together

  // The use case works on rows of the entity, not only makes them: it
  // moves, updates, writes or deletes them (the slot of a row it renews
  // among them), or drives a comparison of their columns. Its sets(...)
  // that take no effect leave a row as it is, and work on none.
  bool works_on(const UseCase& u, size_t e) const {
    if (!touches(u, e)) return false;
    if (u.updates.count(e) || u.deletes.count(e)) return true;
    if (u.creates.count(e)) return false;
    if (moves(u, e)) return true;
    return std::any_of(model_.effects.begin(), model_.effects.end(), [&](const Effect& effect) {
      return effect.entity == e && !effect.assigns && source_of(u, effect.source);
    });
  }

  // The links that join two entities, either way round.
  std::vector<size_t> links_joining(size_t x, size_t y) const {
    std::vector<size_t> links;
    for (size_t l = 0; l < model_.links.size(); ++l) {
      const Link& link = model_.links[l];
      if ((link.member == x && link.owner == y) || (link.member == y && link.owner == x)) links.push_back(l);
    }
    return links;
  }

  // A property asks of a tuple of rows only where the rows of each two of
  // its entities that one relation joins are related; two joined by none,
  // or by several, may be any two rows. Those relations.
  std::vector<size_t> joining_links(const Rule& rule) const {
    std::vector<size_t> relations;
    for (size_t x = 0; x < rule.entities.size(); ++x)
      for (size_t y = x + 1; y < rule.entities.size(); ++y)
        if (std::vector<size_t> links = links_joining(rule.entities[x], rule.entities[y]); links.size() == 1)
          relations.push_back(links.front());
    return relations;
  }
  bool rows_related(const State& s, const Binding& b, const std::vector<size_t>& relations) const {
    return std::all_of(relations.begin(), relations.end(), [&](size_t l) {
      return linked(s, l, b[model_.links[l].member], b[model_.links[l].owner]);
    });
  }

  // Row `m` of the link's member side is related to row `o` of its owner side.
  bool linked(const State& s, size_t l, int m, int o) const {
    const Link& link = model_.links[l];
    const int held = owner(s, link.member, m, slot_of(link.member, l));
    return link.many ? held != kNoOwner && ((held >> o) & 1) != 0 : held == o;
  }

  // Per use case: the entities it works on rows of (its fair rows, in
  // entity order), and the links along which the rows it works on belong
  // together. Two entities are tied where the use case touches both and
  // exactly one relation joins them, one a row of which belongs to a row
  // of the other (an N:M, or a relation of an entity with itself, ties
  // nothing). Whether a run is tied there depends on what it does to each
  // (see `tie`).
  void tie_rows() {
    uint32_t next_taker = 0;
    for (size_t k = 0; k < model_.usecases.size(); ++k) {
      const UseCase& u = model_.usecases[k];
      std::vector<char>& works = works_on_.emplace_back();
      std::vector<size_t>& fair = fair_.emplace_back();
      for (size_t e = 0; e < model_.entities.size(); ++e) {
        works.push_back(works_on(u, e));
        if (works.back()) fair.push_back(e);
      }
      std::vector<size_t>& ties = ties_.emplace_back();
      // A use case that may make a row of an entity or work on one (it
      // creates and updates it) does not say which row the other side's
      // row goes with: that side ties nothing, whichever way a run takes.
      auto makes_or_works = [&](size_t e) { return u.creates.count(e) && u.updates.count(e); };
      for (size_t l = 0; l < model_.links.size(); ++l) {
        const Link& link = model_.links[l];
        if (link.many || link.member == link.owner || !touched_[k][link.member] || !touched_[k][link.owner]) continue;
        if (makes_or_works(link.member) || makes_or_works(link.owner)) continue;
        if (links_joining(link.member, link.owner).size() == 1) ties.push_back(l);
      }
      // A taker for each row of each entity it works on, one for a use
      // case that only makes rows.
      taker_base_.push_back(next_taker);
      uint32_t rows = 0;
      for (size_t e : fair) rows += static_cast<uint32_t>(model_.entities[e].instances);
      next_taker += std::max<uint32_t>(rows, 1);
    }
    takers_ = next_taker + 1;  // the clock last
  }

  // What a run does to the row of one entity, as the ties read it: it makes
  // a row (also a row renewed in its slot), works on one, or neither (it
  // leaves the entity alone, makes a row beyond those held, or only names
  // it in sets(...) that take no effect).
  enum class Role : uint8_t { None, Makes, WorksOn };

  Role role(size_t k, const Part& part) const {
    if (part.instance < 0) return Role::None;
    if (part.made) return Role::Makes;
    return works_on_[k][part.entity] ? Role::WorksOn : Role::None;
  }

  static const Part& part_on(const std::vector<Part>& chosen, size_t e) {
    return *std::find_if(chosen.begin(), chosen.end(), [&](const Part& part) { return part.entity == e; });
  }

  // How a run is tied along a link of its use case: the rows it works on
  // of both sides are related before the step; a row it makes of the
  // member side belongs to the row it makes of the owner side, or to the
  // row of the owner side it works on and keeps. A row it makes of the
  // owner side beside a member row it works on, or beside an owner row it
  // deletes, is not tied: the model does not say which rows those are.
  enum class Tie : uint8_t { None, Before, Made };

  Tie tie(size_t k, const std::vector<Part>& chosen, size_t l) const {
    const Link& link = model_.links[l];
    const Part& owner_row = part_on(chosen, link.owner);
    const Role m = role(k, part_on(chosen, link.member)), o = role(k, owner_row);
    if (m == Role::WorksOn && o == Role::WorksOn) return Tie::Before;
    if (m == Role::Makes && (o == Role::Makes || (o == Role::WorksOn && !owner_row.deleted))) return Tie::Made;
    return Tie::None;
  }

  // The rows a run works on that the ties relate, before the step; and an
  // entity it moves by transitions alone stays as it is only as
  // `left_alone_fits` says, and never where a row the run makes (held or
  // beyond those held) would belong to the row of it the run moves: with no
  // such row the new row would be of any row, and the run does not happen.
  // False where the run cannot so happen.
  bool tied_before(size_t k, const State& s, const std::vector<Part>& chosen,
                   const std::vector<std::vector<Part>>& choices) const {
    for (size_t l : ties_[k])
      if (tie(k, chosen, l) == Tie::Before &&
          !linked(s, l, part_on(chosen, model_.links[l].member).instance,
                  part_on(chosen, model_.links[l].owner).instance))
        return false;
    // A row made for a row the run works on (and keeps), where the run
    // also deletes a row of its entity: the row it deletes is one of that
    // row's, and it deletes none, making its row all the same, only where
    // that row has none it could delete.
    for (const Part& part : chosen) {
      if (!part.made || (!part.deleted && !part.deletable)) continue;
      uint32_t left = part.deletable;
      bool tied = false;
      for (size_t l : ties_[k]) {
        const Link& link = model_.links[l];
        if (link.member != part.entity) continue;
        const Part& owner_row = part_on(chosen, link.owner);
        if (role(k, owner_row) != Role::WorksOn || owner_row.deleted) continue;
        tied = true;
        if (part.deleted && !linked(s, l, part.instance, owner_row.instance)) return false;
        for (int i = 0; i < model_.entities[part.entity].instances; ++i)
          if (((left >> i) & 1) && !linked(s, l, i, owner_row.instance)) left &= ~(uint32_t{1} << i);
      }
      if (!part.deleted && (!tied || left != 0)) return false;
    }
    for (const Part& stay : chosen) {
      if (stay.instance >= 0 || stay.made) continue;
      for (size_t l : ties_[k])
        if (model_.links[l].owner == stay.entity && part_on(chosen, model_.links[l].member).made) return false;
    }
    return left_alone_fits(k, s, chosen, choices);
  }

  // The entities the run leaves alone, taken with those the ties join to
  // them that it leaves alone too, as the whole run would tie them. A row of
  // one of them is tied to the rows the run works on where rows of the
  // entities between it and those rows, one each, join it to each row the
  // run works on that the ties join to one of them. The run leaves them
  // alone only where no tied row can take its transitions; and where they
  // lie between rows of two or more entities the run works on, only where
  // made rows of the entities between join those rows. False where the run
  // cannot so happen.
  bool left_alone_fits(size_t k, const State& s, const std::vector<Part>& chosen,
                       const std::vector<std::vector<Part>>& choices) const {
    auto alone = [&](size_t e) {
      const Part& part = part_on(chosen, e);
      return part.instance < 0 && !part.made;
    };
    auto worked = [&](size_t e) { return role(k, part_on(chosen, e)) == Role::WorksOn; };
    auto has = [](const std::vector<size_t>& set, size_t e) { return std::find(set.begin(), set.end(), e) != set.end(); };
    std::vector<char> seen(model_.entities.size(), 0);
    for (size_t c = 0; c < chosen.size(); ++c) {
      const size_t first = chosen[c].entity;
      if (!alone(first) || seen[first]) continue;
      std::vector<size_t> group = {first};
      seen[first] = 1;
      for (size_t g = 0; g < group.size(); ++g)
        for (size_t l : ties_[k]) {
          const Link& link = model_.links[l];
          if (link.member != group[g] && link.owner != group[g]) continue;
          const size_t other = link.member == group[g] ? link.owner : link.member;
          if (alone(other) && !seen[other]) {
            seen[other] = 1;
            group.push_back(other);
          }
        }
      // The entities the run works on that a tie joins to the group, and the
      // group's entities so joined.
      std::vector<size_t> next, attached;
      for (size_t l : ties_[k]) {
        const Link& link = model_.links[l];
        for (auto [in, out] : {std::pair{link.member, link.owner}, std::pair{link.owner, link.member}})
          if (has(group, in) && worked(out)) {
            if (!has(next, out)) next.push_back(out);
            if (!has(attached, in)) attached.push_back(in);
          }
      }
      // The entities of the group between those of `keep`: the others go,
      // one by one, while the ties join one to at most one other left.
      auto between = [&](const std::vector<size_t>& keep) {
        std::vector<size_t> left = group;
        for (bool dropped = true; dropped;) {
          dropped = false;
          for (size_t at = 0; at < left.size() && !dropped; ++at) {
            if (has(keep, left[at])) continue;
            std::set<size_t> joined;
            for (size_t l : ties_[k]) {
              const Link& link = model_.links[l];
              if (link.member == left[at] && has(left, link.owner)) joined.insert(link.owner);
              if (link.owner == left[at] && has(left, link.member)) joined.insert(link.member);
            }
            if (joined.size() > 1) continue;
            left.erase(left.begin() + static_cast<long>(at));
            dropped = true;
          }
        }
        return left;
      };
      // Whether made rows of `within`, one each (`fixed` given its row), are
      // related to each other and to the rows the run works on as the ties
      // say.
      auto joined = [&](const std::vector<size_t>& within, size_t fixed, int fixed_row) {
        std::vector<int> rows(model_.entities.size(), -1);
        auto row = [&](size_t e) { return has(within, e) ? rows[e] : part_on(chosen, e).instance; };
        std::function<bool(size_t)> assign = [&](size_t depth) {
          if (depth == within.size()) {
            for (size_t l : ties_[k]) {
              const Link& link = model_.links[l];
              const bool member_in = has(within, link.member), owner_in = has(within, link.owner);
              if (!member_in && !owner_in) continue;
              if ((!member_in && !worked(link.member)) || (!owner_in && !worked(link.owner))) continue;
              if (!linked(s, l, row(link.member), row(link.owner))) return false;
            }
            return true;
          }
          const size_t e = within[depth];
          for (int i = 0; i < model_.entities[e].instances; ++i) {
            if ((e == fixed && i != fixed_row) || !made(s, e, i)) continue;
            rows[e] = i;
            if (assign(depth + 1)) return true;
          }
          return false;
        };
        return assign(0);
      };
      if (next.size() >= 2 && !joined(between(attached), SIZE_MAX, -1)) return false;
      for (size_t e : group) {
        std::vector<size_t> keep = attached;
        if (!has(keep, e)) keep.push_back(e);
        const std::vector<size_t> within = between(keep);
        const size_t at = static_cast<size_t>(
            std::find_if(chosen.begin(), chosen.end(), [&](const Part& part) { return part.entity == e; }) -
            chosen.begin());
        for (const Part& other : choices[at])
          if (other.instance >= 0 && joined(within, e, other.instance)) return false;
      }
    }
    return true;
  }

  // A member row the run makes belongs to the owner row the tie gives it.
  // Of a 1:1, an owner row the run works on is its partner where no other
  // row has that one as partner (it has none otherwise), and an owner row
  // the run makes is its partner.
  bool tied_after(size_t k, const State& next, const std::vector<Part>& chosen) const {
    for (size_t l : ties_[k]) {
      if (tie(k, chosen, l) != Tie::Made) continue;
      const Link& link = model_.links[l];
      const Part& member_row = part_on(chosen, link.member);
      const Part& owner_row = part_on(chosen, link.owner);
      const size_t slot = slot_of(link.member, l);
      int wanted = owner_row.instance;
      if (link.one_to_one && !owner_row.made)
        for (int j = 0; j < model_.entities[link.member].instances; ++j)
          if (j != member_row.instance && made(next, link.member, j) &&
              owner(next, link.member, j, slot) == owner_row.instance)
            wanted = kNoOwner;
      if (owner(next, link.member, member_row.instance, slot) != wanted) return false;
    }
    return true;
  }

  // --- exploration

  // A step: the state it leads to, and whose step it is, a use case's (by
  // its place in the model) or the clock's.
  struct Edge {
    uint32_t to;
    uint32_t on;          // whose step it is, and on which rows: see `rows_worked_on`
    bool partly = false;  // a run the model leaves open, which no run is held to take
  };

  // Whose step it is, a use case's or the clock's, and for a use case the
  // row of each entity it works on (its fair rows), or -1 where the step
  // leaves that entity alone, or makes a row of it beyond those held: the
  // step is then on every row of it. Interned: edges hold its number.
  static constexpr uint32_t kClock = UINT32_MAX;
  using Worked = std::pair<uint32_t, std::vector<int>>;

  uint32_t rows_worked_on(size_t k, const std::vector<Part>& chosen) {
    Worked worked{static_cast<uint32_t>(k), {}};
    for (size_t e : fair_[k]) worked.second.push_back(part_on(chosen, e).instance);
    return intern_worked(std::move(worked));
  }

  // Weak fairness is asked of each use case on each row of each entity of
  // its fair rows (one taker each, whatever rows of the other entities the
  // step is on), of a use case with none as a whole, and of the clock: a
  // step counts for every taker whose row it is on.
  uint32_t intern_worked(Worked worked) {
    auto [it, inserted] = worked_ids_.try_emplace(worked, static_cast<uint32_t>(takers_of_.size()));
    if (!inserted) return it->second;
    std::vector<uint32_t>& takers = takers_of_.emplace_back();
    if (worked.first == kClock) {
      takers.push_back(takers_ - 1);
      return it->second;
    }
    uint32_t taker = taker_base_[worked.first];
    const std::vector<size_t>& fair = fair_[worked.first];
    if (fair.empty()) takers.push_back(taker);
    for (size_t j = 0; j < fair.size(); ++j)
      for (int i = 0; i < model_.entities[fair[j]].instances; ++i, ++taker)
        if (worked.second[j] < 0 || worked.second[j] == i) takers.push_back(taker);
    return it->second;
  }

  // A run that deletes the row of an entity in a slot and makes a new one
  // there: from `from` to `to`, which may be the same state.
  struct Renewal {
    uint32_t from;
    uint32_t to;
    size_t entity;
    int instance;
  };

  // A row that no rule reads and no row refers to, on which no use case
  // can work any more, is as good as gone: what the model does and what
  // every rule asks are the same without it. Such rows are forgotten, so
  // that a use case that makes rows for ever, each worked on and left done,
  // needs no row beyond those held.
  void forget_spent(State& s) const {
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      if (!forgettable_[e]) continue;
      const Entity& entity = model_.entities[e];
      for (int i = 0; i < entity.instances; ++i) {
        if (!made(s, e, i)) continue;
        const std::vector<int> block(s.begin() + static_cast<long>(base(e, i)),
                                     s.begin() + static_cast<long>(base(e, i) + entity.width));
        bool spent = true;
        for (size_t k = 0; k < model_.usecases.size() && spent; ++k) {
          if (!works_on_[k][e]) continue;
          const std::vector<Way> ways = fire_transitions(model_.usecases[k], e, block);
          spent = std::none_of(ways.begin(), ways.end(), [](const Way& way) { return way.fired; });
        }
        if (spent) std::fill(s.begin() + static_cast<long>(base(e, i)),
                             s.begin() + static_cast<long>(base(e, i) + entity.width), 0);
      }
    }
  }

  // The entities whose spent rows are forgotten: made by use cases, read by
  // no rule, members only of N:1 relations (no row refers to theirs, and
  // none holds a partner others could take), and worked on only by use
  // cases that move them by transitions without deleting them, which work
  // on a row only where one of their transitions can move it.
  void find_forgettable() {
    std::vector<char> read(model_.entities.size(), 0);
    auto term = [&](const Term& t) {
      if (t.kind == Term::Kind::Column) read[t.entity] = 1;
    };
    auto atoms = [&](const std::vector<Atom>& list) {
      for (const Atom& atom : list) {
        term(atom.left);
        term(atom.right);
      }
    };
    for (const Rule& rule : model_.rules) {
      for (size_t e : rule.entities) read[e] = 1;
      for (size_t e : rule.along) read[e] = 1;
      if (rule.report.kind == PlainRuleKind::Quantifier) read[rule.target] = 1;
      atoms(rule.when);
      atoms(rule.then);
      for (const Formula* formula : {&rule.first, &rule.second})
        for (const Formula::Node& node : formula->nodes)
          if (node.kind == Formula::Kind::Atom) atoms({node.atom});
    }
    forgettable_.assign(model_.entities.size(), 0);
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      if (!model_.entities[e].created || read[e]) continue;
      const bool referred = std::any_of(model_.links.begin(), model_.links.end(), [&](const Link& link) {
        return link.owner == e || (link.member == e && (link.many || link.one_to_one));
      });
      bool worked_so = true;
      for (size_t k = 0; k < model_.usecases.size(); ++k)
        if (works_on_[k][e]) worked_so = worked_so && moves(model_.usecases[k], e) && !model_.usecases[k].deletes.count(e);
      forgettable_[e] = !referred && worked_so;
    }
  }

  // `step` says how the state was reached: asked only of a new state, since
  // most steps lead to one already seen and the words cost more than the
  // step itself.
  uint32_t intern(State state, uint32_t parent, const std::function<std::string()>& step) {
    forget_spent(state);
    auto [it, inserted] = ids_.try_emplace(std::move(state), static_cast<uint32_t>(states_.size()));
    if (!inserted) return it->second;
    if (states_.size() >= limits_.max_states) {
      complete_ = false;
      ids_.erase(it);
      return UINT32_MAX;
    }
    states_.push_back(&it->first);
    parents_.push_back({parent, step()});
    if (keep_edges_) edges_.emplace_back();
    queue_.push_back(it->second);
    return it->second;
  }

  std::string describe(const State& s) const {
    std::vector<std::string> instances;
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      const Entity& entity = model_.entities[e];
      for (int i = 0; i < entity.instances; ++i) {
        if (!made(s, e, i)) continue;
        std::vector<std::string> values;
        for (size_t c = 0; c < entity.columns.size(); ++c) {
          const Column& column = entity.columns[c];
          const int v = column_value(s, e, i, c);
          std::string text = v == kNull                 ? "null"
                             : column.type == Type::Enum ? column.variants[static_cast<size_t>(v)]
                             : column.type == Type::Bool ? (v ? "true" : "false")
                             : column.type == Type::Date ? fmt::format("day{}", v)
                             : column.type == Type::String ? fmt::format("s{}", v)
                                                           : std::to_string(v);
          values.push_back(fmt::format("{}={}", column.name, text));
        }
        for (size_t k = 0; k < entity.member_of.size(); ++k) {
          const Link& link = model_.links[entity.member_of[k]];
          const std::string& owner_name = model_.entities[link.owner].name;
          const int o = owner(s, e, i, k);
          if (link.many) {
            std::vector<std::string> owners;
            for (int j = 0; j < model_.entities[link.owner].instances; ++j)
              if ((o >> j) & 1) owners.push_back(fmt::format("{}#{}", owner_name, j + 1));
            values.push_back(fmt::format("related={{{}}}", fmt::join(owners, ", ")));
          } else {
            values.push_back(o == kNoOwner ? fmt::format("owner={} none", owner_name)
                                           : fmt::format("owner={}#{}", owner_name, o + 1));
          }
        }
        for (size_t l : entity.beyond_of)
          if (beyond(s, e, i, l))
            values.push_back(fmt::format("a {} beyond those held", model_.entities[model_.links[l].member].name));
        instances.push_back(fmt::format("{}#{}{{{}}}", entity.name, i + 1, fmt::join(values, ", ")));
      }
    }
    if (model_.uses_now) instances.push_back(fmt::format("now=day{}", s[0]));
    return fmt::format("{}", fmt::join(instances, " "));
  }

  std::string trace(uint32_t id, const std::string& last_step = "") const {
    std::vector<std::string> lines;
    if (!last_step.empty()) lines.push_back(last_step);
    for (uint32_t at = id; at != UINT32_MAX; at = parents_[at].first)
      lines.push_back(fmt::format("{}: {}", parents_[at].second, describe(*states_[at])));
    std::reverse(lines.begin(), lines.end());
    return fmt::format("{}", fmt::join(lines, "\n    "));
  }

  void violated(Rule& rule, std::string witness) {
    if (rule.report.verdict == PlainVerdict::Violated) return;
    rule.report.verdict = PlainVerdict::Violated;
    rule.report.witness = std::move(witness);
  }

  void check_state(uint32_t id) {
    const State& s = *states_[id];
    for (Rule& rule : model_.rules)
      if (rule.report.verdict != PlainVerdict::Violated && breaks(s, rule)) violated(rule, trace(id));
  }

  // The rows a run deletes take with them, in the same step, the rows that
  // belong to them through a cascade, and so on; a row that related to a
  // deleted row relates to none from then on (a row made later in its place
  // is another). A row the run makes relates to rows made after the run,
  // never to one not made yet or just deleted; one made beyond those held
  // needs such an owner as well, where the relation asks for one. False
  // where the run cannot so happen.
  bool settle_relations(State& next, const std::vector<Part>& chosen) const {
    auto made_here = [&](size_t e, int i) {
      return std::any_of(chosen.begin(), chosen.end(),
                         [&](const Part& part) { return part.made && part.entity == e && part.instance == i; });
    };
    std::vector<std::pair<size_t, int>> gone;
    for (const Part& part : chosen)
      if (part.deleted) gone.emplace_back(part.entity, part.instance);
    for (size_t k = 0; k < gone.size(); ++k) {
      const auto [e, i] = gone[k];
      for (size_t l = 0; l < model_.links.size(); ++l) {
        const Link& link = model_.links[l];
        if (!link.cascade || link.owner != e) continue;
        for (int j = 0; j < model_.entities[link.member].instances; ++j)
          if (made(next, link.member, j) && !made_here(link.member, j) &&
              owner(next, link.member, j, slot_of(link.member, l)) == i) {
            const Entity& member = model_.entities[link.member];
            std::fill_n(next.begin() + static_cast<long>(base(link.member, j)), member.width, 0);
            gone.emplace_back(link.member, j);
          }
      }
    }
    for (size_t l = 0; l < model_.links.size(); ++l) {
      const Link& link = model_.links[l];
      const size_t slot = slot_of(link.member, l);
      for (int j = 0; j < model_.entities[link.member].instances; ++j) {
        if (!made(next, link.member, j)) continue;
        int& held = next[base(link.member, j) + 1 + model_.entities[link.member].columns.size() + slot];
        if (made_here(link.member, j)) {
          for (int o = 0; o < model_.entities[link.owner].instances; ++o) {
            const bool taken = link.many ? ((held >> o) & 1) != 0 : held == o;
            if (taken && !made(next, link.owner, o)) return false;
          }
          continue;
        }
        for (const auto& [e, i] : gone) {
          if (e != link.owner) continue;
          if (link.many) held &= ~(1 << i);
          else if (held == i) held = kNoOwner;
        }
      }
    }
    for (const Part& part : chosen) {
      if (!part.made || part.instance >= 0) continue;
      for (size_t l : model_.entities[part.entity].member_of) {
        const Link& link = model_.links[l];
        if (link.many || link.optional || link.one_to_one) continue;
        bool found = false;
        for (int o = 0; o < model_.entities[link.owner].instances && !found; ++o) found = made(next, link.owner, o);
        if (!found) return false;
      }
    }
    return true;
  }

  // A row the run makes beyond those held belongs, where a rule reads it
  // from the row it belongs to (see `beyond_flags`), to the row of the
  // owner side the run works on and keeps, where one relation ties the two
  // (see `tie`); else to any made row of that side, or to none where the
  // relation is optional (of a 1:1, also where no row of it is made). That
  // row's flag is set. Every way the run may so happen.
  std::vector<State> beyond_owners(size_t k, State next, const std::vector<Part>& chosen) const {
    std::vector<State> ways = {std::move(next)};
    for (const Part& part : chosen) {
      if (!part.made || part.instance >= 0) continue;
      for (size_t l : model_.entities[part.entity].member_of) {
        const Link& link = model_.links[l];
        const std::vector<size_t>& flags = model_.entities[link.owner].beyond_of;
        if (std::find(flags.begin(), flags.end(), l) == flags.end()) continue;
        std::vector<int> owners;
        const bool tied = std::find(ties_[k].begin(), ties_[k].end(), l) != ties_[k].end() &&
                          role(k, part_on(chosen, link.owner)) == Role::WorksOn && !part_on(chosen, link.owner).deleted;
        if (tied) {
          owners.push_back(part_on(chosen, link.owner).instance);
        } else {
          for (int o = 0; o < model_.entities[link.owner].instances; ++o)
            if (made(ways.front(), link.owner, o)) owners.push_back(o);
          if (link.optional || (link.one_to_one && owners.empty())) owners.push_back(kNoOwner);
        }
        std::vector<State> wider;
        for (const State& way : ways)
          for (int o : owners) {
            wider.push_back(way);
            if (o != kNoOwner) wider.back()[base(link.owner, o) + beyond_at(link.owner, l)] = 1;
          }
        ways = std::move(wider);
      }
    }
    return ways;
  }

  // A row of the other side of a 1:1 that the run makes may be taken as
  // partner by a made member row that has none, or by none. Every way the
  // run's new rows may be taken.
  std::vector<State> partners_taken(State next, const std::vector<Part>& chosen) const {
    std::vector<State> ways = {std::move(next)};
    for (const Part& part : chosen) {
      if (!part.made || part.instance < 0) continue;
      for (size_t l = 0; l < model_.links.size(); ++l) {
        const Link& link = model_.links[l];
        if (!link.one_to_one || link.owner != part.entity) continue;
        const size_t slot = slot_of(link.member, l);
        std::vector<State> wider;
        for (const State& way : ways) {
          wider.push_back(way);
          for (int j = 0; j < model_.entities[link.member].instances; ++j)
            if (made(way, link.member, j) && owner(way, link.member, j, slot) == kNoOwner) {
              wider.push_back(way);
              wider.back()[base(link.member, j) + 1 + model_.entities[link.member].columns.size() + slot] =
                  part.instance;
            }
        }
        ways = std::move(wider);
      }
    }
    return ways;
  }

  // Of a 1:1 of two entities that is not optional, the rows of both sides
  // the run makes are partners, and a row it makes alone takes a made row
  // of the other side that has no partner, none only where there is none,
  // unless the tie gives it one (see `tied_after`). (A row made beyond
  // those held is no row here.)
  bool partners_paired(size_t k, const State& s, const std::vector<Part>& chosen) const {
    auto made_here = [&](size_t e) {
      for (const Part& part : chosen)
        if (part.made && part.entity == e && part.instance >= 0) return part.instance;
      return -1;
    };
    for (size_t l = 0; l < model_.links.size(); ++l) {
      const Link& link = model_.links[l];
      if (!link.one_to_one || link.optional || link.member == link.owner) continue;
      const size_t slot = slot_of(link.member, l);
      std::set<int> taken;
      bool member_free = false, owner_free = false;
      for (int j = 0; j < model_.entities[link.member].instances; ++j) {
        if (!made(s, link.member, j)) continue;
        const int partner = owner(s, link.member, j, slot);
        if (partner == kNoOwner) member_free = true;
        else taken.insert(partner);
      }
      for (int o = 0; o < model_.entities[link.owner].instances; ++o)
        owner_free = owner_free || (made(s, link.owner, o) && !taken.count(o));
      const int member = made_here(link.member), partner = made_here(link.owner);
      if (member >= 0 && partner >= 0) {
        if (owner(s, link.member, member, slot) != partner) return false;
      } else if (member >= 0) {
        const bool tied = std::find(ties_[k].begin(), ties_[k].end(), l) != ties_[k].end() &&
                          tie(k, chosen, l) == Tie::Made;
        if (!tied && owner(s, link.member, member, slot) == kNoOwner && owner_free) return false;
      } else if (partner >= 0) {
        if (!taken.count(partner) && member_free) return false;
      }
    }
    return true;
  }

  // An after(...) assertion, right after a run of its use case, asks each
  // atom of the row the run was on, where it is still there: a row the run
  // deleted asks nothing, and neither does an entity it was on no row of.
  // A row whose entity the use case only names in sets(...) that take no
  // effect (it neither makes, updates, writes, deletes nor moves it) is no
  // row the run is on, unless the run changed it all the same.
  // A column of another entity on the right is read of the row the run was
  // on, or, where it was on none of that entity, of every row made.
  void check_after(uint32_t from, const UseCase& u, const State& before, const State& next,
                   const std::vector<Part>& chosen) {
    for (Rule& rule : model_.rules) {
      if (rule.report.kind != PlainRuleKind::After || rule.usecase != u.name) continue;
      if (rule.report.verdict == PlainVerdict::Violated) continue;
      Binding b(model_.entities.size(), -1);
      for (const Part& part : chosen) {
        if (part.instance < 0 || !made(next, part.entity, part.instance)) continue;
        const auto row = static_cast<long>(base(part.entity, part.instance));
        const bool changed = !std::equal(part.block.begin(), part.block.end(), before.begin() + row);
        if (sets_take_effect(u, part.entity) || part.fired || part.acted || changed)
          b[part.entity] = part.instance;
      }
      std::vector<Atom> asked;
      std::vector<size_t> unbound;
      for (const Atom& atom : rule.when) {
        if (b[atom.left.entity] < 0) continue;
        asked.push_back(atom);
        const size_t right = atom.right.entity;
        if (atom.right.kind == Term::Kind::Column && b[right] < 0 &&
            std::find(unbound.begin(), unbound.end(), right) == unbound.end())
          unbound.push_back(right);
      }
      if (asked.empty()) continue;
      const bool broken = any_binding(next, unbound, [&](const Binding& rows) {
        Binding all = b;
        for (size_t e : unbound) all[e] = rows[e];
        return !all_hold(next, all, asked);
      });
      if (broken) violated(rule, trace(from, fmt::format("{} then: {}", u.name, describe(next))));
    }
  }

  void initial_states() {
    std::vector<State> states = {State(state_size_, 0)};
    for (State& s : states) s[0] = model_.uses_now ? kFirstNow : 0;
    for (size_t e = 0; e < model_.entities.size(); ++e) {
      if (model_.entities[e].created) continue;
      const std::vector<std::vector<int>>& blocks = fresh_[e];
      for (int i = 0; i < model_.entities[e].instances; ++i) {
        std::vector<State> wider;
        for (const State& s : states)
          for (const std::vector<int>& block : blocks) {
            wider.push_back(s);
            const std::vector<int> start = made_on(block, s[0]);
            std::copy(start.begin(), start.end(), wider.back().begin() + static_cast<long>(base(e, i)));
          }
        states = std::move(wider);
        if (states.size() > limits_.max_states) {
          complete_ = false;
          states.resize(limits_.max_states);
        }
      }
    }
    for (State& s : states) {
      if (!partners_distinct(s)) continue;
      const uint32_t id = intern(std::move(s), UINT32_MAX, [] { return std::string("start"); });
      if (id != UINT32_MAX) initial_.push_back(id);
    }
  }

  void successors(uint32_t id) {
    const State s = *states_[id];
    // `renews`: the run deletes a row and makes another in its slot.
    // `on`: whose step it is, and on which rows (see `rows_worked_on`).
    auto add = [&](State next, const std::function<std::string()>& step, uint32_t on, bool partly = false,
                   bool renews = false) {
      const uint32_t to = intern(std::move(next), id, step);
      if (!keep_edges_ || to == UINT32_MAX) return to;
      // A step that changes nothing is no step: see below. A new row in
      // the slot of the one deleted is a change, also where the new row
      // looks as the old one did.
      if (to != id || renews) edges_[id].push_back({to, on, partly});
      return to;
    };
    if (model_.uses_now && s[0] < kLastDay) {
      State next = s;
      ++next[0];
      add(std::move(next), [] { return std::string("time passes"); }, clock_);
    }
    for (size_t k = 0; k < model_.usecases.size(); ++k) {
      const UseCase& u = model_.usecases[k];
      // One instance of each entity the use case touches, together, those
      // the ties relate related (see `tie`). It runs where one of its
      // transitions fires, or it makes or deletes an
      // instance; a use case without transitions runs anywhere. Where one
      // of its transitions cannot fire while another can (see `parts`), it
      // runs all the same: the model leaves that open, and this is the
      // reading that allows more runs. No run is held to take such a step
      // (see `avoiding`), so that a property over runs holds in either
      // reading.
      std::vector<std::vector<Part>> choices;
      for (size_t e = 0; e < model_.entities.size(); ++e)
        if (touched_[k][e]) choices.push_back(parts(u, e, s));
      // It touches nothing: it runs and changes nothing, and its
      // after(...) assertions ask nothing.
      if (choices.empty()) continue;
      const bool moving = moving_[k];
      char& ran = ran_[k];
      std::vector<Part> chosen;
      std::function<void(size_t)> combine = [&](size_t depth) {
        if (depth == choices.size()) {
          if (moving && std::none_of(chosen.begin(), chosen.end(),
                                     [](const Part& part) { return part.fired || part.acted; }))
            return;
          if (!tied_before(k, s, chosen, choices)) return;
          State next = s;
          bool partly = false;
          for (const Part& part : chosen) {
            partly = partly || part.partly;
            if (part.instance < 0) continue;
            std::copy(part.block.begin(), part.block.end(), next.begin() + static_cast<long>(base(part.entity, part.instance)));
          }
          const auto step = [&] {
            std::vector<std::string> where;
            for (const Part& part : chosen) {
              if (part.made && part.instance < 0)
                where.push_back(fmt::format("a {} beyond those held", model_.entities[part.entity].name));
              if (part.instance >= 0)
                where.push_back(fmt::format("{}#{}", model_.entities[part.entity].name, part.instance + 1));
            }
            return fmt::format("{} on {}", u.name, fmt::join(where, ", "));
          };
          if (!settle_relations(next, chosen)) return;
          const uint32_t on = keep_edges_ ? rows_worked_on(k, chosen) : 0;
          std::vector<State> ways;
          for (State& owned : beyond_owners(k, std::move(next), chosen))
            for (State& taken : partners_taken(std::move(owned), chosen)) ways.push_back(std::move(taken));
          for (State& taken : ways) {
            if (!partners_distinct(taken) || !partners_paired(k, taken, chosen) || !tied_after(k, taken, chosen))
              continue;
            check_after(id, u, s, taken, chosen);
            ran = 1;
            const bool renews = std::any_of(chosen.begin(), chosen.end(),
                                            [](const Part& part) { return part.made && part.deleted; });
            const uint32_t to =
                add(std::move(taken), step, on, partly, renews);
            // A row deleted and made anew in its slot is another row, also
            // where the new one looks as the old one did.
            if (keep_edges_ && to != UINT32_MAX)
              for (const Part& part : chosen)
                if (part.made && part.deleted) renewals_.push_back({id, to, part.entity, part.instance});
          }
          return;
        }
        for (const Part& part : choices[depth]) {
          chosen.push_back(part);
          combine(depth + 1);
          chosen.pop_back();
        }
      };
      combine(0);
    }
  }

  void explore() {
    for (const Rule& rule : model_.rules)
      keep_edges_ = keep_edges_ || rule.report.kind == PlainRuleKind::Eventually ||
                    rule.report.kind == PlainRuleKind::LeadsTo;
    clock_ = intern_worked({kClock, {}});
    initial_states();
    while (!queue_.empty()) {
      const uint32_t id = queue_.front();
      queue_.pop_front();
      check_state(id);
      successors(id);
    }
  }

  // --- eventually and leads_to, under weak fairness of each use case on
  // each row it works on (of each entity of its fair rows; a use case that
  // only makes rows, as a whole): a use case whose step on that row, with
  // any rows of the other entities, stays possible from some moment on is
  // taken on it again and again, by any of its steps, whatever it does to
  // other rows; a step that leaves one of those entities alone is on every
  // row of it. So a bike whose repair is possible with one mechanic or
  // another in turn is repaired, though each mechanic is free for it only
  // now and then.
  // The clock, while it can move, moves, so that a date passes where the
  // model lets time go on. A run may stop only where no use case has a
  // step it is held to take. A run the model leaves open (a use case
  // running where one of its transitions cannot fire, or making its row
  // where it can delete none) is no step any run is held to take, since in
  // the other reading it is none; taking it still counts as the use case
  // taken on each row it is on.
  //
  // A property is about each instance (each tuple of instances, one per
  // entity it names, where each two of them that one relation joins are
  // related) from the moment it exists (and its rows are related): before
  // that there is nothing to hold or fail, and an instance deleted (or a
  // tuple whose rows stop being related) before the property came true of
  // it never makes it true. `eventually(P)` breaks when, from
  // that moment, a fair run can go on for ever, or stop, without P ever
  // holding of the instance; `leads_to(P, Q)` when, from a reachable state
  // where P holds of it and Q does not, a fair run can do so without Q.
  //
  // A step is one that changes the state: a use case that runs and changes
  // nothing (it sets what is already set, a self-loop of the lifecycle) is
  // no step, and is not possible for fairness either. A run that makes new
  // instances for ever is past the explorer's instances, as it is past
  // `verify`'s: the verdict is for that many instances.
  //
  // A run that stays for ever among some states visits a set of them again
  // and again, inside one strongly connected component of those states. It
  // is fair there iff each use case on each row it works on (and the
  // clock) that has a step it is held to take in every state of the set is
  // taken on a step inside it. A component that holds a fair set is itself
  // fair (a larger set takes more steps and has fewer takers possible
  // throughout), so one pass over the components decides.

  // The states from which a fair run can avoid `goal` for ever; a state
  // that is `lost` (the instance was deleted, or its rows are no longer
  // related) counts as avoiding it.
  std::vector<char> avoiding(const std::function<bool(uint32_t)>& goal,
                             const std::function<bool(uint32_t)>& lost) const {
    const size_t n = states_.size();
    std::vector<char> inside(n);
    for (uint32_t v = 0; v < n; ++v) inside[v] = !goal(v);
    // Per taker (a use case on a row of one of its fair rows' entities, a
    // use case with none, the clock): taken inside the component, and in how many of its
    // states it has a step it is held to take.
    std::vector<char> taken(takers_, 0);
    std::vector<uint32_t> held_in(takers_, 0), counted_at(takers_, UINT32_MAX);
    std::vector<uint32_t> component_of(n, UINT32_MAX);
    uint32_t components = 0;
    // Tarjan's strongly connected components within `inside`, without recursion.
    std::vector<int> index(n, -1), low(n, 0);
    std::vector<char> on_stack(n, 0), stays(n, 0);
    std::vector<uint32_t> stack;
    int counter = 0;
    for (uint32_t root = 0; root < n; ++root) {
      if (!inside[root] || index[root] >= 0) continue;
      std::vector<std::pair<uint32_t, size_t>> work = {{root, 0}};
      index[root] = low[root] = counter++;
      stack.push_back(root);
      on_stack[root] = 1;
      while (!work.empty()) {
        auto& [v, next] = work.back();
        if (next < edges_[v].size()) {
          const uint32_t w = edges_[v][next++].to;
          if (!inside[w]) continue;
          if (index[w] < 0) {
            index[w] = low[w] = counter++;
            stack.push_back(w);
            on_stack[w] = 1;
            work.push_back({w, 0});
          } else if (on_stack[w]) {
            low[v] = std::min(low[v], index[w]);
          }
          continue;
        }
        const uint32_t done = v;
        work.pop_back();
        if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
        if (low[done] != index[done]) continue;
        std::vector<uint32_t> component;
        uint32_t w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          component.push_back(w);
          component_of[w] = components;
        } while (w != done);
        // A cycle, or a step that renews a row and leaves every column as
        // it was, which a run may take for ever: fair where every use case
        // possible throughout is taken inside.
        bool loops = false;
        std::vector<uint32_t> seen;
        for (uint32_t c : component)
          for (const Edge& e : edges_[c])
            for (uint32_t t : takers_of_[e.on]) {
              if (component_of[e.to] == components) {
                loops = true;
                taken[t] = 1;
              }
              if (e.partly || counted_at[t] == c) continue;
              if (counted_at[t] == UINT32_MAX) seen.push_back(t);
              counted_at[t] = c;
              ++held_in[t];
            }
        bool fair = loops;
        for (uint32_t t : seen) fair = fair && (held_in[t] < component.size() || taken[t]);
        if (fair)
          for (uint32_t c : component) stays[c] = 1;
        for (uint32_t c : component)
          for (const Edge& e : edges_[c])
            for (uint32_t t : takers_of_[e.on]) taken[t] = 0;
        for (uint32_t t : seen) {
          held_in[t] = 0;
          counted_at[t] = UINT32_MAX;
        }
        ++components;
      }
    }
    for (uint32_t v = 0; v < n; ++v) {
      if (!inside[v]) continue;
      // No use case has a step here that it is held to take, nor can time
      // pass, and the run may stop here; or the instance is gone.
      const bool held = std::any_of(edges_[v].begin(), edges_[v].end(), [](const Edge& e) { return !e.partly; });
      if (!held || lost(v)) stays[v] = 1;
    }
    // Backwards: what can reach such a state without meeting the goal.
    std::vector<std::vector<uint32_t>> into(n);
    for (uint32_t v = 0; v < n; ++v)
      for (const Edge& e : edges_[v])
        if (inside[v] && inside[e.to]) into[e.to].push_back(v);
    std::vector<uint32_t> todo;
    for (uint32_t v = 0; v < n; ++v)
      if (stays[v]) todo.push_back(v);
    while (!todo.empty()) {
      const uint32_t v = todo.back();
      todo.pop_back();
      for (uint32_t u : into[v])
        if (!stays[u]) {
          stays[u] = 1;
          todo.push_back(u);
        }
    }
    return stays;
  }

  // Every tuple of instances of `entities`, made or not; stops when `visit`
  // returns true.
  bool every_binding(const std::vector<size_t>& entities, const std::function<bool(const Binding&)>& visit) const {
    Binding b(model_.entities.size(), -1);
    std::function<bool(size_t)> bind = [&](size_t k) {
      if (k == entities.size()) return visit(b);
      const size_t e = entities[k];
      for (int i = 0; i < model_.entities[e].instances; ++i) {
        b[e] = i;
        if (bind(k + 1)) return true;
      }
      b[e] = -1;
      return false;
    };
    return bind(0);
  }

  void judge_liveness() {
    for (Rule& rule : model_.rules) {
      const PlainRuleKind kind = rule.report.kind;
      if ((kind != PlainRuleKind::Eventually && kind != PlainRuleKind::LeadsTo) || !rule.readable) continue;
      if (!complete_) continue;  // Unknown, said by run()
      const size_t n = states_.size();
      const std::vector<size_t> relations = joining_links(rule);
      every_binding(rule.entities, [&](const Binding& b) {
        std::vector<char> exists(n);
        for (uint32_t v = 0; v < n; ++v) {
          const State& state = *states_[v];
          exists[v] = std::all_of(rule.entities.begin(), rule.entities.end(),
                                  [&](size_t e) { return made(state, e, b[e]); }) &&
                      rows_related(state, b, relations);
        }
        // Where a run can delete one of the instances and make another in
        // its slot, the instance can be lost there; the new one is asked
        // from the state that run leads to.
        std::vector<char> renewable(n, 0), renewed(n, 0);
        for (const Renewal& r : renewals_)
          if (std::find(rule.entities.begin(), rule.entities.end(), r.entity) != rule.entities.end() &&
              b[r.entity] == r.instance) {
            renewable[r.from] = 1;
            renewed[r.to] = 1;
          }
        const Formula& goal = kind == PlainRuleKind::Eventually ? rule.first : rule.second;
        auto holds_there = [&](uint32_t v, const Formula& f) { return exists[v] && formula_holds(*states_[v], b, f); };
        const std::vector<char> stays = avoiding([&](uint32_t v) { return holds_there(v, goal); },
                                                 [&](uint32_t v) { return !exists[v] || renewable[v]; });
        // Where the property starts to be asked of the instances: eventually
        // from the moment they all exist and are related, leads_to wherever
        // the first holds of them.
        std::vector<char> asked(n, 0);
        if (kind == PlainRuleKind::Eventually) {
          for (uint32_t v : initial_) asked[v] = exists[v];
          for (uint32_t v = 0; v < n; ++v) {
            asked[v] = asked[v] || (renewed[v] && exists[v]);
            if (!exists[v])
              for (const Edge& e : edges_[v]) asked[e.to] = asked[e.to] || exists[e.to];
          }
        } else {
          for (uint32_t v = 0; v < n; ++v) asked[v] = holds_there(v, rule.first);
        }
        for (uint32_t v = 0; v < n; ++v)
          if (asked[v] && stays[v]) {
            violated(rule, trace(v) + (kind == PlainRuleKind::Eventually
                                           ? "\n    and from there a run can go on without it ever holding"
                                           : "\n    and from there a run can go on without the second ever holding"));
            return true;
          }
        return false;
      });
    }
  }

  Model& model_;
  const PlainLimits& limits_;
  std::set<size_t> two_rows_;
  size_t state_size_ = 0;
  std::unordered_map<State, uint32_t, StateHash> ids_;
  std::vector<const State*> states_;                            // by id, into ids_
  std::vector<std::pair<uint32_t, std::string>> parents_;       // by id: where it was reached from, and how
  std::vector<std::vector<Edge>> edges_;                        // by id, only for liveness
  std::vector<Renewal> renewals_;                               // only for liveness
  std::vector<uint32_t> initial_;
  std::deque<uint32_t> queue_;
  std::vector<std::vector<char>> touched_;                // by use case and entity
  std::vector<char> moving_;                              // by use case: its events have transitions
  std::vector<std::vector<char>> works_on_;               // by use case and entity: see `works_on`
  std::vector<char> forgettable_;                         // by entity: see `find_forgettable`
  std::vector<std::vector<size_t>> fair_;                 // by use case: the entities it works on rows of
  std::vector<std::vector<size_t>> ties_;                 // by use case: the links that may tie its rows
  std::vector<uint32_t> taker_base_;                      // by use case: its first taker
  uint32_t takers_ = 0;                                   // every use case's rows, and the clock
  std::map<Worked, uint32_t> worked_ids_;                 // see `rows_worked_on`
  std::vector<std::vector<uint32_t>> takers_of_;          // by worked id: the takers its steps count for
  uint32_t clock_ = 0;                                    // the clock's worked id
  std::vector<char> ran_;                                 // by use case: it took a step in some state
  std::vector<std::vector<std::vector<int>>> fresh_;      // by entity: every way a new instance may look
  // By use case, entity and day: the ways a row the use case makes there may look.
  mutable std::map<std::tuple<const UseCase*, size_t, int>, std::vector<Way>> new_rows_;
  bool keep_edges_ = false;
  bool complete_ = true;
};

}  // namespace

std::string_view plain_verdict_text(PlainVerdict verdict) {
  switch (verdict) {
    case PlainVerdict::Holds: return "holds";
    case PlainVerdict::Violated: return "violated";
    case PlainVerdict::Unknown: return "unknown";
  }
  return "?";
}

PlainVerdict PlainExploration::overall() const {
  bool unknown = !unsupported.empty();
  for (const PlainRule& rule : rules) {
    if (rule.verdict == PlainVerdict::Violated) return PlainVerdict::Violated;
    unknown = unknown || rule.verdict == PlainVerdict::Unknown;
  }
  return unknown ? PlainVerdict::Unknown : PlainVerdict::Holds;
}

PlainExploration explore_plain_meaning(std::string_view source, const PlainLimits& limits) {
  ParsedFile parsed = parse(source);
  Model model;
  if (parsed.has_errors()) {
    PlainExploration result;
    result.unsupported = "a text that does not parse";
    return result;
  }
  Reader(model, parsed.source).read(parsed.declarations);
  make_domains(model);
  // Each rule or property over several entities is read with two instances
  // of the entities it relates and one of any other, every other rule with
  // one of each: the rules that relate
  // the same entities are judged in one exploration. A use case never runs
  // where it ran in none of them.
  std::vector<std::pair<std::set<size_t>, std::vector<size_t>>> forms;
  for (size_t r = 0; r < model.rules.size(); ++r) {
    const Rule& rule = model.rules[r];
    std::set<size_t> related;
    switch (rule.report.kind) {
      case PlainRuleKind::CrossForbidden:
      case PlainRuleKind::CrossInvariant:
      case PlainRuleKind::Quantifier:
        related.insert(rule.entities.begin(), rule.entities.end());
        related.insert(rule.along.begin(), rule.along.end());
        if (rule.report.kind == PlainRuleKind::Quantifier) related.insert(rule.target);
        break;
      case PlainRuleKind::Always:
      case PlainRuleKind::Eventually:
      case PlainRuleKind::LeadsTo:
        if (rule.entities.size() > 1) related.insert(rule.entities.begin(), rule.entities.end());
        break;
      case PlainRuleKind::Forbidden:
      case PlainRuleKind::Required:
      case PlainRuleKind::Invariant:
      case PlainRuleKind::Exclusive:
      case PlainRuleKind::After:
        break;
    }
    auto form = std::find_if(forms.begin(), forms.end(), [&](const auto& f) { return f.first == related; });
    if (form == forms.end()) form = forms.insert(forms.end(), {related, {}});
    form->second.push_back(r);
  }
  if (forms.empty()) forms.push_back({{}, {}});
  PlainExploration result;
  result.rules.resize(model.rules.size());
  bool first = true;
  for (const auto& [related, judged] : forms) {
    Model form = model;
    form.rules.clear();
    for (size_t r : judged) form.rules.push_back(model.rules[r]);
    PlainExploration part = Explorer(form, limits, related).run();
    for (size_t k = 0; k < judged.size(); ++k) result.rules[judged[k]] = std::move(part.rules[k]);
    if (!part.unsupported.empty()) result.unsupported = part.unsupported;
    result.states += part.states;
    result.complete = result.complete && part.complete;
    if (first) {
      result.never_ran = part.never_ran;
    } else {
      std::erase_if(result.never_ran, [&](const std::string& name) {
        return std::find(part.never_ran.begin(), part.never_ran.end(), name) == part.never_ran.end();
      });
    }
    first = false;
  }
  return result;
}

}  // namespace trovlet::testing
