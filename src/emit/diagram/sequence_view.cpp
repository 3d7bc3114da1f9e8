/*
 * Selects what a sequence diagram shows: one section per use case that touches data, and the
 * participants those sections name. The predicates are first indexed into lists, and the use cases
 * are filtered by scope and by whether they read or write anything. A planning pass then collects
 * the participants' keys, names are handed out, and a last pass writes the sections using those
 * names. The order matters, because names depend on the full set of participants and on whether
 * the word for the system is needed.
 */
#include "emit/diagram/sequence_view.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "emit/diagram/element_text.h"
#include "emit/diagram/orderings.h"

namespace trovlet {

namespace {

template <class Key, class Value>
using ListsOf = std::unordered_map<Key, std::vector<Value>>;

// The relations the diagram follows, each list in predicate order with
// repeats, so that every per-use-case question is one lookup.
struct SequenceRelations {
  ListsOf<UseCaseKey, ActorKey> actors_of_usecase;
  // Consulted only for a use case that no actor performs directly.
  ListsOf<BucKey, ActorKey> actors_of_buc;
  ListsOf<UseCaseKey, BucKey> bucs_of_usecase;
  ListsOf<UseCaseKey, EntityKey> entities_read_by_usecase;
  // Reads made by an API count towards each use case that invokes it.
  ListsOf<ApiKey, EntityKey> entities_read_by_api;
  ListsOf<UseCaseKey, ScreenKey> screens_of_usecase;
  ListsOf<UseCaseKey, ApiKey> apis_of_usecase;
};

// One pass over the predicates fills all the lists. A relation whose ends are not of the kinds a
// list needs is skipped, so Performs from an actor to anything but a use case or a BUC leaves no
// trace.
SequenceRelations sequence_relations(const Model& model) {
  SequenceRelations r;
  for (const Predicate& p : model.predicates) {
    // Set only when the subject is a use case, which is what Reads, Displays and Invokes need.
    // Performs and Contains have the use case as their object and test that themselves.
    const auto usecase = p.subject.as<NodeKind::UseCase>();
    switch (p.kind) {
      case EdgeKind::Performs:
        if (auto actor = p.subject.as<NodeKind::Actor>()) {
          if (auto target = p.object.as<NodeKind::UseCase>()) r.actors_of_usecase[*target].push_back(*actor);
          if (auto buc = p.object.as<NodeKind::Buc>()) r.actors_of_buc[*buc].push_back(*actor);
        }
        break;
      case EdgeKind::Contains:
        if (auto buc = p.subject.as<NodeKind::Buc>())
          if (auto target = p.object.as<NodeKind::UseCase>()) r.bucs_of_usecase[*target].push_back(*buc);
        break;
      case EdgeKind::Reads:
        if (auto entity = p.object.as<NodeKind::Entity>()) {
          if (usecase) r.entities_read_by_usecase[*usecase].push_back(*entity);
          if (auto api = p.subject.as<NodeKind::Api>()) r.entities_read_by_api[*api].push_back(*entity);
        }
        break;
      case EdgeKind::Displays:
        if (auto screen = p.object.as<NodeKind::Screen>(); screen && usecase)
          r.screens_of_usecase[*usecase].push_back(*screen);
        break;
      case EdgeKind::Invokes:
        if (auto api = p.object.as<NodeKind::Api>(); api && usecase) r.apis_of_usecase[*usecase].push_back(*api);
        break;
      default:
        break;
    }
  }
  return r;
}

// The list under the key; none when the key has no entry.
template <class Key, class Value>
const std::vector<Value>* find_list(const ListsOf<Key, Value>& lists, Key key) {
  // Looks up without inserting, so asking about a key that has no relations leaves the map as it
  // was.
  auto found = lists.find(key);
  return found == lists.end() ? nullptr : &found->second;
}

template <class Key, class Value>
bool has_entries(const ListsOf<Key, Value>& lists, Key key) {
  const std::vector<Value>* list = find_list(lists, key);
  return list && !list->empty();
}

using UseCaseSet = std::optional<std::unordered_set<UseCaseKey>>;

// The use cases a scope admits: those the named BUCs contain directly, or
// those named; none for all elements.
UseCaseSet sequence_scope(const Model& model, const EmitScope& scope) {
  // No set means no limit, which differs from an empty set: ids that match nothing yield an empty
  // set and so an empty diagram.
  if (scope.kind == EmitScopeKind::All) return std::nullopt;
  // The views point into scope.ids, which outlives this call. Repeated ids collapse here.
  const std::unordered_set<std::string_view> ids(scope.ids.begin(), scope.ids.end());
  std::unordered_set<UseCaseKey> usecases;
  if (scope.kind == EmitScopeKind::UseCases) {
    for (const auto& entry : model.usecases)
      if (ids.count(entry.record.id)) usecases.insert(entry.key);
    return usecases;
  }
  // Ids are turned into keys first, so that the predicates can be matched by key. If several BUCs
  // carry the same id, the use cases of all of them are admitted.
  std::unordered_set<BucKey> bucs;
  for (const auto& entry : model.bucs)
    if (ids.count(entry.record.id)) bucs.insert(entry.key);
  for (const Predicate& p : model.predicates) {
    if (p.kind != EdgeKind::Contains) continue;
    auto buc = p.subject.as<NodeKind::Buc>();
    auto usecase = p.object.as<NodeKind::UseCase>();
    if (buc && usecase && bucs.count(*buc)) usecases.insert(*usecase);
  }
  return usecases;
}

// What one section is drawn from, before names are handed out.
struct SectionPlan {
  UseCaseKey usecase;
  std::optional<ActorKey> actor;
  std::optional<ScreenKey> screen;
  const std::vector<ApiKey>* apis = nullptr;  // none: the use case invokes no API
  const access::UseCaseTransactions* transactions = nullptr;
};

// A directly performing actor wins; otherwise the first actor of the first BUC containing the use
// case is taken. Later BUCs are not tried: if B1 has no actor and B2 has one, a use case contained
// in B1 and then B2 gets none, and its section shows the system instead.
std::optional<ActorKey> first_actor(const SequenceRelations& r, UseCaseKey usecase) {
  if (const auto* actors = find_list(r.actors_of_usecase, usecase); actors && !actors->empty())
    return actors->front();
  const auto* bucs = find_list(r.bucs_of_usecase, usecase);
  if (!bucs || bucs->empty()) return std::nullopt;
  const auto* actors = find_list(r.actors_of_buc, bucs->front());
  if (!actors || actors->empty()) return std::nullopt;
  return actors->front();
}

// The elements of the arena whose keys are in the set, by id, equal ids in
// arena order.
template <class Arena, class Key>
std::vector<NodeId> keyed_elements(const Model& model, const Arena& arena, const std::unordered_set<Key>& keys) {
  std::vector<NodeId> nodes;
  // Walks the arena, not the set, because a hash set has no defined order and the stable sort
  // would carry that into elements with equal ids.
  for (const auto& entry : arena)
    if (keys.count(entry.key)) nodes.emplace_back(entry.key);
  sort_by_id(model, nodes);
  return nodes;
}

}  // namespace

std::string_view write_op_word(access::WriteOp op) {
  switch (op) {
    case access::WriteOp::Create: return "create";
    case access::WriteOp::Update: return "update";
    case access::WriteOp::Delete: return "delete";
  }
  // Reached only by a value outside the listed enumerators. With no default case, a compiler that
  // warns about unhandled enumerators can point here when one is added.
  return "create";
}

std::string_view transaction_group_label(access::TxGroupKind kind) {
  switch (kind) {
    case access::TxGroupKind::ApiAtomic: return "transaction (API atomic boundary)";
    case access::TxGroupKind::FkInferred: return "transaction (inferred from FK)";
  }
  return "";
}

// Runs in a fixed sequence: index, filter, plan, name, write sections. Elements lacking a name are
// left out or replaced by the system's name, so the result may hold fewer lines than the model has
// relations.
SequenceDiagram select_sequence_diagram(const Model& model, const EmitOptions& options,
                                        const ReservedWords& reserved) {
  SequenceDiagram diagram{DiagramNames(model), {}, {}, {}, {}, false, {}};
  const UseCaseSet scope = sequence_scope(model, options.scope);
  const SequenceRelations relations = sequence_relations(model);
  const std::vector<access::UseCaseTransactions> transactions = access::transaction_boundaries(model);
  std::unordered_map<UseCaseKey, const access::UseCaseTransactions*> transactions_of;
  // The map points into the vector above, which must not grow or shrink from here on. If a use
  // case had two records, emplace would keep the first.
  for (const access::UseCaseTransactions& record : transactions) transactions_of.emplace(record.usecase, &record);

  // The sequenceable use cases, by id.
  std::vector<NodeId> usecases;
  for (const auto& entry : model.usecases) {
    if (scope && !scope->count(entry.key)) continue;
    auto tx = transactions_of.find(entry.key);
    // A use case earns a section through a transaction group, an ungrouped write, a read of its
    // own, or a read by an API it invokes. Having only an actor, a screen or APIs without reads is
    // not enough.
    bool sequenceable = (tx != transactions_of.end() && (!tx->second->groups.empty() || !tx->second->ungrouped.empty())) ||
                        has_entries(relations.entities_read_by_usecase, entry.key);
    if (const auto* apis = find_list(relations.apis_of_usecase, entry.key); apis && !sequenceable)
      sequenceable = std::any_of(apis->begin(), apis->end(),
                                 [&](ApiKey api) { return has_entries(relations.entities_read_by_api, api); });
    if (sequenceable) usecases.emplace_back(entry.key);
  }
  // This order is also the order of the sections, since plans are made and drawn by walking the
  // same list.
  sort_by_id(model, usecases);

  // Participants.
  std::unordered_set<ActorKey> actor_keys;
  std::unordered_set<ScreenKey> screen_keys;
  std::unordered_set<ApiKey> api_keys;
  std::unordered_set<EntityKey> entity_keys;
  std::vector<SectionPlan> plans;
  bool system_named = false;
  for (NodeId node : usecases) {
    SectionPlan plan;
    plan.usecase = node.key<NodeKind::UseCase>();
    plan.actor = first_actor(relations, plan.usecase);
    if (plan.actor) actor_keys.insert(*plan.actor);
    // Remembered across all use cases: one section without an actor is enough to make the system's
    // name appear in the diagram.
    system_named = system_named || !plan.actor;
    if (auto tx = transactions_of.find(plan.usecase); tx != transactions_of.end()) {
      plan.transactions = tx->second;
      // Entities are gathered from grouped writes, ungrouped writes, direct reads and API reads.
      // The sections draw lines to all four, so a source left out here would produce lines to an
      // undeclared participant.
      for (const access::TxGroup& group : plan.transactions->groups)
        for (const access::TxWrite& write : group.writes) entity_keys.insert(write.entity);
      for (const access::TxWrite& write : plan.transactions->ungrouped) entity_keys.insert(write.entity);
    }
    if (const auto* read = find_list(relations.entities_read_by_usecase, plan.usecase))
      entity_keys.insert(read->begin(), read->end());
    if (const auto* screens = find_list(relations.screens_of_usecase, plan.usecase); screens && !screens->empty()) {
      // Every displayed screen becomes a participant, but the section itself refers only to the
      // first one.
      screen_keys.insert(screens->begin(), screens->end());
      plan.screen = screens->front();
    }
    plan.apis = find_list(relations.apis_of_usecase, plan.usecase);
    // Folding an empty list into none lets the later code call front() after testing only the
    // pointer.
    if (plan.apis && plan.apis->empty()) plan.apis = nullptr;
    if (plan.apis) {
      for (ApiKey api : *plan.apis) {
        api_keys.insert(api);
        if (const auto* read = find_list(relations.entities_read_by_api, api))
          entity_keys.insert(read->begin(), read->end());
      }
    } else {
      // Without an API the system does the reading and writing, so it has to be declared as a
      // participant.
      diagram.needs_system = true;
    }
    plans.push_back(plan);
  }

  // Names, in the order of the declarations; System is kept whenever a line
  // may name it.
  diagram.names.reserve(reserved);
  if (diagram.needs_system || system_named) diagram.names.reserve(kSequenceSystem);
  auto participants = [&](const std::vector<NodeId>& nodes, std::vector<SequenceParticipant>& out) {
    for (NodeId node : nodes) {
      std::optional<std::string_view> name = diagram.names.name_of(node);
      std::optional<std::string_view> label = node_label_text(model, node);
      // An element lacking either a name or a label is not declared.
      if (name && label) out.push_back({node, *name, *label});
    }
  };
  // Names are first asked for in this sequence of actors, screens, APIs and entities, so swapping
  // these lines could change which of two clashing elements keeps the plainer name.
  participants(keyed_elements(model, model.actors, actor_keys), diagram.actors);
  participants(keyed_elements(model, model.screens, screen_keys), diagram.screens);
  participants(keyed_elements(model, model.apis, api_keys), diagram.apis);
  participants(keyed_elements(model, model.entities, entity_keys), diagram.entities);

  // Sections.
  auto name_or = [&](NodeId node, std::string_view fallback) { return diagram.names.name_of(node).value_or(fallback); };
  for (const SectionPlan& plan : plans) {
    // The reference is good only until the next emplace_back on sections, which is why it is taken
    // anew for each plan.
    SequenceSection& section = diagram.sections.emplace_back();
    section.usecase_label = node_label_text(model, plan.usecase).value_or(std::string_view());
    section.actor = plan.actor ? name_or(*plan.actor, kSequenceSystem) : kSequenceSystem;
    if (plan.screen) {
      std::optional<std::string_view> name = diagram.names.name_of(*plan.screen);
      std::optional<std::string_view> label = node_label_text(model, *plan.screen);
      if (name && label) section.screen = SequenceParticipant{*plan.screen, *name, *label};
    }
    // The caller stands in wherever a line has no API of its own: the first invoked API, or the
    // system when there is none.
    const std::string_view caller = plan.apis ? name_or(plan.apis->front(), kSequenceSystem) : kSequenceSystem;
    if (plan.apis) section.first_api = caller;

    auto read = [&](std::string_view reader, EntityKey entity) {
      if (std::optional<std::string_view> name = diagram.names.name_of(entity)) section.reads.emplace_back(reader, *name);
    };
    // API reads come first, in the order the APIs are invoked, then the use case's own reads under
    // the caller's name. With APIs A1 and A2, where A2 reads E1 and the use case reads E2, the
    // lines are A2 to E1, then A1 to E2.
    if (plan.apis)
      for (ApiKey api : *plan.apis)
        if (const auto* entities = find_list(relations.entities_read_by_api, api))
          for (EntityKey entity : *entities) read(name_or(api, caller), entity);
    if (const auto* entities = find_list(relations.entities_read_by_usecase, plan.usecase))
      for (EntityKey entity : *entities) read(caller, entity);

    // Reads are already recorded at this point, so a use case without a transaction record still
    // keeps them. Anything added below is skipped for such a use case.
    if (!plan.transactions) continue;
    auto write = [&](const access::TxWrite& w) -> std::optional<SequenceWrite> {
      std::optional<std::string_view> entity = diagram.names.name_of(w.entity);
      if (!entity) return std::nullopt;
      std::string_view writer = caller;
      // A write keeps its own API as writer only when the use case invokes APIs; otherwise the
      // caller, here the system, writes.
      if (plan.apis && w.api) writer = name_or(*w.api, caller);
      return SequenceWrite{writer, *entity, w.op, false};
    };
    for (const access::TxGroup& group : plan.transactions->groups) {
      // The group is added before its writes are resolved, so it stays in the section even when
      // none of its entities has a name.
      SequenceGroup& drawn = section.groups.emplace_back(SequenceGroup{group.kind, {}});
      for (const access::TxWrite& w : group.writes)
        if (std::optional<SequenceWrite> line = write(w)) drawn.writes.push_back(*line);
    }
    const std::vector<EntityKey>& separate = plan.transactions->separate;
    for (const access::TxWrite& w : plan.transactions->ungrouped) {
      std::optional<SequenceWrite> line = write(w);
      if (!line) continue;
      // Only ungrouped writes can be marked; those in groups keep the false set by the lambda. The
      // mark depends on the entity, so all ungrouped writes to the same entity in this section
      // agree.
      line->unlinked = std::find(separate.begin(), separate.end(), w.entity) != separate.end();
      section.ungrouped.push_back(*line);
    }
  }
  return diagram;
}

}  // namespace trovlet
