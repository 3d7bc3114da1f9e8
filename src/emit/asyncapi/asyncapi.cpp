/*
 * Builds the AsyncAPI document of a model as a JSON tree and renders it to text.
 * build_asyncapi_document goes through the event flows once, adding a channel and a message per
 * event and up to two operations, and then assembles the sections under the root. One ElementNames
 * object serves the whole build, so an element has the same name wherever it is listed, and its
 * warnings are collected after the last name has been requested. The links between sections are
 * "$ref" strings, so the keys and the reference paths must be built from the same message name.
 */
#include "emit/asyncapi/asyncapi.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/access/event_flows.h"
#include "support/component_name.h"
#include "emit/element_names.h"
#include "support/json/json_text.h"

namespace trovlet {

namespace {

// Tells names.warnings which output the warnings are about.
constexpr std::string_view kAsyncApiOutput = "asyncapi export";

// The names of the keys that name an element, sorted by their bytes,
// repeats kept.
template <NodeKind K>
JsonValue sorted_ids(const Model& model, ElementNames& names, const std::vector<ElementKey<K>>& keys) {
  // Keys without a record in the arena are left out, so the array can be shorter than `keys`.
  std::vector<std::string_view> ids;
  ids.reserve(keys.size());
  for (ElementKey<K> key : keys)
    if (arena_of<K>(model).find(key)) ids.push_back(names(key));
  // string_view compares bytes as unsigned values and ignores the locale, so the output is the
  // same on every machine.
  std::stable_sort(ids.begin(), ids.end());
  JsonValue array = JsonValue::array();
  for (std::string_view id : ids) array.push(id);
  return array;
}

// The callers pass paths that start with "#/", which point inside the same document.
JsonValue ref(std::string target) {
  JsonValue object = JsonValue::object();
  object.set("$ref", std::move(target));
  return object;
}

// The message of an event that goes by `name` (its id unless another
// module's event holds that id too), which "x-trovlet-event-id" keeps.
JsonValue message_object(const Model& model, ElementNames& names, const ElementRecord& event, std::string_view name,
                         const access::EventFlow& flow, bool outbox) {
  // The payload is an open object: additionalProperties admits any member, and the "unspecified"
  // marker says that no shape is given. The event id is written unchanged, so an event named
  // "Paid_2" because of a clash still shows "Paid" here.
  JsonValue payload = JsonValue::object();
  payload.set("type", "object");
  payload.set("additionalProperties", true);
  payload.set("x-trovlet-payload", "unspecified");
  payload.set("x-trovlet-event-id", event.id);
  JsonValue message = JsonValue::object();
  message.set("name", name);
  message.set("title", event.label);
  // Without a description the member is absent rather than empty.
  if (event.description) message.set("summary", *event.description);
  message.set("payload", std::move(payload));
  message.set("x-trovlet-raised-by-usecases", sorted_ids(model, names, flow.raised_by_usecases));
  message.set("x-trovlet-triggers-usecases", sorted_ids(model, names, flow.triggers_usecases));
  message.set("x-trovlet-triggers-bucs", sorted_ids(model, names, flow.triggers_bucs));
  message.set("x-trovlet-transitions", transition_objects(flow.transitions));
  if (outbox) message.set("x-trovlet-outbox", true);
  return message;
}

// The address keeps the event's name as it is, while the keys and the reference use the component
// form: for "a b" the address is "a b" and the message key is "a_b".
JsonValue channel_object(std::string_view address, const std::string& name) {
  JsonValue messages = JsonValue::object();
  messages.set(name, ref("#/components/messages/" + name));
  JsonValue channel = JsonValue::object();
  channel.set("address", address);
  channel.set("messages", std::move(messages));
  return channel;
}

}  // namespace

std::string asyncapi_message_name(std::string_view event_id) { return component_name(event_id, "Event"); }

// The message is referenced through the channel, not through components, because AsyncAPI 3
// requires an operation's messages to be among those of its channel. For "Paid" that is
// "#/channels/Paid/messages/Paid".
JsonValue asyncapi_operation(std::string_view action, std::string_view name) {
  const std::string channel = "#/channels/" + std::string(name);
  JsonValue messages = JsonValue::array();
  messages.push(ref(channel + "/messages/" + std::string(name)));
  JsonValue operation = JsonValue::object();
  operation.set("action", action);
  operation.set("channel", ref(channel));
  operation.set("messages", std::move(messages));
  return operation;
}

// Renders each pair once and keeps the text beside its object, so the sort does not render again
// at every comparison. Repeated pairs are kept.
JsonValue transition_objects(const std::vector<std::pair<std::string, std::string>>& transitions) {
  struct Keyed {
    std::string text;  // the compact JSON form, the sort key
    JsonValue object;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(transitions.size());
  for (const auto& [from, to] : transitions) {
    JsonValue object = JsonValue::object();
    object.set("from", from);
    object.set("to", to);
    // The text has to be taken before the object is moved into `keyed`.
    std::string text = json_compact_text(object);
    keyed.push_back({std::move(text), std::move(object)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.text < b.text; });
  JsonValue array = JsonValue::array();
  for (Keyed& entry : keyed) array.push(std::move(entry.object));
  return array;
}

JsonValue build_asyncapi_document(const Model& model, std::vector<std::string>& warnings) {
  JsonValue channels = JsonValue::object();
  JsonValue operations = JsonValue::object();
  JsonValue messages = JsonValue::object();
  // Events of one id from two modules get a channel, a message and
  // operations each; the use cases and BUCs of the lists are told apart
  // the same way.
  ElementNames names(model, IdNaming::Distinct);
  for (const access::EventFlow& flow : access::event_flows(model)) {
    // A flow whose event has no record is skipped whole, so no reference to a missing message is
    // written.
    const ElementRecord* event = model.events.find(flow.event);
    if (!event) continue;
    const std::string_view event_name = names(flow.event);
    const std::string name = asyncapi_message_name(event_name);
    const bool outbox = model.outbox_events.count(flow.event) > 0;
    channels.set(name, channel_object(event_name, name));
    messages.set(name, message_object(model, names, *event, event_name, flow, outbox));

    // The outbox alone is enough for a publishing operation; its list of raising use cases is then
    // an empty array.
    if (!flow.raised_by_usecases.empty() || outbox) {
      JsonValue publish = asyncapi_operation("send", name);
      publish.set("x-trovlet-raised-by-usecases", sorted_ids(model, names, flow.raised_by_usecases));
      if (outbox) publish.set("x-trovlet-outbox", true);
      operations.set("publish" + name, std::move(publish));
    }
    // One non-empty list is enough, and the operation still carries all three, the others as empty
    // arrays. The "publish" and "consume" prefixes keep both operations of an event under separate
    // keys.
    if (!flow.triggers_usecases.empty() || !flow.triggers_bucs.empty() || !flow.transitions.empty()) {
      JsonValue consume = asyncapi_operation("receive", name);
      consume.set("x-trovlet-triggers-usecases", sorted_ids(model, names, flow.triggers_usecases));
      consume.set("x-trovlet-triggers-bucs", sorted_ids(model, names, flow.triggers_bucs));
      consume.set("x-trovlet-transitions", transition_objects(flow.transitions));
      operations.set("consume" + name, std::move(consume));
    }
  }
  // Asked for only now, when every name the document uses has been requested. Events get a longer
  // wording because a renamed event changes its channel, message and operations, while other
  // elements appear only in lists.
  for (std::string& warning : names.warnings(kAsyncApiOutput, [](NodeKind kind, std::string_view name) {
         return kind == NodeKind::Event
                    ? fmt::format("'{}' (each event has a channel, a message and operations of its own)", name)
                    : fmt::format("'{}'", name);
       }))
    warnings.push_back(std::move(warning));

  JsonValue components = JsonValue::object();
  components.set("messages", std::move(messages));
  JsonValue info = JsonValue::object();
  info.set("title", "Trovlet event catalog");
  info.set("version", "0.1.0");
  JsonValue root = JsonValue::object();
  // This is the version of the AsyncAPI format; the version under "info" is that of the catalog
  // itself.
  root.set("asyncapi", "3.1.0");
  root.set("info", std::move(info));
  root.set("channels", std::move(channels));
  root.set("operations", std::move(operations));
  root.set("components", std::move(components));
  return root;
}

ExportedText export_asyncapi(const Model& model) {
  ExportedText exported;
  exported.text = json_document_text(build_asyncapi_document(model, exported.warnings));
  return exported;
}

}  // namespace trovlet
