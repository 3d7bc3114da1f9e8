#pragma once
// The AsyncAPI 3.1.0 event catalog of the model: a channel and a message
// per event, a publishing operation for each event some use case raises or
// the outbox holds, a consuming operation for each event that triggers use
// cases or BUCs or drives transitions. Reads the whole model; never fails.
// Where modules share an event id, the later events are written under
// "{id}_2", ... (channel, message, operations, address and name), and the
// warnings say so.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/model.h"
#include "emit/exported_text.h"
#include "support/json/json_value.h"

namespace trovlet {

ExportedText export_asyncapi(const Model& model);

JsonValue build_asyncapi_document(const Model& model, std::vector<std::string>& warnings);

// The channel, message and operation name of an event id: ASCII letters,
// digits, "_", "-" and "." kept, every other character one "_"; "Event" for
// the empty id.
std::string asyncapi_message_name(std::string_view event_id);

// {"action": action, "channel": {"$ref"}, "messages": [{"$ref"}]} for the
// name, without extension members.
JsonValue asyncapi_operation(std::string_view action, std::string_view name);

// {"from": ..., "to": ...} per pair, ordered by their compact JSON text.
JsonValue transition_objects(const std::vector<std::pair<std::string, std::string>>& transitions);

}  // namespace trovlet
