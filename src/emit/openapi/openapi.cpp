#include "emit/openapi/openapi.h"

#include <algorithm>

#include "core/model/relation_index.h"
#include "core/query/order_by_id.h"
#include "emit/openapi/openapi_schema.h"
#include "support/json/json_text.h"

namespace trovlet {

namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// {"application/json": {"schema": {"$ref": ...}}}.
JsonValue json_content(const Model& model, DtoKey dto) {
  JsonValue media = JsonValue::object();
  media.set("schema", openapi_schema_ref(model.dtos.get(dto).id));
  JsonValue content = JsonValue::object();
  content.set("application/json", std::move(media));
  return content;
}

JsonValue described_response(std::string_view description) {
  JsonValue response = JsonValue::object();
  response.set("description", description);
  return response;
}

// Each {name} of the path as a required string path parameter: a path
// template whose parameters are not declared is not a valid document.
JsonValue path_parameters(std::string_view path) {
  JsonValue parameters = JsonValue::array();
  for (std::string& name : openapi_path_parameters(path)) {
    JsonValue schema = JsonValue::object();
    schema.set("type", "string");
    JsonValue parameter = JsonValue::object();
    parameter.set("name", std::move(name));
    parameter.set("in", "path");
    parameter.set("required", true);
    parameter.set("schema", std::move(schema));
    parameters.push(std::move(parameter));
  }
  return parameters;
}

JsonValue operation_object(const Model& model, ApiKey key, const ApiRecord& api) {
  JsonValue operation = JsonValue::object();
  operation.set("operationId", api.id);
  operation.set("summary", api.label);
  if (api.description) operation.set("description", *api.description);
  if (api.idempotency) operation.set("x-trovlet-idempotency", *api.idempotency);
  if (api.mode) operation.set("x-trovlet-mode", *api.mode);
  if (api.auth) {
    JsonValue requirement = JsonValue::object();
    requirement.set(*api.auth, JsonValue::array());
    JsonValue security = JsonValue::array();
    security.push(std::move(requirement));
    operation.set("security", std::move(security));
  }
  JsonValue parameters = path_parameters(*api.path);
  if (!parameters.as_array().empty()) operation.set("parameters", std::move(parameters));

  if (std::optional<DtoKey> request = api_linked_dto(model, key, EdgeKind::Request)) {
    JsonValue body = JsonValue::object();
    body.set("required", true);
    body.set("content", json_content(model, *request));
    operation.set("requestBody", std::move(body));
  }
  JsonValue responses = JsonValue::object();
  if (std::optional<DtoKey> response = api_linked_dto(model, key, EdgeKind::Response)) {
    responses.set("200", described_response("OK")).set("content", json_content(model, *response));
  } else {
    responses.set("204", described_response("No Content"));
  }
  if (std::optional<DtoKey> error = api_linked_dto(model, key, EdgeKind::ErrorResponse))
    responses.set("default", described_response("Error")).set("content", json_content(model, *error));
  operation.set("responses", std::move(responses));
  return operation;
}

}  // namespace

JsonValue openapi_schema_ref(std::string_view dto_id) {
  JsonValue ref = JsonValue::object();
  ref.set("$ref", "#/components/schemas/" + std::string(dto_id));
  return ref;
}

std::optional<DtoKey> api_linked_dto(const Model& model, ApiKey api, EdgeKind kind) {
  std::optional<DtoKey> chosen;
  const std::string* chosen_id = nullptr;
  // The API's own relations, in predicate order.
  for (uint32_t position : relations_from(model, api)) {
    const Predicate& predicate = model.predicates[position];
    if (predicate.kind != kind) continue;
    std::optional<DtoKey> dto = predicate.object.as<NodeKind::Dto>();
    if (!dto) continue;
    const std::string& id = model.dtos.get(*dto).id;
    if (chosen && !(id < *chosen_id)) continue;
    chosen = dto;
    chosen_id = &id;
  }
  return chosen;
}

JsonValue& openapi_security_scheme(JsonValue& slot, std::string_view name) {
  if (slot.kind() != JsonKind::Null) return slot;
  slot = JsonValue::object();
  if (name == "api_key") {
    slot.set("type", "apiKey");
    slot.set("in", "header");
    slot.set("name", "X-API-Key");
  } else {
    slot.set("type", "http");
    slot.set("scheme", name);
  }
  return slot;
}

std::vector<std::string> openapi_path_parameters(std::string_view path) {
  std::vector<std::string> names;
  size_t open = path.find('{');
  while (open != std::string_view::npos) {
    size_t close = path.find('}', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view name = path.substr(open + 1, close - open - 1);
    // A brace inside the name leaves the template malformed: take from there.
    size_t inner = name.find('{');
    if (inner != std::string_view::npos) {
      open += 1 + inner;
      continue;
    }
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    open = path.find('{', close + 1);
  }
  return names;
}

JsonValue build_openapi_document(const Model& model) {
  const std::vector<ApiKey> apis = keys_by_id<NodeKind::Api>(model);

  JsonValue paths = JsonValue::object();
  for (ApiKey key : apis) {
    const ApiRecord* api = &model.apis.get(key);
    if (!api->method || !api->path) continue;
    JsonValue& item = paths.member_or_insert(*api->path, JsonValue::object());
    item.set(ascii_lower(*api->method), operation_object(model, key, *api));
  }

  JsonValue schemas = JsonValue::object();
  for (DtoKey key : keys_by_id<NodeKind::Dto>(model)) {
    const DtoRecord& dto = model.dtos.get(key);
    schemas.set(dto.id, openapi_dto_schema(dto.fields));
  }
  JsonValue components = JsonValue::object();
  components.set("schemas", std::move(schemas));

  JsonValue schemes = JsonValue::object();
  for (ApiKey key : apis) {
    const OptText& auth = model.apis.get(key).auth;
    if (auth) openapi_security_scheme(schemes.member_or_insert(*auth, JsonValue()), *auth);
  }
  if (!schemes.as_object().empty()) components.set("securitySchemes", std::move(schemes));

  JsonValue info = JsonValue::object();
  info.set("title", "Trovlet API");
  info.set("version", "0.1.0");
  JsonValue root = JsonValue::object();
  root.set("openapi", "3.0.3");
  root.set("info", std::move(info));
  root.set("paths", std::move(paths));
  root.set("components", std::move(components));
  return root;
}

std::string export_openapi(const Model& model) { return json_document_text(build_openapi_document(model)); }

}  // namespace trovlet
