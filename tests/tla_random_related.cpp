#include "tla_random_related.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tla_random_draws.h"

namespace trovlet::testing {

namespace {

// An entity of a related model: a status, now and then one more column.
struct RelatedEntity {
  std::string name;
  std::vector<std::string> states;
  std::optional<std::string> initial;  // the status's default
  std::string extra;                   // "", "flag" (Bool) or "mark" (nullable Enum(x, y))
};

// A use case and what one run of it does.
struct RelatedUseCase {
  std::string name;
  std::set<std::string> creates, updates, deletes;
  std::vector<std::string> raises;
  std::set<std::string> moves;  // the entities its events' transitions move
};

// Job, Card and Crew, a Card belonging to a job and to a crew, so that
// a card joins a job and a crew: the paths of three entities, and of four
// through a Site beside the job. Every draw is a statement of its own or
// comes before any is written, so the models are those of their seeds.
class RelatedGenerator {
 public:
  RelatedGenerator(uint64_t seed, const RandomBounds& bounds)
      : random_(seed ^ 0xbb67ae8584caa73bULL), bounds_(bounds) {}

  std::string model() {
    entities();
    relations();
    usecases();
    out_ += "// seed model (related)\n";
    for (const RelatedEntity& e : entities_) declare(e);
    for (const RelatedUseCase& u : usecases_) out_ += fmt::format("usecase {0} \"{0}\"\n", u.name);
    for (const std::string& event : events_) out_ += fmt::format("event {0} \"{0}\"\n", event);
    out_ += relations_;
    for (const RelatedUseCase& u : usecases_) {
      for (const std::string& event : u.raises) out_ += fmt::format("raises({}, {})\n", u.name, event);
      for (const auto& [kind, entities] :
           {std::pair{"creates", &u.creates}, std::pair{"updates", &u.updates}, std::pair{"deletes", &u.deletes}})
        for (const std::string& e : *entities) out_ += fmt::format("{}({}, {})\n", kind, u.name, e);
    }
    out_ += transitions_ + sets_;
    rules();
    return out_;
  }

 private:
  RelatedEntity& entity(std::string_view name) {
    return *std::find_if(entities_.begin(), entities_.end(), [&](const RelatedEntity& e) { return e.name == name; });
  }
  bool has_entity(std::string_view name) const {
    return std::any_of(entities_.begin(), entities_.end(), [&](const RelatedEntity& e) { return e.name == name; });
  }

  void entities() {
    std::vector<std::string> names = {"Job", "Card", "Crew"};
    if (bounds_.entities > 3 && random_.chance(45)) names.push_back("Site");
    for (const std::string& name : names) {
      RelatedEntity e{name, {"a", "b", "c"}, std::nullopt, ""};
      e.states.resize(std::min<size_t>(2 + random_.below(2), bounds_.variants));
      if (random_.chance(30)) e.initial = random_.pick(e.states);
      if (bounds_.columns > 1 && random_.chance(35)) e.extra = random_.chance(50) ? "flag" : "mark";
      entities_.push_back(e);
    }
  }

  void declare(const RelatedEntity& e) {
    out_ += fmt::format("entity {0} \"{0}\" {{\n  id: Int @pk\n  status: Enum({1}){2}\n", e.name,
                        fmt::join(e.states, ", "), e.initial ? fmt::format(" @default({})", *e.initial) : "");
    if (e.extra == "flag") out_ += "  flag: Bool\n";
    if (e.extra == "mark") out_ += "  mark: Enum(x, y) @null\n";
    out_ += "}\n";
  }

  // A card belongs to a job and to a crew; a crew now and then to a lead
  // crew; a site goes with a job. Optional now and then, and deleting an
  // owner now and then deletes what belongs to it.
  void relations() {
    auto chained = [&](int optional, int cascade) {
      std::string calls;
      if (random_.chance(optional)) calls += ".optional()";
      if (random_.chance(cascade)) calls += ".on_delete(cascade)";
      return calls;
    };
    const size_t job = random_.below(100);
    const char* card_job = job < 55 ? "relate(Card, Job, N:1)" : job < 80 ? "relate(Job, Card, 1:N)" : "relate(Card, Job, 1:1)";
    relations_ += card_job + chained(30, 25) + "\n";
    const char* card_crew = random_.chance(70) ? "relate(Card, Crew, N:1)" : "relate(Crew, Card, 1:N)";
    relations_ += card_crew + chained(40, 15) + "\n";
    if (random_.chance(20)) {
      relations_ += "relate(Crew, Crew, N:1).optional()\n";
      self_related_ = true;
    }
    if (has_entity("Site")) {
      const char* site = random_.chance(50) ? "relate(Site, Job, 1:1)" : "relate(Job, Site, N:1)";
      relations_ += site + chained(45, 0) + "\n";
    }
  }

  RelatedUseCase& usecase(const std::string& name) {
    for (RelatedUseCase& u : usecases_)
      if (u.name == name) return u;
    usecases_.push_back({name, {}, {}, {}, {}, {}});
    return usecases_.back();
  }
  bool room() const { return usecases_.size() < bounds_.usecases; }

  // An event of its own that moves the status of each of `moved`: mostly
  // to another state, now and then to the one it leaves.
  void event(RelatedUseCase& u, const std::string& name, const std::vector<std::string>& moved) {
    events_.push_back(name);
    u.raises.push_back(name);
    for (const std::string& e : moved) {
      const std::vector<std::string>& states = entity(e).states;
      const size_t from = random_.below(states.size());
      const size_t to = random_.chance(15) ? from : (from + 1 + random_.below(states.size() - 1)) % states.size();
      transitions_ += fmt::format("transitions({}.status, {}, {} -> {})\n", e, name, states[from], states[to]);
      u.moves.insert(e);
      moving_.insert(e);
    }
  }

  // The use cases: one that makes a card for the job and crew it moves
  // (rows tied through a third entity), one that moves two related
  // entities by transitions alone (a run the model may leave open), one
  // that replaces a card (deletes one and makes one), one that deletes
  // owners, one that edits, and the makers of the entities made later;
  // the others are there from the start.
  void usecases() {
    if (random_.chance(60)) {
      RelatedUseCase& assign = usecase("Assign");
      assign.creates.insert("Card");
      event(assign, "Assigned", {"Job", "Crew"});
    }
    if (random_.chance(55)) {
      const std::vector<std::vector<std::string>> pairs = {{"Job", "Card"}, {"Card", "Crew"}, {"Job", "Crew"}};
      RelatedUseCase& advance = usecase("Advance");
      event(advance, "Advanced", random_.pick(pairs));
    }
    if (random_.chance(35)) {
      RelatedUseCase& replace = usecase("Replace");
      replace.deletes.insert("Card");
      replace.creates.insert("Card");
      if (random_.chance(50)) event(replace, "Replaced", {"Job"});
    }
    if (random_.chance(35)) {
      std::vector<std::string> owners = {"Job", "Crew"};
      if (has_entity("Site")) owners.push_back("Site");
      RelatedUseCase& drop = usecase("Drop");
      drop.deletes.insert(random_.pick(owners));
    }
    for (const RelatedEntity& e : entities_) {
      if (!random_.chance(55)) continue;
      const bool made_by_assign = e.name == "Card" && !usecases_.empty() && usecases_.front().name == "Assign";
      if (made_by_assign || !room()) continue;
      RelatedUseCase& make = usecase("Make" + e.name);
      make.creates.insert(e.name);
    }
    // A use case that works on rows of each entity: its status moves by an
    // event of its own, and its other column is set.
    for (const RelatedEntity& e : entities_) {
      if (!random_.chance(45)) continue;
      const bool editing =
          std::any_of(usecases_.begin(), usecases_.end(), [](const RelatedUseCase& u) { return u.name == "Edit"; });
      if (!room() && !editing) continue;
      RelatedUseCase& edit = usecase("Edit");
      edit.updates.insert(e.name);
      if (e.extra == "flag") sets_ += fmt::format("sets(Edit, {}, flag == {})\n", e.name, random_.chance(50) ? "true" : "false");
      if (e.extra == "mark") sets_ += fmt::format("sets(Edit, {}, mark == {})\n", e.name, random_.chance(70) ? "x" : "null");
      if (e.extra.empty() || random_.chance(40)) event(edit, "Edited" + e.name, {e.name});
    }
    // Each entity something moves, by a use case there is room for.
    for (const RelatedEntity& e : entities_) {
      if (moving_.count(e.name) || usecases_.empty()) continue;
      event(usecases_[random_.below(usecases_.size())], "Moved" + e.name, {e.name});
    }
  }

  std::string state(const std::string& e) { return random_.pick(entity(e).states); }
  // An atom of a rule on `e`, its column named bare or with the entity.
  std::string atom(const std::string& e, bool qualified) {
    const RelatedEntity& entity = this->entity(e);
    const std::string prefix = qualified ? e + "." : "";
    if (entity.extra == "flag" && random_.chance(30))
      return fmt::format("{}flag == {}", prefix, random_.chance(50) ? "true" : "false");
    if (entity.extra == "mark" && random_.chance(30)) {
      static const std::vector<std::string> kMarks = {"x", "y", "null", "present"};
      return fmt::format("{}mark == {}", prefix, random_.pick(kMarks));
    }
    return fmt::format("{}status == {}", prefix, state(e));
  }

  void rule(std::string text) {
    if (rules_ >= bounds_.rules) return;
    ++rules_;
    out_ += text + "\n";
  }

  // Rules along paths of three and four entities, over every pair, has and
  // none, of one entity, an after(...) and a property over several.
  void rules() {
    if (random_.chance(70)) {
      const bool reversed = random_.chance(30);
      const std::string path = reversed ? "Crew, Card, Job" : "Job, Card, Crew";
      const std::string job = atom("Job", true), crew = atom("Crew", true);
      switch (random_.below(3)) {
        case 0: rule(fmt::format("forbidden(Job, Crew, {}, {}).along({})", job, crew, path)); break;
        case 1: {
          const std::string card = atom("Card", true);
          rule(fmt::format("forbidden(Job, Card, Crew, {}, {}, {}).along({})", job, card, crew, path));
          break;
        }
        default: rule(fmt::format("invariant(Job, Crew).when({}).then({}).along({})", job, crew, path)); break;
      }
    }
    if (has_entity("Site") && random_.chance(50)) {
      const std::string site = atom("Site", true), crew = atom("Crew", true);
      rule(fmt::format("forbidden(Site, Crew, {}, {}).along(Site, Job, Card, Crew)", site, crew));
    }
    if (random_.chance(25)) {
      const std::string job = atom("Job", true), crew = atom("Crew", true);
      rule(fmt::format("forbidden(Job, Crew, {}, {})", job, crew));
    }
    if (random_.chance(50)) {
      const bool from_job = random_.chance(60);
      const std::string from = from_job ? "Job" : "Crew";
      const std::string when = atom(from, false);
      const char* quantifier = random_.chance(65) ? "has" : "none";
      const std::string where = atom("Card", false);
      rule(fmt::format("when({}, {}).{}(Card, {})", from, when, quantifier, where));
    }
    if (self_related_ && random_.chance(30)) {
      const std::string when = atom("Crew", false), where = atom("Crew", false);
      rule(fmt::format("when(Crew, {}).has(Crew, {})", when, where));
    }
    if (random_.chance(50)) {
      const RelatedEntity& e = entities_[random_.below(entities_.size())];
      const std::string first = atom(e.name, false);
      rule(fmt::format("{}({}, {})", random_.chance(60) ? "forbidden" : "required", e.name, first));
    }
    if (random_.chance(30)) {
      const RelatedUseCase& u = usecases_[random_.below(usecases_.size())];
      std::set<std::string> touched = u.creates;
      touched.insert(u.updates.begin(), u.updates.end());
      touched.insert(u.moves.begin(), u.moves.end());
      if (!touched.empty()) {
        const std::string& e = *std::next(touched.begin(), static_cast<long>(random_.below(touched.size())));
        const std::string asserted = atom(e, true);
        rule(fmt::format("after({}).assert({})", u.name, asserted));
      }
    }
    if (random_.chance(50)) {
      static const std::vector<std::pair<std::string, std::string>> kPairs = {
          {"Job", "Card"}, {"Card", "Crew"}, {"Job", "Crew"}};
      const auto& [first, second] = random_.pick(kPairs);
      const std::string a = atom(first, true), b = atom(second, true);
      switch (random_.below(3)) {
        case 0: rule(fmt::format("property Safe{}{} always(not ({} and {}))", first, second, a, b)); break;
        case 1: rule(fmt::format("property Live{}{} eventually({} or {})", first, second, a, b)); break;
        default: rule(fmt::format("property Live{}{} leads_to({}, {})", first, second, a, b)); break;
      }
    }
    // A model without a rule tells nothing.
    if (rules_ == 0) rule(fmt::format("forbidden(Card, {})", atom("Card", false)));
  }

  RandomDraws random_;
  RandomBounds bounds_;
  std::vector<RelatedEntity> entities_;
  std::vector<RelatedUseCase> usecases_;
  std::vector<std::string> events_;
  std::set<std::string> moving_;  // the entities some transition moves
  bool self_related_ = false;
  size_t rules_ = 0;
  std::string relations_, transitions_, sets_;
  std::string out_;
};

}  // namespace

std::string related_random_model(uint64_t seed, const RandomBounds& bounds) {
  return RelatedGenerator(seed, bounds).model();
}

}  // namespace trovlet::testing
