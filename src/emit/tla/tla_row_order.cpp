#include "emit/tla/tla_row_order.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "emit/tla/tla_text.h"

namespace trovlet {

namespace {

using tla_text::is_ident_char;
using tla_text::is_ident_start;

enum class RowTokenKind : uint8_t { Name, Number, String, Operator };

struct RowToken {
  RowTokenKind kind;
  std::string_view text;
  bool line_start = false;  // the first thing on its line, in its first column
};

// The operators of more than one character, the longest first where one
// begins another.
constexpr std::array<std::string_view, 19> kLongOperators = {"<=>", "|->", "==", "=>", "=<", "<=", ">=", "/=",
                                                             "/\\", "\\/", "..", "->", "<<", ">>", ":>", "@@",
                                                             "::", "~>", "-+->"};

// The module's tokens, without comments.
std::vector<RowToken> tokens_of(std::string_view text) {
  std::vector<RowToken> tokens;
  bool line_start = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      line_start = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      line_start = false;
      ++i;
      continue;
    }
    if (text.substr(i).starts_with("\\*")) {
      i = std::min(text.find('\n', i), text.size());
      continue;
    }
    if (text.substr(i).starts_with("(*")) {
      const size_t end = text.find("*)", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
      line_start = false;
      continue;
    }
    RowToken token{RowTokenKind::Operator, {}, line_start};
    line_start = false;
    size_t end = i + 1;
    if (c == '"') {
      token.kind = RowTokenKind::String;
      end = std::min(tla_text::string_end(text, i) + 1, text.size());
    } else if (c >= '0' && c <= '9') {
      token.kind = RowTokenKind::Number;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    } else if (is_ident_start(c)) {
      token.kind = RowTokenKind::Name;
      while (end < text.size() && is_ident_char(text[end])) ++end;
    } else if (c == '\\' && i + 1 < text.size() && is_ident_start(text[i + 1])) {
      // \E, \in, \cup, ...
      end = i + 2;
      while (end < text.size() && is_ident_char(text[end])) ++end;
    } else {
      for (std::string_view op : kLongOperators)
        if (text.substr(i).starts_with(op)) {
          end = i + op.size();
          break;
        }
    }
    token.text = text.substr(i, end - i);
    tokens.push_back(token);
    i = end;
  }
  return tokens;
}

// Operators that order numbers or compute with them: no row stands beside one.
bool orders_or_computes(std::string_view op) {
  static constexpr std::array<std::string_view, 14> kOperators = {
      "<", ">", "<=", ">=", "=<", "\\leq", "\\geq", "+", "-", "*", "..", "\\div", "%", "^"};
  return std::find(kOperators.begin(), kOperators.end(), op) != kOperators.end();
}

bool compares(std::string_view op) { return op == "=" || op == "#" || op == "/="; }

// What the module holds of rows: the id sets, the variables over the rows
// of one (a function of the multi-instance form), and the relations whose
// values are rows of one.
struct RowShapes {
  std::set<std::string, std::less<>> id_sets;
  std::map<std::string, std::string, std::less<>> over;   // variable -> the id set it is a function over
  std::map<std::string, std::string, std::less<>> rows;   // relation variable -> the id set of its values
};

RowShapes row_shapes(const TlaModel& model) {
  RowShapes shapes;
  for (const TlaEntity& entity : model.entities) {
    shapes.id_sets.insert(entity.id_set);
    if (model.multi_instance)
      for (const TlaVariable& variable : entity.variables) shapes.over.emplace(variable.name, entity.id_set);
  }
  for (const TlaLink& link : model.links) {
    if (link.kind == TlaLinkKind::Belongs) continue;
    shapes.over.emplace(link.variable, link.member_ids);
    if (link.kind != TlaLinkKind::Related) shapes.rows.emplace(link.variable, link.owner_ids);
  }
  for (const TlaBeyondFlag& flag : model.beyond_flags) shapes.over.emplace(flag.variable, flag.owner_ids);
  return shapes;
}

// A row term: a variable bound over an id set, within the definition that
// binds it, or a relation applied to a row (`Job_owner[j]`); either is a
// row of the id set it names.
struct Item {
  const RowToken* token = nullptr;  // none for a row term
  std::string_view id_set = {};  // a row term's
};

class RowReader {
 public:
  RowReader(const std::vector<RowToken>& tokens, const RowShapes& shapes) : tokens_(tokens), shapes_(shapes) {
    bound_at_.resize(tokens.size());
    std::map<std::string, std::string, std::less<>> bound;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].line_start && tokens[i].kind == RowTokenKind::Name) bound.clear();  // a definition of its own
      bind_at(i, bound);
      if (tokens[i].kind != RowTokenKind::Name) continue;
      if (auto found = bound.find(tokens[i].text); found != bound.end()) bound_at_[i] = found->second;
    }
  }

  // The id set of the bound variable at `i`, if it is one.
  const std::optional<std::string>& bound_at(size_t i) const { return bound_at_[i]; }

  // The tokens with each row term folded into one item.
  std::vector<Item> items() const {
    std::vector<Item> items;
    for (size_t i = 0; i < tokens_.size();) {
      if (bound_at_[i]) {
        items.push_back({nullptr, *bound_at_[i]});
        ++i;
        continue;
      }
      if (const std::optional<std::pair<std::string_view, size_t>> term = applied_relation(i)) {
        items.push_back({nullptr, term->first});
        i = term->second;
        continue;
      }
      items.push_back({&tokens_[i]});
      ++i;
    }
    return items;
  }

 private:
  bool is(size_t i, std::string_view text) const { return i < tokens_.size() && tokens_[i].text == text; }

  // `\E a, b \in S, c \in T:`, `\A ...`, `[a \in S |-> ...]`, `{a \in S: ...}`:
  // each name bound over an id set, from `i` where such a binding starts.
  void bind_at(size_t i, std::map<std::string, std::string, std::less<>>& bound) const {
    if (!(is(i, "\\E") || is(i, "\\A") || is(i, "CHOOSE") || is(i, "[") || is(i, "{"))) return;
    std::vector<std::string_view> names;
    for (size_t j = i + 1; j < tokens_.size(); ++j) {
      const RowToken& token = tokens_[j];
      if (token.kind != RowTokenKind::Name || !(is(j + 1, ",") || is(j + 1, "\\in"))) return;
      names.push_back(token.text);
      ++j;
      if (!is(j, "\\in")) continue;
      if (j + 1 >= tokens_.size()) return;
      const RowToken& set = tokens_[j + 1];
      if (set.kind == RowTokenKind::Name && shapes_.id_sets.count(set.text))
        for (std::string_view name : names) bound[std::string(name)] = std::string(set.text);
      names.clear();
      j += 1;
      if (!is(j + 1, ",")) return;
      ++j;
    }
  }

  // A relation applied to a row, from `i`: its id set and the index after it.
  std::optional<std::pair<std::string_view, size_t>> applied_relation(size_t i) const {
    if (tokens_[i].kind != RowTokenKind::Name) return std::nullopt;
    auto relation = shapes_.rows.find(tokens_[i].text);
    if (relation == shapes_.rows.end()) return std::nullopt;
    size_t open = i + 1;
    if (is(open, "'")) ++open;
    if (!is(open, "[")) return std::nullopt;
    int depth = 0;
    for (size_t j = open; j < tokens_.size(); ++j) {
      if (is(j, "[")) ++depth;
      if (is(j, "]") && --depth == 0) return std::pair{std::string_view(relation->second), j + 1};
    }
    return std::nullopt;
  }

  const std::vector<RowToken>& tokens_;
  const RowShapes& shapes_;
  std::vector<std::optional<std::string>> bound_at_;
};

}  // namespace

std::set<std::string> tla_rows_told_apart(std::string_view module, const TlaModel& model,
                                          const std::set<std::string>& alike) {
  const std::vector<RowToken> tokens = tokens_of(module);
  const RowShapes shapes = row_shapes(model);
  std::set<std::string> apart;
  const auto tell = [&](std::string_view id_set) {
    if (alike.count(std::string(id_set))) apart.emplace(id_set);
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const RowToken& token = tokens[i];
    if (token.text == "CHOOSE") return alike;
    if (token.text == "InstanceCount") {
      // Its definition, or that of an id set whose rows are numbers.
      const bool defined = token.line_start && i + 1 < tokens.size() && tokens[i + 1].text == "==";
      const bool counted = i >= 4 && tokens[i - 1].text == ".." && tokens[i - 3].text == "==" &&
                           tokens[i - 4].line_start && shapes.id_sets.count(tokens[i - 4].text) &&
                           !alike.count(std::string(tokens[i - 4].text));
      if (!defined && !counted) return alike;
    }
    // A variable over an entity's rows applied to a number, read or changed.
    if (token.kind == RowTokenKind::Name)
      if (auto over = shapes.over.find(token.text); over != shapes.over.end()) {
        size_t at = i + 1;
        if (at < tokens.size() && tokens[at].text == "'") ++at;
        if (at < tokens.size() && tokens[at].text == "EXCEPT") at += 2;  // `[V EXCEPT ![1] = ...]`
        if (at + 1 < tokens.size() && tokens[at].text == "[" && tokens[at + 1].kind == RowTokenKind::Number)
          tell(over->second);
      }
  }
  const RowReader reader(tokens, shapes);
  const auto computes = [&](const RowToken* beside) {
    return beside && beside->kind == RowTokenKind::Operator && orders_or_computes(beside->text);
  };
  // A bound row beside an order or arithmetic, also inside a relation's
  // brackets (`Job_owner[j - 1]`).
  for (size_t i = 0; i < tokens.size(); ++i)
    if (const std::optional<std::string>& id_set = reader.bound_at(i))
      if (computes(i > 0 ? &tokens[i - 1] : nullptr) || computes(i + 1 < tokens.size() ? &tokens[i + 1] : nullptr))
        tell(*id_set);
  const std::vector<Item> items = reader.items();
  const auto number = [](const Item& item) { return item.token && item.token->kind == RowTokenKind::Number; };
  for (size_t k = 0; k < items.size(); ++k) {
    const Item& item = items[k];
    if (!item.token) {
      if (computes(k > 0 ? items[k - 1].token : nullptr) || computes(k + 1 < items.size() ? items[k + 1].token : nullptr))
        tell(item.id_set);
      continue;
    }
    if (!compares(item.token->text) || k == 0 || k + 1 >= items.size()) continue;
    const Item& left = items[k - 1];
    const Item& right = items[k + 1];
    for (const auto& [row, other] : {std::pair{&left, &right}, std::pair{&right, &left}}) {
      if (row->token) continue;
      if (number(*other) && other->token->text != "0") tell(row->id_set);
      if (!other->token && other->id_set != row->id_set) {
        tell(row->id_set);
        tell(other->id_set);
      }
    }
  }
  return apart;
}

}  // namespace trovlet
