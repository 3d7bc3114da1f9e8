/*
 * Builds the text of a random model, with entities, use cases, events, effects, rules and
 * properties, from a seed and a shape. random_model picks a generator by shape, and a generator
 * written here appends statements to one output string while noting in sets and lists what it has
 * already said. Later phases read those notes: rules lean towards columns that a transition or
 * effect moves, and assertions name use cases that raise something. The order of the phases
 * therefore matters, and so does the order of the draws. One draw added, dropped or moved shifts
 * the later draws of its stream and changes the models that existing seeds name.
 */
#include "tla_random_model.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "tla_random_draws.h"
#include "tla_random_related.h"

namespace trovlet::testing {

namespace {

using Random = RandomDraws;

// Date, Clock (DateTime) and Text (String) only in wide models.
enum class Kind : uint8_t { Enum, Bool, Int, Date, Clock, Text };

// One column of an entity as the model text declares it. The generators also read it back when
// they need a value or a comparison that fits the column.
struct Column {
  std::string name;
  Kind kind = Kind::Bool;
  // Filled for Enum columns and left empty for the other kinds. Code that picks a variant must
  // check the kind first, since a pick from an empty list would read past its end.
  std::vector<std::string> variants;
  bool nullable = false;
  // The text that goes between the brackets of @default(...). The string "null" is thus a default
  // of null, while an empty optional means that no default is written.
  std::optional<std::string> default_value;
};

// An entity with its columns in the order they are declared. Job and Card keep their status at the
// front, and much of the code reads columns.front().variants without a check, so new columns are
// appended. Tag is the exception: it has no status, lives in a list of its own, and must not reach
// code that expects one.
struct Entity {
  std::string name;
  std::vector<Column> columns;  // the status column first
  // Generator adds an entry for each status transition it writes, so an event may stand here
  // twice. What gets read is whether the list is empty, that is, whether anything moves the
  // status.
  std::vector<std::string> events;  // the events of its transitions
};

// Neighbours such as 5 and 6 and gaps such as 3 to 5 both occur, so two bounds on one column can
// touch, overlap or leave values between them: n > 5 with n < 6 leaves no integer, n > 3 with n <
// 6 leaves 4 and 5.
const std::vector<int64_t> kLiterals = {0, 1, 2, 3, 5, 6, 9};

std::string literal(Random& random) { return std::to_string(random.pick(kLiterals)); }

// A column whose values an effect or an atom can name: dates and texts
// have none, but null and present where nullable.
bool typed(const Column& column) {
  // The kinds whose values can be written out as a variant, true or false, or a number.
  return column.kind == Kind::Enum || column.kind == Kind::Bool || column.kind == Kind::Int;
}
// The test to make before value_of. A nullable date passes, because null and present can be said
// of it; a date that is not nullable fails.
bool has_values(const Column& column) { return column.nullable || typed(column); }

// A value of the column's type, as an effect or an atom writes it.
std::string value_of(Random& random, const Column& column) {
  // The 50% draw comes before the kind is looked at, so it is spent on every nullable column. A
  // nullable integer ends up as null in about 25% of calls, present in 25% and a number in 50%; a
  // nullable date is null or present, half and half.
  if (column.nullable && (random.chance(50) || !typed(column))) return random.chance(50) ? "null" : "present";
  switch (column.kind) {
    case Kind::Enum: return random.pick(column.variants);
    case Kind::Bool: return random.chance(50) ? "true" : "false";
    case Kind::Int: return literal(random);
    case Kind::Date:
    case Kind::Clock:
    case Kind::Text: break;
  }
  // Reached for a date, clock or text that is not nullable. The callers keep such columns out, by
  // has_values, by typed or by the pool they draw from, and a new caller has to do the same.
  return "true";
}

// Writes the sharp, loose, wide and broad models. The shapes share one path and differ by flags
// tested along it. An object makes one model: the text and the notes build up in its fields and
// are not reset, so a second call of model() would append to the first.
class Generator {
 public:
  // The second stream starts from the seed mixed with a fixed constant, so it runs apart from the
  // first, and what it draws takes nothing from random_. A broad model sets wide_ as well as
  // broad_, so each test of wide_ covers both shapes.
  Generator(uint64_t seed, RandomShape shape)
      : random_(seed),
        extra_(seed ^ 0x6a09e667f3bcc909ULL),
        sharp_(shape == RandomShape::Sharp),
        wide_(shape == RandomShape::Wide || shape == RandomShape::Broad),
        broad_(shape == RandomShape::Broad) {}

  // Each phase leaves notes for those after it. raises() fills raised_ for give_access and
  // after_assertion, transitions() and effects() record what moves for rules(), and accesses()
  // runs before effects() so that give_access can see which accesses are already written.
  std::string model() {
    make_entities();
    usecases_ = {"Start", "Stop", "Review", "Archive"};
    // Names are cut from the end of the list, leaving two to four, so Start and Stop are in every
    // model. The events are cut the same way to between one and three.
    usecases_.resize(2 + random_.below(3));
    events_ = {"Began", "Ended", "Flagged"};
    events_.resize(1 + random_.below(3));
    out_ += fmt::format("// seed model ({})\n", sharp_ ? "sharp" : broad_ ? "broad" : wide_ ? "wide" : "loose");
    // Has to run before the declarations: it adds columns to entities that are about to be
    // written, and names to the lists of use cases and events.
    if (broad_) broad_entities();
    for (const Entity& entity : entities_) declare(entity);
    for (const Entity& entity : extra_entities_) declare(entity);
    for (const std::string& usecase : usecases_) out_ += fmt::format("usecase {0} \"{0}\"\n", usecase);
    for (const std::string& usecase : extra_usecases_) out_ += fmt::format("usecase {0} \"{0}\"\n", usecase);
    for (const std::string& event : events_) out_ += fmt::format("event {0} \"{0}\"\n", event);
    for (const std::string& event : extra_events_) out_ += fmt::format("event {0} \"{0}\"\n", event);
    raises();
    for (Entity& entity : entities_) transitions(entity);
    accesses();
    effects();
    // A sharp model draws nothing here, while the others spend one draw per event and one more for
    // each trigger they write.
    if (!sharp_)
      for (const std::string& event : events_)
        if (random_.chance(20)) out_ += fmt::format("triggers({}, {})\n", event, random_.pick(usecases_));
    rules();
    // Drawn last, so that the models before it stay as they were.
    if (random_.chance(20)) {
      // Drawn in a statement of its own. C++ leaves the order in which arguments are evaluated
      // open, so two draws inside one call could give a seed different models under different
      // compilers. The same care is needed wherever two draws feed one call.
      const std::string& deleter = random_.pick(usecases_);
      access(deleter, random_.pick(entities_).name, "deletes");
    }
    if (wide_) wide_statements();
    if (broad_) broad_statements();
    return out_;
  }

 private:
  // Job comes first and is in every model; Card follows in about 30% of them. Other code counts on
  // these positions, taking front() for Job and index 1 for Card.
  void make_entities() {
    entities_.push_back({"Job", {}, {}});
    if (random_.chance(30)) entities_.push_back({"Card", {}, {}});
    for (Entity& entity : entities_) {
      Column status{"status", Kind::Enum, {"a", "b", "c", "d"}, false, std::nullopt};
      // Keeps two to four of the variants, again from the front. The default is picked after this
      // cut, so it names a variant that is still declared.
      status.variants.resize(2 + random_.below(3));
      if (random_.chance(30)) status.default_value = random_.pick(status.variants);
      entity.columns.push_back(status);
      const std::vector<Column> pool = {
          {"flag", Kind::Bool, {}, false, std::nullopt},
          {"urgent", Kind::Bool, {}, false, std::nullopt},
          {"n", Kind::Int, {}, false, std::nullopt},
          {"m", Kind::Int, {}, false, std::nullopt},
          {"phase", Kind::Enum, {"p", "q"}, false, std::nullopt},
          {"note", Kind::Int, {}, true, std::nullopt},
      };
      // The wide shapes take their columns from a larger pool and skip the independent choices
      // below.
      if (wide_) {
        wide_columns(entity);
        continue;
      }
      for (const Column& candidate : pool) {
        // Each candidate is taken or left by itself, so an entity may get none of the six or all
        // of them beside its status.
        if (!random_.chance(45)) continue;
        Column column = candidate;
        if (random_.chance(30)) {
          // value_of is passed over for a nullable column, as it may answer "present", which names
          // no particular value to start from.
          if (column.nullable)
            column.default_value = "null";
          else
            column.default_value = value_of(random_, column);
        }
        entity.columns.push_back(column);
      }
    }
  }

  // Two to four columns beside the status, from a pool with dates, a
  // clock and texts: few enough for the explorer to visit every state.
  void wide_columns(Entity& entity) {
    std::vector<Column> pool = {
        {"flag", Kind::Bool, {}, false, std::nullopt},   {"n", Kind::Int, {}, false, std::nullopt},
        {"note", Kind::Int, {}, true, std::nullopt},     {"phase", Kind::Enum, {"p", "q"}, false, std::nullopt},
        {"starts", Kind::Date, {}, false, std::nullopt}, {"ends", Kind::Date, {}, false, std::nullopt},
        {"seen_at", Kind::Clock, {}, false, std::nullopt}, {"code", Kind::Text, {}, false, std::nullopt},
        {"alias", Kind::Text, {}, false, std::nullopt},  {"due", Kind::Date, {}, true, std::nullopt},
    };
    // A broad model adds columns of its own.
    for (size_t n = (broad_ ? 1 : 2) + random_.below(3); n > 0 && !pool.empty(); --n) {
      // The column is taken out of the pool once chosen, so no name is declared twice. At most
      // four of the ten are taken, or three in a broad model, so the test for an empty pool guards
      // only against later changes to these numbers.
      const size_t at = random_.below(pool.size());
      Column column = pool[at];
      pool.erase(pool.begin() + static_cast<long>(at));
      if (random_.chance(30)) {
        // A nullable date or text can start only as null, since it has no values to write. A
        // nullable integer starts as null or as a number, about evenly, and a date, clock or text
        // that is not nullable gets no default at all.
        if (column.nullable && (random_.chance(50) || column.kind != Kind::Int))
          column.default_value = "null";
        else if (column.nullable)
          column.default_value = literal(random_);
        else if (has_values(column))
          column.default_value = value_of(random_, column);
      }
      entity.columns.push_back(column);
    }
  }

  // Writes the entity block. The id line is fixed and has no Column behind it, so no effect or
  // rule of this generator can name it.
  void declare(const Entity& entity) {
    out_ += fmt::format("entity {0} \"{0}\" {{\n  id: Int @pk\n", entity.name);
    for (const Column& column : entity.columns) {
      // The last arm takes whatever kind is not named above it, at present just Enum. A kind added
      // to the enumeration but not here would be written as an Enum with whatever variants the
      // column holds.
      std::string type = column.kind == Kind::Bool    ? "Bool"
                         : column.kind == Kind::Int   ? "Int"
                         : column.kind == Kind::Date  ? "Date"
                         : column.kind == Kind::Clock ? "DateTime"
                         : column.kind == Kind::Text  ? "String"
                                                      : fmt::format("Enum({})", fmt::join(column.variants, ", "));
      // A nullable integer with a null default comes out as "note: Int @null @default(null)", with
      // the marks in that order.
      out_ += fmt::format("  {}: {}", column.name, type);
      if (column.nullable) out_ += " @null";
      if (column.default_value) out_ += fmt::format(" @default({})", *column.default_value);
      out_ += "\n";
    }
    out_ += "}\n";
  }

  // Chooses who raises each event. A sharp model gives every event at least one raiser, and
  // give_access depends on that; in the other shapes an event may have none.
  void raises() {
    for (const std::string& event : events_) {
      size_t count = sharp_ ? 1 + random_.below(2) : random_.below(3);
      std::vector<std::string> raisers;
      for (size_t i = 0; i < count; ++i) {
        const std::string& usecase = random_.pick(usecases_);
        // Two draws may hit the same use case, and the second is then dropped: a count of 2 with
        // Stop drawn twice writes one line. raised_ therefore holds each pair once.
        if (std::find(raisers.begin(), raisers.end(), usecase) == raisers.end()) raisers.push_back(usecase);
      }
      for (const std::string& usecase : raisers) {
        out_ += fmt::format("raises({}, {})\n", usecase, event);
        raised_.emplace_back(usecase, event);
      }
    }
  }

  // Makes up to four attempts at moving the status, the count being a ceiling and not a promise.
  void transitions(Entity& entity) {
    const Column& status = entity.columns.front();
    size_t count = random_.below(5);
    for (size_t i = 0; i < count; ++i) {
      const std::string& event = random_.pick(events_);
      const std::string& from = random_.pick(status.variants);
      const std::string& to = random_.pick(status.variants);
      // Start and end are drawn independently, so they can be equal. Such a step from a state to
      // itself is kept in the wide shapes and dropped in the others, after its draws have been
      // spent.
      if (from == to && !wide_) continue;
      out_ += fmt::format("transitions({}.status, {}, {} -> {})\n", entity.name, event, from, to);
      entity.events.push_back(event);
    }
  }

  // Tries every use case against every entity. The two choices are independent, so one use case
  // may both create and update the same entity.
  void accesses() {
    for (const Entity& entity : entities_)
      for (const std::string& usecase : usecases_) {
        if (random_.chance(25)) access(usecase, entity.name, "creates");
        if (random_.chance(40)) access(usecase, entity.name, "updates");
      }
  }

  // Writes the line even when the pair is already known, because creating and updating are
  // separate statements. accessed_ does not keep the kind, so a pair recorded as creates also
  // satisfies give_access.
  void access(const std::string& usecase, const std::string& entity, std::string_view kind) {
    out_ += fmt::format("{}({}, {})\n", kind, usecase, entity);
    accessed_.emplace(usecase, entity);
  }

  // On a sharp model, every use case whose effects reach an entity
  // accesses it: states takes no step with the sets(...) of one that does
  // not, where the module keeps an action for them.
  void give_access(const std::string& actor, const std::string& entity) {
    // The actor may be an event or a use case, and the two share no names. For an event the
    // raisers are collected: if Start and Stop raise Began, an effect of Began on Job makes sure
    // that both of them access Job.
    if (!sharp_) return;
    std::vector<std::string> usecases;
    for (const auto& [usecase, event] : raised_)
      if (event == actor) usecases.push_back(usecase);
    // Nothing in raised_ matched, so the actor is itself a use case: in a sharp model every event
    // has a raiser.
    if (usecases.empty()) usecases.push_back(actor);
    for (const std::string& usecase : usecases)
      if (!accessed_.count({usecase, entity})) access(usecase, entity, "updates");
  }

  // Picks one of the entity's integer columns, or returns null without drawing when there is none.
  // The pointer leads into entity.columns and is good until that vector grows.
  const Column* int_column(const Entity& entity, bool nullable_too = false) {
    std::vector<const Column*> integers;
    for (const Column& column : entity.columns)
      if (column.kind == Kind::Int && (nullable_too || !column.nullable)) integers.push_back(&column);
    return integers.empty() ? nullptr : integers[random_.below(integers.size())];
  }

  // A comparison of the entity's dates with each other or now, or of its
  // texts with each other; none when it has neither.
  std::optional<std::string> wide_comparison(const Entity& entity) {
    // Sorts the columns by what they can be compared with: dates and clocks on one side, texts on
    // the other. Whether a column is nullable plays no part.
    std::vector<const Column*> dates, texts;
    for (const Column& column : entity.columns) {
      if (column.kind == Kind::Date || column.kind == Kind::Clock) dates.push_back(&column);
      if (column.kind == Kind::Text) texts.push_back(&column);
    }
    static const std::vector<std::string> kOrders = {"<", ">", "<=", ">="};
    static const std::vector<std::string> kEqualities = {"==", "!="};
    // Texts are used when there are no dates, and otherwise in 40% of calls.
    if (!texts.empty() && (dates.empty() || random_.chance(40))) {
      const Column* left = random_.pick(texts);
      const Column* right = random_.pick(texts);
      // Both picks landed on one column, which is bound to happen when the entity has a single
      // text. The caller then goes on to the integers.
      if (left == right) return std::nullopt;
      return fmt::format("{} {} {}", left->name, random_.pick(kEqualities), right->name);
    }
    if (dates.empty()) return std::nullopt;
    // A repeated pick is not lost here as it is with texts: starts drawn twice becomes a
    // comparison of starts with now.
    const Column* left = random_.pick(dates);
    const Column* right = random_.pick(dates);
    // A DateTime is compared with now only, and a date with another date or now.
    if (left->kind == Kind::Clock || right->kind == Kind::Clock || left == right || random_.chance(40))
      return fmt::format("{} {} now", left->name, random_.pick(kOrders));
    return fmt::format("{} {} {}", left->name, random_.pick(kOrders), right->name);
  }

  // The text of a comparison over the entity's integers, or none. An
  // effect drives only an order or an inequality.
  std::optional<std::string> comparison(const Entity& entity, bool driven = false) {
    if (wide_ && random_.chance(50))
      if (std::optional<std::string> text = wide_comparison(entity)) return text;
    // Nullable integers are left out, so both sides of the comparison hold a number. An entity
    // without a plain integer column yields nothing.
    const Column* left = int_column(entity);
    if (!left) return std::nullopt;
    static const std::vector<std::string> kOps = {"<", ">", "<=", ">=", "!=", "=="};
    // "==" stands last in the list so that a driven comparison can shut it out by drawing from the
    // first five operators. A new operator that an effect may drive belongs before it.
    const std::string& op = kOps[random_.below(kOps.size() - (driven ? 1 : 0))];
    // In 30% of calls the right side is another column. If the pick returns the left column again,
    // the comparison falls back to a literal, so "n < n" is not written.
    const Column* right = random_.chance(30) ? int_column(entity) : nullptr;
    if (right && right->name != left->name) return fmt::format("{} {} {}", left->name, op, right->name);
    return fmt::format("{} {} {}", left->name, op, literal(random_));
  }

  // Writes two sorts of effects: first values assigned to columns, then comparisons made true or
  // false. Both leave notes that the rules read later.
  void effects() {
    size_t count = random_.below(6);
    for (size_t i = 0; i < count; ++i) {
      const Entity& entity = random_.pick(entities_);
      const bool by_event = random_.chance(20);
      const std::string& actor = by_event ? random_.pick(events_) : random_.pick(usecases_);
      // The status gets a share of its own before the even draw, which may hit it again. With five
      // columns a loose model picks it in 10% + 90% / 5 = 28% of cases, and a wide one in 25% +
      // 75% / 5 = 40%.
      const Column& column = entity.columns[random_.chance(wide_ ? 25 : 10) ? 0 : random_.below(entity.columns.size())];
      if (!has_values(column)) continue;
      out_ += fmt::format("sets({}, {}, {} == {})\n", actor, entity.name, column.name, value_of(random_, column));
      // Now and then the same use case sets the column again: the last effect wins.
      if (wide_ && random_.chance(30))
        out_ += fmt::format("sets({}, {}, {} == {})\n", actor, entity.name, column.name, value_of(random_, column));
      // Lets the rules and properties prefer this column later on.
      moving_.emplace(entity.name, column.name);
      give_access(actor, entity.name);
    }
    for (const Entity& entity : entities_) {
      if (!random_.chance(25)) continue;
      std::optional<std::string> text = comparison(entity, true);
      if (!text) continue;
      // One or two use cases drive the same comparison, each towards true or false by its own
      // draw, so they may pull in opposite directions.
      for (size_t i = 0, n = 1 + random_.below(2); i < n; ++i) {
        const std::string& usecase = random_.pick(usecases_);
        out_ += fmt::format("sets({}, {}, {}, {})\n", usecase, entity.name, *text, random_.chance(50) ? "true" : "false");
        give_access(usecase, entity.name);
      }
      // The text is kept word for word, since a rule has to repeat the very comparison that the
      // effect drives.
      driven_.emplace_back(entity.name, *text);
    }
  }

  // One atom of a rule on the entity, or none.
  std::optional<std::string> atom(const Entity& entity) {
    // A quarter of the atoms try to reuse a comparison that an effect drives on this entity. When
    // there is none, a sharp model goes on to the columns, while the others make up a new
    // comparison.
    if (random_.chance(25)) {
      std::vector<std::string> driven;
      for (const auto& [name, text] : driven_)
        if (name == entity.name) driven.push_back(text);
      if (!driven.empty()) return random_.pick(driven);
      if (!sharp_) return comparison(entity);
    }
    const Column& column = rule_column(entity);
    // The column drawn is a date, clock or text without null, which no atom can give a value. The
    // comparison that replaces it may be over other columns of the entity, or come to nothing.
    if (!has_values(column)) return comparison(entity);
    if (column.kind == Kind::Int && !column.nullable) {
      // A sharp model compares a plain integer only in the words of a driven comparison, and those
      // were offered above.
      if (sharp_) return std::nullopt;
      return comparison(entity);
    }
    // An integer of a nullable column is a number to TLC and "present" to
    // states.
    if (sharp_ && column.kind == Kind::Int)
      return fmt::format("{} == {}", column.name, random_.chance(50) ? "null" : "present");
    return fmt::format("{} == {}", column.name, value_of(random_, column));
  }

  // Mostly a column something moves: a rule over one nothing moves is
  // refused by the export, and tells nothing more.
  const Column& rule_column(const Entity& entity) {
    // Gathers the columns set by an effect and the status if it has transitions. The status is
    // recognised by its address as the first column, so the entity passed in must be the stored
    // one and not a partial copy.
    std::vector<const Column*> moving;
    for (const Column& column : entity.columns)
      if (moving_.count({entity.name, column.name}) || (&column == &entity.columns.front() && !entity.events.empty()))
        moving.push_back(&column);
    // The 75% is drawn only when something moves. Otherwise, and in the remaining quarter, any
    // column may come up, including one that moves.
    if (!moving.empty() && random_.chance(75)) return *moving[random_.below(moving.size())];
    return entity.columns[random_.below(entity.columns.size())];
  }

  // Joins one or two atoms with commas. An atom that could not be made is left out, so two
  // attempts may give one atom, and none at all tells the caller to write no rule.
  std::optional<std::string> atoms(const Entity& entity) {
    std::vector<std::string> texts;
    for (size_t i = 0, n = 1 + random_.below(2); i < n; ++i)
      if (std::optional<std::string> text = atom(entity)) texts.push_back(*text);
    if (texts.empty()) return std::nullopt;
    return fmt::format("{}", fmt::join(texts, ", "));
  }

  // The count is of attempts: a rule whose atoms cannot be made is dropped without another try, so
  // a model may end up with fewer rules than drawn, or none.
  void rules() {
    size_t count = 1 + random_.below(4);
    for (size_t i = 0; i < count; ++i) {
      const Entity& entity = random_.pick(entities_);
      switch (random_.below(3)) {
        case 0:
          if (std::optional<std::string> text = atoms(entity))
            out_ += fmt::format("forbidden({}, {})\n", entity.name, *text);
          break;
        case 1:
          if (std::optional<std::string> text = atoms(entity))
            out_ += fmt::format("required({}, {})\n", entity.name, *text);
          break;
        default: {
          // Both atoms are drawn even when the first one fails. Declarators in one declaration are
          // evaluated from left to right, so the order of the draws is fixed here.
          std::optional<std::string> when = atom(entity), then = atom(entity);
          if (when && then) out_ += fmt::format("invariant({}).when({}).then({})\n", entity.name, *when, *then);
        }
      }
    }
    if (random_.chance(15)) after_assertion();
    if (!sharp_ && entities_.size() == 2 && random_.chance(30)) cross_rule();
  }

  void after_assertion() {
    // In the shapes other than sharp it can happen that no event has a raiser, and there would be
    // no pair to pick.
    if (raised_.empty()) return;
    const auto& [usecase, event] = random_.pick(raised_);
    const Entity& entity = random_.pick(entities_);
    const Column& column = entity.columns[random_.below(entity.columns.size())];
    // Plain integers and columns without values are given up after the column is drawn, so the 15%
    // chance of an assertion is an upper limit.
    if ((column.kind == Kind::Int && !column.nullable) || !has_values(column)) return;
    out_ += fmt::format("after({}).assert({}.{} == {})\n", usecase, entity.name, column.name, value_of(random_, column));
  }

  // Forbids a pair of statuses across the two entities, and in half the cases ties the rows by a
  // relation. With statuses a and b the longer form is "forbidden(Job, Card, Job.status == a,
  // Card.status == b).along(Job, Card)". The relation is written first, so the rule follows the
  // line it refers to.
  void cross_rule() {
    const Entity& first = entities_[0];
    const Entity& second = entities_[1];
    const bool along = random_.chance(50);
    if (along) out_ += fmt::format("relate({}, {}, 1:N)\n", first.name, second.name);
    const std::string& first_status = random_.pick(first.columns.front().variants);
    const std::string& second_status = random_.pick(second.columns.front().variants);
    out_ += fmt::format("forbidden({0}, {1}, {0}.status == {2}, {1}.status == {3}){4}\n", first.name, second.name,
                        first_status, second_status, along ? fmt::format(".along({}, {})", first.name, second.name) : "");
  }

  // Exclusive rules and a creator that sets the status: what a wide model
  // adds after the rest, so that the draws before stay those of the others.
  void wide_statements() {
    // Broad models pass through here as well, before their own statements.
    for (const Entity& entity : entities_) {
      if (random_.chance(40)) {
        std::vector<std::string> texts;
        for (size_t i = 0, n = 2 + random_.below(2); i < n; ++i)
          if (std::optional<std::string> text = atom(entity)) texts.push_back(*text);
        // Two or three atoms are tried and two must succeed, since exclusivity needs something to
        // exclude.
        if (texts.size() >= 2) out_ += fmt::format("exclusive({}, {})\n", entity.name, fmt::join(texts, ", "));
      }
      if (random_.chance(25)) {
        const std::string& usecase = random_.pick(usecases_);
        // The pair may already be a creator from accesses(), in which case the line appears a
        // second time.
        access(usecase, entity.name, "creates");
        const Column& status = entity.columns.front();
        out_ += fmt::format("sets({}, {}, status == {})\n", usecase, entity.name, random_.pick(status.variants));
      }
    }
    if (random_.chance(40)) {
      const Entity& entity = random_.pick(entities_);
      // A first atom is drawn whatever the form. Two of the four cases then widen it with a second
      // one, and the other two leave it as it is.
      std::string formula = property_atom(entity);
      switch (random_.below(4)) {
        case 0: formula = fmt::format("{} or {}", formula, property_atom(entity)); break;
        case 1: formula = fmt::format("not ({} and {})", formula, property_atom(entity)); break;
        default: break;
      }
      // At most one property is written here, and its Always prefix keeps its name apart from the
      // Live names of broad_statements.
      out_ += fmt::format("property Always{} always({})\n", entity.name, formula);
    }
  }

  // An atom of a temporal property, its column named with its entity:
  // mostly a column something moves, as for a rule.
  std::string property_atom(const Entity& entity) { return property_atom(entity, random_); }
  // Takes the stream as a parameter so that broad_statements can draw from extra_ and leave
  // random_ alone.
  std::string property_atom(const Entity& entity, Random& random) {
    std::vector<const Column*> columns, moving;
    for (const Column& column : entity.columns) {
      // Skips dates, clocks and texts even where they are nullable. Each entity still has a column
      // to offer: the status, or marked on Tag.
      if (!typed(column)) continue;
      columns.push_back(&column);
      if (moving_.count({entity.name, column.name}) || (&column == &entity.columns.front() && !entity.events.empty()))
        moving.push_back(&column);
    }
    const Column& column = *random.pick(!moving.empty() && random.chance(75) ? moving : columns);  // the status at least
    // A plain integer is compared with a number by any of the six operators. A nullable one goes
    // on to the lines below, where it meets null, present or a number by == or != alone.
    if (column.kind == Kind::Int && !column.nullable) {
      static const std::vector<std::string> kOps = {"<", ">", "<=", ">=", "!=", "=="};
      const std::string& op = random.pick(kOps);
      return fmt::format("{}.{} {} {}", entity.name, column.name, op, literal(random));
    }
    const char* op = random.chance(50) ? "==" : "!=";
    return fmt::format("{}.{} {} {}", entity.name, column.name, op, value_of(random, column));
  }

  // What a broad model adds, drawn before anything is written: a second
  // lifecycle column on Job (named so that it may come before status in
  // byte order), a date each creator of an entity sets from now, an entity
  // without a lifecycle, and the names these need.
  void broad_entities() {
    // The reference stays good because nothing here adds to entities_: the new entity goes into
    // extra_entities_. Adding columns moves only the inner vector.
    Entity& job = entities_.front();
    if (extra_.chance(50)) {
      review_ = extra_.chance(50) ? "review" : "review_status";
      Column review{review_, Kind::Enum, {"pending", "approved", "held"}, false, std::nullopt};
      // Leaves pending and approved, and sometimes held. The transitions written later look at
      // this size before they name held.
      review.variants.resize(2 + extra_.below(2));
      if (extra_.chance(25)) review.default_value = extra_.pick(review.variants);
      job.columns.push_back(review);
      // Noted this early because rules() runs before the transitions of this column are written,
      // and would otherwise take it for a column that nothing moves.
      moving_.emplace(job.name, review_);
      extra_usecases_.push_back("Approve");
      extra_events_.push_back("Approved");
      if (extra_.chance(60)) {
        extra_usecases_.push_back("Reopen");
        extra_events_.push_back("Reopened");
      }
    }
    for (Entity& entity : entities_)
      if (extra_.chance(40)) {
        // Appended, so the status keeps its place at the front. For Job the matching use case is
        // MakeJob, and broad_statements builds the same name again from dated_.
        entity.columns.push_back({"made_on", Kind::Date, {}, false, std::nullopt});
        dated_.push_back(entity.name);
        extra_usecases_.push_back("Make" + entity.name);
      }
    if (extra_.chance(35)) {
      Entity tag{"Tag", {}, {}};
      tag.columns.push_back({"marked", Kind::Bool, {}, false, std::nullopt});
      tag.columns.push_back({"kind", Kind::Enum, {"x", "y"}, false,
                             extra_.chance(30) ? std::optional<std::string>("y") : std::nullopt});
      // As the optional third column, count is recognised later by the size of the column list.
      // Another column added to Tag would upset that test.
      if (extra_.chance(50)) tag.columns.push_back({"count", Kind::Int, {}, false, std::nullopt});
      extra_entities_.push_back(tag);
      moving_.emplace("Tag", "marked");
      // Label and Unlabel come with every Tag, so the statements about them need no further check;
      // AddTag does.
      extra_usecases_.insert(extra_usecases_.end(), {"Label", "Unlabel"});
      if (extra_.chance(40)) extra_usecases_.push_back("AddTag");
    }
  }

  // Choices made in broad_entities are read back from the declared names and not drawn again, so a
  // use case and its statements appear together or not at all.
  bool has_extra_usecase(std::string_view name) const {
    return std::find(extra_usecases_.begin(), extra_usecases_.end(), name) != extra_usecases_.end();
  }

  // A broad model's own statements, after the rest.
  void broad_statements() {
    // All draws below come from the second stream. A draw from random_ here would still compile,
    // but would tie these statements to the length of everything before.
    Random& r = extra_;
    const Entity& job = entities_.front();
    if (!review_.empty()) {
      // The search cannot fail: review_ is set in the same block that adds the column, and no pool
      // has a column by either of its names.
      const Column& review = *std::find_if(job.columns.begin(), job.columns.end(),
                                           [&](const Column& column) { return column.name == review_; });
      out_ += "raises(Approve, Approved)\n";
      out_ += fmt::format("transitions(Job.{}, Approved, pending -> approved)\n", review_);
      if (review.variants.size() > 2 && r.chance(50))
        out_ += fmt::format("transitions(Job.{}, Approved, approved -> held)\n", review_);
      if (has_extra_usecase("Reopen")) {
        out_ += "raises(Reopen, Reopened)\n";
        // With two variants the size test fails first, no draw is made and the way back starts
        // from approved. With three it starts from held in half the cases.
        out_ += fmt::format("transitions(Job.{}, Reopened, {} -> pending)\n", review_,
                            review.variants.size() > 2 && r.chance(50) ? "held" : "approved");
      }
      if (r.chance(40)) out_ += "updates(Approve, Job)\n";
      if (r.chance(30)) {
        const char* rule = r.chance(50) ? "forbidden" : "required";
        out_ += fmt::format("{}(Job, {} == {})\n", rule, review_, r.pick(review.variants));
      }
    }
    for (const std::string& name : dated_) {
      out_ += fmt::format("creates(Make{0}, {0})\n", name);
      // Decides how tightly the creator ties made_on to the clock. Case 0 asserts both <= now and
      // >= now, which together pin the date to now; the other two leave one side open.
      switch (r.below(3)) {
        case 0:
          out_ += fmt::format("sets(Make{0}, {0}, made_on <= now, true)\nsets(Make{0}, {0}, made_on >= now, true)\n",
                              name);
          break;
        case 1: out_ += fmt::format("sets(Make{0}, {0}, made_on <= now, true)\n", name); break;
        default: out_ += fmt::format("sets(Make{0}, {0}, made_on >= now, true)\n", name); break;
      }
      static const std::vector<std::string> kRules = {"forbidden({}, made_on > now)", "required({}, made_on <= now)",
                                                      "forbidden({}, made_on < now)"};
      // The pattern is picked at run time, so it goes through vformat: format wants a string it
      // can check while compiling.
      if (r.chance(60)) out_ += fmt::vformat(r.pick(kRules), fmt::make_format_args(name)) + "\n";
    }
    // dated_ follows the order of entities_, so index 0 is Job and index 1 is Card. The rule
    // compares the dates of the two in one direction or the other.
    if (dated_.size() == 2 && r.chance(60))
      out_ += fmt::format("forbidden({0}, {1}, {1}.made_on {2} {0}.made_on)\n", dated_[0], dated_[1],
                          r.chance(50) ? "<" : ">");
    if (!extra_entities_.empty()) {
      const Entity& tag = extra_entities_.front();
      // Unlabel updates Tag in every such model, but clears the mark in only about 60% of them, so
      // a mark may have nothing that takes it away.
      out_ += "updates(Label, Tag)\nsets(Label, Tag, marked == true)\nupdates(Unlabel, Tag)\n";
      if (r.chance(60)) out_ += "sets(Unlabel, Tag, marked == false)\n";
      if (r.chance(50)) {
        const char* setter = r.chance(50) ? "Label" : "Unlabel";
        out_ += fmt::format("sets({}, Tag, kind == {})\n", setter, r.chance(50) ? "x" : "y");
      }
      if (has_extra_usecase("AddTag")) out_ += "creates(AddTag, Tag)\n";
      // True just when the optional count column was added.
      if (tag.columns.size() > 2 && r.chance(60)) {
        const std::string bound = literal(r);
        out_ += fmt::format("sets(Label, Tag, count > {}, {})\n", bound, r.chance(50) ? "true" : "false");
      }
      // Label sets marked to true wherever Tag exists, so each of these three rules turns on
      // something that moves.
      switch (r.below(3)) {
        case 0: out_ += "forbidden(Tag, marked == true, kind == y)\n"; break;
        case 1: out_ += "required(Tag, marked == false)\n"; break;
        default: out_ += "invariant(Tag).when(marked == true).then(kind == x)\n"; break;
      }
    }
    if (entities_.size() == 2 && r.chance(35)) {
      const Entity& card = entities_[1];
      out_ += "relate(Job, Card, 1:1).optional()\n";
      const std::string& job_status = r.pick(job.columns.front().variants);
      const char* quantifier = r.chance(70) ? "has" : "none";
      out_ += fmt::format("when(Job, status == {}).{}(Card, status == {})\n", job_status, quantifier,
                          r.pick(card.columns.front().variants));
    }
    if (r.chance(60)) {
      // Pointers and not copies, because property_atom finds the status by its address. Tag may be
      // chosen too, which works since property_atom asks for a typed column and not for a status.
      std::vector<const Entity*> candidates;
      for (const Entity& entity : entities_) candidates.push_back(&entity);
      for (const Entity& entity : extra_entities_) candidates.push_back(&entity);
      const Entity& entity = *r.pick(candidates);
      // Drawn before the form is chosen, so both forms start from the same atom and leads_to draws
      // one more.
      const std::string first = property_atom(entity, r);
      if (r.chance(50))
        out_ += fmt::format("property Live{} eventually({})\n", entity.name, first);
      else
        out_ += fmt::format("property Live{} leads_to({}, {})\n", entity.name, first, property_atom(entity, r));
    }
  }

  // Feeds everything that broad_entities and broad_statements do not.
  Random random_;
  // The draws of a broad model's own statements, apart from the others.
  Random extra_;
  bool sharp_;
  bool wide_;
  bool broad_;
  std::vector<Entity> extra_entities_;  // an entity without a lifecycle
  std::vector<std::string> extra_usecases_;
  std::vector<std::string> extra_events_;
  std::string review_;  // the second lifecycle column, of Job, if any
  std::vector<std::string> dated_;  // the entities whose creators set made_on from now
  std::string out_;
  // Job, then Card if there is one. The list is complete after make_entities, which is why
  // references into it can be held through the later phases.
  std::vector<Entity> entities_;
  std::vector<std::string> usecases_;
  std::vector<std::string> events_;
  std::vector<std::pair<std::string, std::string>> raised_;  // (use case, event)
  std::set<std::pair<std::string, std::string>> accessed_;   // (use case, entity)
  std::set<std::pair<std::string, std::string>> moving_;     // (entity, column) an effect sets
  // Read by atom() to quote the text again; the columns in it are not added to moving_.
  std::vector<std::pair<std::string, std::string>> driven_;  // (entity, comparison text)
};

// A compound model: use cases that do several things in one step (an
// event moving two entities or two columns, a use case that makes one
// entity and moves another, or makes two), rows deleted and made again
// under has/none rules, nullable columns without defaults, and dates set
// from now, which the clock may reach the top of. Its draws are its own,
// so the other shapes stay as they were; as there, every draw is a
// statement of its own.
class CompoundGenerator {
 public:
  // The constant keeps a seed from replaying here the draws that Generator makes from the same
  // seed.
  explicit CompoundGenerator(uint64_t seed) : random_(seed ^ 0x3c6ef372fe94f82bULL) {}

  // The phases depend on each other as in Generator: transitions and effects record what moves
  // before rules asks, and accesses runs before effects, which looks for the creator of a dated
  // entity. Job is built before Card, and whether Job took a due date decides if Card may.
  std::string model() {
    entities_.push_back(entity("Job"));
    if (random_.chance(75)) entities_.push_back(entity("Card"));
    usecases_ = {"Open", "Move", "Close", "Drop", "Touch"};
    usecases_.resize(3 + random_.below(3));
    events_ = {"Began", "Ended", "Flagged"};
    events_.resize(2 + random_.below(2));
    out_ += "// seed model (compound)\n";
    for (const Entity& e : entities_) declare(e);
    for (const std::string& usecase : usecases_) out_ += fmt::format("usecase {0} \"{0}\"\n", usecase);
    for (const std::string& event : events_) out_ += fmt::format("event {0} \"{0}\"\n", event);
    for (const std::string& event : events_)
      for (size_t i = 0, n = 1 + random_.below(2); i < n; ++i) {
        const std::string& usecase = random_.pick(usecases_);
        // The set drops a repeated pair, and the first draw for an event is always new, so every
        // event has a raiser and raised_ is not empty afterwards.
        if (raised_.insert({usecase, event}).second) out_ += fmt::format("raises({}, {})\n", usecase, event);
      }
    transitions();
    accesses();
    effects();
    rules();
    return out_;
  }

 private:
  Entity entity(const std::string& name) {
    Entity e{name, {}, {}};
    Column status{"status", Kind::Enum, {"a", "b", "c"}, false, std::nullopt};
    status.variants.resize(2 + random_.below(2));
    if (random_.chance(25)) status.default_value = random_.pick(status.variants);
    e.columns.push_back(status);
    // due has to stay last, because the pop_back below removes it by position.
    std::vector<Column> pool = {
        {"flag", Kind::Bool, {}, false, std::nullopt},  {"note", Kind::Enum, {"x", "y"}, true, std::nullopt},
        {"amount", Kind::Int, {}, true, std::nullopt},  {"phase", Kind::Enum, {"p", "q"}, false, std::nullopt},
        {"due", Kind::Date, {}, false, std::nullopt},
    };
    // Dates on one entity at most: each row's days multiply the states.
    if (dated_entity_) pool.pop_back();
    for (size_t n = 1 + random_.below(2); n > 0; --n) {
      const size_t at = random_.below(pool.size());
      Column column = pool[at];
      pool.erase(pool.begin() + static_cast<long>(at));
      // Nullable columns mostly without a default: they start null.
      if (column.nullable && random_.chance(25)) column.default_value = column.kind == Kind::Int ? "2" : "x";
      // A due date comes with the day the row starts.
      if (column.kind == Kind::Date) {
        // Placed before due so that a dated entity has both columns. The flag is set here, and the
        // entity built after this one finds due gone from its pool.
        e.columns.push_back({"starts", Kind::Date, {}, false, std::nullopt});
        dated_entity_ = true;
      }
      e.columns.push_back(column);
    }
    return e;
  }

  void declare(const Entity& e) {
    out_ += fmt::format("entity {0} \"{0}\" {{\n  id: Int @pk\n", e.name);
    for (const Column& column : e.columns) {
      // Clock and Text have no arm of their own, as no pool of this generator holds them; they
      // would be written as an Enum.
      const std::string type = column.kind == Kind::Bool   ? "Bool"
                               : column.kind == Kind::Int  ? "Int"
                               : column.kind == Kind::Date ? "Date"
                                                           : fmt::format("Enum({})", fmt::join(column.variants, ", "));
      out_ += fmt::format("  {}: {}{}{}\n", column.name, type, column.nullable ? " @null" : "",
                          column.default_value ? fmt::format(" @default({})", *column.default_value) : "");
    }
    out_ += "}\n";
  }

  // Returns null when the entity has no such column. The callers use it as a test of whether phase
  // or due was drawn.
  static const Column* find(const Entity& e, std::string_view name) {
    for (const Column& column : e.columns)
      if (column.name == name) return &column;
    return nullptr;
  }

  void transition(const Entity& e, const std::string& column, const std::string& event, const std::string& from,
                  const std::string& to) {
    // The one place where transitions are written, so the text and both notes stay in step. moved_
    // tells which columns one event moves, and moving_ that a column moves at all.
    out_ += fmt::format("transitions({}.{}, {}, {} -> {})\n", e.name, column, event, from, to);
    moved_[event].insert({e.name, column});
    moving_.insert({e.name, column});
  }

  // Transitions on the status of each entity and on a second Enum column,
  // and an event that moves two of them where there are two.
  void transitions() {
    for (const Entity& e : entities_) {
      const Column& status = e.columns.front();
      for (size_t i = 0, n = 1 + random_.below(3); i < n; ++i) {
        const std::string& from = random_.pick(status.variants);
        const std::string& to = random_.pick(status.variants);
        const bool self_loop = from == to;
        // Four in five of the steps from a state to itself are dropped, and this happens before an
        // event is drawn, so a dropped step costs fewer draws than a kept one.
        if (self_loop && !random_.chance(20)) continue;
        const std::string& event = random_.pick(events_);
        transition(e, "status", event, from, to);
      }
      if (find(e, "phase")) {
        const std::string& there = random_.pick(events_);
        // A phase column is sure of its way from p to q, and has a way back in half the cases,
        // perhaps by another event.
        transition(e, "phase", there, "p", "q");
        if (random_.chance(50)) {
          const std::string& back = random_.pick(events_);
          transition(e, "phase", back, "q", "p");
        }
      }
    }
    const std::string& event = random_.pick(events_);
    // Adds moves until the event changes two columns. If it moves just Job's status and Card is
    // picked, Card's status is added; if Job is picked, its phase is, or failing that Card's
    // status. Two tries are enough from an empty start, except for a lone entity without a phase,
    // which has nothing more to move.
    for (int tries = 0; tries < 2 && moved_[event].size() < 2; ++tries) {
      const Entity& e = random_.pick(entities_);
      const std::vector<std::string>& variants = e.columns.front().variants;
      if (!moved_[event].count({e.name, "status"})) {
        // First and last variant differ, as at least two are kept, so this cannot be a step from a
        // state to itself.
        transition(e, "status", event, variants.front(), variants.back());
      } else if (find(e, "phase") && !moved_[event].count({e.name, "phase"})) {
        transition(e, "phase", event, "p", "q");
      } else if (entities_.size() == 2) {
        const Entity& other = e.name == "Job" ? entities_[1] : entities_[0];
        const std::vector<std::string>& states = other.columns.front().variants;
        transition(other, "status", event, states.front(), states.back());
      }
    }
  }

  void access(const std::string& usecase, const std::string& entity, const std::string& kind) {
    // The kind is part of the key: one use case may create and update the same entity, but each
    // line is written once.
    if (accessed_.insert({usecase, entity, kind}).second) out_ += fmt::format("{}({}, {})\n", kind, usecase, entity);
  }

  // Creators (now and then one that makes both entities, or makes one and
  // raises an event that moves the other), updaters and deleters, some of
  // them of what is also created: rows deleted and made again.
  void accesses() {
    for (const Entity& e : entities_) {
      if (random_.chance(55)) {
        const std::string& creator = random_.pick(usecases_);
        access(creator, e.name, "creates");
      }
      if (random_.chance(35)) {
        const std::string& deleter = random_.pick(usecases_);
        access(deleter, e.name, "deletes");
      }
      for (const std::string& usecase : usecases_)
        if (random_.chance(20)) access(usecase, e.name, "updates");
    }
    // Makes one use case create both entities in a single step. Lines that it already had are not
    // repeated.
    if (entities_.size() == 2 && random_.chance(35)) {
      const std::string& usecase = random_.pick(usecases_);
      access(usecase, "Job", "creates");
      access(usecase, "Card", "creates");
    }
  }

  // A value the column may be set to or compared with.
  std::string value(const Column& column) {
    // Null and present come to 20% each for a nullable column; the rest of the time it gets a
    // plain value of its kind.
    if (column.nullable && random_.chance(40)) return random_.chance(50) ? "null" : "present";
    switch (column.kind) {
      case Kind::Enum: return random_.pick(column.variants);
      case Kind::Bool: return random_.chance(50) ? "true" : "false";
      // These two lie on different sides of the bounds 2 and 4 that atom() uses: 5 is above both
      // and 2 above neither, so a change of the value can change the answer.
      case Kind::Int: return random_.chance(50) ? "2" : "5";
      case Kind::Date:
      case Kind::Clock:
      case Kind::Text: break;
    }
    return "true";
  }

  // Effects on the columns beside the lifecycle, and dates set from now.
  void effects() {
    for (size_t i = 0, n = random_.below(4); i < n; ++i) {
      const Entity& e = random_.pick(entities_);
      std::vector<const Column*> settable;
      for (const Column& column : e.columns)
        if (column.name == "flag" || column.name == "note" || column.name == "amount") settable.push_back(&column);
      if (settable.empty()) continue;
      const Column& column = *random_.pick(settable);
      const std::string& usecase = random_.pick(usecases_);
      const std::string set_to = value(column);
      out_ += fmt::format("sets({}, {}, {} == {})\n", usecase, e.name, column.name, set_to);
      moving_.insert({e.name, column.name});
    }
    // A row's start and due dates, set from now by the use case that makes
    // it, and now and then pushed later by one that updates it.
    for (const Entity& e : entities_) {
      if (!find(e, "due")) continue;
      std::string maker;
      // The set is ordered by use case first, so when several create the entity the last in byte
      // order is kept: Open rather than Close.
      for (const auto& [usecase, entity, kind] : accessed_)
        if (entity == e.name && kind == "creates") maker = usecase;
      if (maker.empty()) {
        // Nobody creates the entity yet, and the dates below need a use case that does, so one is
        // made its creator.
        maker = random_.pick(usecases_);
        access(maker, e.name, "creates");
      }
      // The signs decide whether the dates can meet. "starts <= now" with "due >= now" allows both
      // to be today, which "due <= starts" in the rules would catch; if either sign is strict, due
      // begins later than starts.
      const char* start = random_.chance(70) ? "<=" : "<";
      const char* due = random_.chance(60) ? ">" : ">=";
      out_ += fmt::format("sets({0}, {1}, starts {2} now, true)\nsets({0}, {1}, due {3} now, true)\n", maker, e.name,
                          start, due);
      if (random_.chance(50)) {
        const std::string& renewer = random_.pick(usecases_);
        access(renewer, e.name, "updates");
        out_ += fmt::format("sets({}, {}, due > now, true)\n", renewer, e.name);
      }
      dated_.push_back(e.name);
    }
  }

  // One atom of a rule on the entity: mostly a column something moves.
  std::string atom(const Entity& e) {
    std::vector<const Column*> columns;
    for (const Column& column : e.columns) {
      if (column.kind == Kind::Date) continue;
      // Drawn for every column that is not a date, even one already known to move, so the number
      // of draws does not hang on the effects written before.
      const bool some_other = random_.chance(30);
      if (moving_.count({e.name, column.name}) || some_other) columns.push_back(&column);
    }
    // With nothing collected the status stands in, so unlike the atom() of Generator this one
    // always has an answer.
    const Column& column = columns.empty() ? e.columns.front() : *random_.pick(columns);
    if (column.kind == Kind::Int && random_.chance(50)) {
      const char* op = random_.chance(50) ? ">" : "<=";
      const char* bound = random_.chance(50) ? "2" : "4";
      return fmt::format("{} {} {}", column.name, op, bound);
    }
    const std::string compared = value(column);
    return fmt::format("{} == {}", column.name, compared);
  }

  void rules() {
    for (size_t i = 0, n = 1 + random_.below(2); i < n; ++i) {
      const Entity& e = random_.pick(entities_);
      const size_t kind = random_.below(3);
      const std::string first = atom(e);
      // Drawn even for required, which uses just the first atom, so that each kind of rule spends
      // its draws alike.
      const std::string second = atom(e);
      if (kind == 0) out_ += fmt::format("forbidden({}, {}, {})\n", e.name, first, second);
      if (kind == 1) out_ += fmt::format("required({}, {})\n", e.name, first);
      if (kind == 2) out_ += fmt::format("invariant({}).when({}).then({})\n", e.name, first, second);
    }
    for (const std::string& name : dated_) {
      static const std::vector<std::string> kDated = {"forbidden({}, due <= starts)\n", "forbidden({}, due < starts)\n",
                                                      "forbidden({}, starts > now)\n"};
      // The line break is already part of each pattern.
      out_ += fmt::vformat(random_.pick(kDated), fmt::make_format_args(name));
    }
    // A has/none rule over related rows, some of which may be deleted; not
    // beside dates, whose days over two rows of each entity take TLC
    // minutes.
    if (entities_.size() == 2 && random_.chance(70) && dated_.empty()) {
      static const std::vector<std::string> kRelations = {"relate(Job, Card, 1:N)\n", "relate(Card, Job, N:1)\n",
                                                          "relate(Job, Card, 1:1).optional()\n", ""};
      out_ += random_.pick(kRelations);
      // The condition is about Job and the sought row is a Card, which relies on the order of
      // entities_. A result may read "when(Job, status == a).none(Card, flag == true)".
      const std::string when = atom(entities_[0]);
      const char* quantifier = random_.chance(50) ? "has" : "none";
      const std::string where = atom(entities_[1]);
      out_ += fmt::format("when(Job, {}).{}(Card, {})\n", when, quantifier, where);
    }
    if (random_.chance(15)) {
      // A set has no index, so the pair is reached by stepping from the start. The step is less
      // than the size, and raised_ has at least one pair, so it cannot run off the end.
      const auto& [usecase, event] = *std::next(raised_.begin(), static_cast<long>(random_.below(raised_.size())));
      const Entity& e = random_.pick(entities_);
      const Column& column = e.columns[random_.below(e.columns.size())];
      // Dates have no value to assert and integers are left out too. The check follows the draws,
      // so a refused column means no assertion and not another try.
      if (column.kind != Kind::Date && column.kind != Kind::Int) {
        const std::string asserted = value(column);
        out_ += fmt::format("after({}).assert({}.{} == {})\n", usecase, e.name, column.name, asserted);
      }
    }
    if (random_.chance(50)) {
      const Entity& e = random_.pick(entities_);
      const size_t kind = random_.below(3);
      // Both atoms are drawn whichever form is chosen; eventually leaves the second one aside.
      const std::string first = property_atom(e);
      const std::string second = property_atom(e);
      if (kind == 0) out_ += fmt::format("property Live{} eventually({})\n", e.name, first);
      if (kind == 1) out_ += fmt::format("property Live{} leads_to({}, {})\n", e.name, first, second);
      if (kind == 2) out_ += fmt::format("property Safe{} always({} or {})\n", e.name, first, second);
    }
  }

  std::string property_atom(const Entity& e) {
    std::vector<const Column*> columns;
    for (const Column& column : e.columns)
      if (column.kind == Kind::Enum || column.kind == Kind::Bool) columns.push_back(&column);
    const Column& column = *random_.pick(columns);
    const char* op = random_.chance(70) ? "==" : "!=";
    const std::string compared = value(column);
    return fmt::format("{}.{} {} {}", e.name, column.name, op, compared);
  }

  Random random_;
  std::string out_;
  std::vector<Entity> entities_;
  std::vector<std::string> usecases_;
  std::vector<std::string> events_;
  // A set, so picks from it go by sorted order and not by the order in which the lines were
  // written.
  std::set<std::pair<std::string, std::string>> raised_;                  // (use case, event)
  std::set<std::tuple<std::string, std::string, std::string>> accessed_;  // (use case, entity, kind)
  std::map<std::string, std::set<std::pair<std::string, std::string>>> moved_;  // event: (entity, column)
  std::set<std::pair<std::string, std::string>> moving_;  // (entity, column) something changes
  std::vector<std::string> dated_;                        // the entities whose dates are set from now
  // Outlives the making of one entity on purpose: what Job sets, Card reads.
  bool dated_entity_ = false;                             // an entity has dates
};

}  // namespace

// A fixed row of numbers per shape. The Related row is passed to related_random_model; the two
// generators above do not read this table and keep their own counts in their code.
RandomBounds random_bounds(RandomShape shape) {
  switch (shape) {
    case RandomShape::Sharp:
    case RandomShape::Loose: return {2, 7, 4, 4, 6};
    case RandomShape::Wide: return {2, 5, 4, 4, 9};
    case RandomShape::Broad: return {3, 6, 4, 11, 12};
    case RandomShape::Compound: return {2, 4, 3, 5, 7};
    case RandomShape::Related: return {4, 2, 3, 6, 5};
  }
  // For a shape without a case above.
  return {};
}

// Makes a fresh generator for every call, so nothing carries over from one model to the next.
// Compound and related models have generators of their own; the four remaining shapes leave the
// switch and share Generator.
std::string random_model(uint64_t seed, RandomShape shape) {
  switch (shape) {
    case RandomShape::Compound: return CompoundGenerator(seed).model();
    case RandomShape::Related: return related_random_model(seed, random_bounds(shape));
    case RandomShape::Sharp:
    case RandomShape::Loose:
    case RandomShape::Wide:
    case RandomShape::Broad: break;
  }
  return Generator(seed, shape).model();
}

}  // namespace trovlet::testing
