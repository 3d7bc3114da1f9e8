/*
 * Builds the document in stages: APIs and DTOs are listed in id order, place_operations gives each
 * API with a method and a path its place or fails the export, and only then are the names settled
 * and the JSON tree filled. DocumentNames is complete before any operation or schema is written,
 * so references, operation ids and security requirements use the same names as the components they
 * point to. The stages append to one warnings vector, so its order is the order of the stages.
 * export_openapi renders the finished tree as text.
 */
#include "emit/openapi/openapi.h"

#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/access/openapi_route.h"
#include "core/model/relation_index.h"
#include "core/query/order_by_id.h"
#include "emit/distinct_ids.h"
#include "emit/enum_values.h"
#include "emit/openapi/openapi_schema.h"
#include "support/component_name.h"
#include "support/json/json_text.h"
#include "support/unique_names.h"

namespace trovlet {

namespace {

// Starts the warnings and both paragraphs of the refusal; the route tests match it literally.
constexpr std::string_view kOpenApiOutput = "openapi export";

// An API that gives an operation, and where the operation goes.
struct Operation {
  ApiKey api;
  // The text finally written: normalised, and replaced by an earlier path's text when the two
  // share a shape.
  std::string path;
  std::vector<std::string> parameters;  // the path's template names
  std::string method;                   // lower case
};

// "a", "a and b", "a, b and c".
std::string joined_clauses(const std::vector<std::string>& clauses) {
  std::string text;
  for (size_t i = 0; i < clauses.size(); ++i) {
    // The conditional is the whole right side of +=. With three clauses, i = 1 adds ", " and i =
    // 2, the last, adds " and ".
    if (i != 0) text += i + 1 == clauses.size() ? " and " : ", ";
    text += clauses[i];
  }
  return text;
}

// The refusal of a document that would hold fewer operations than the model
// has APIs: each API whose method is no operation, then each later API of a
// route beside the first one.
Error unplaced_apis_error(const Model& model, const std::vector<ApiKey>& unknown_methods,
                          const std::vector<std::pair<ApiKey, ApiKey>>& shared) {
  std::string text;
  if (!unknown_methods.empty()) {
    text = fmt::format(
        "{}: OpenAPI has operations only for the methods get, put, post, delete, options, head, patch and trace "
        "(in any letter case), so these APIs cannot be written; give each one of those methods:",
        kOpenApiOutput);
    for (ApiKey key : unknown_methods) {
      const ApiRecord& api = model.apis.get(key);
      // The method is dereferenced unchecked: place_operations lists a key only after seeing that
      // both method and path are present. The same holds for the pairs below.
      text += fmt::format("\n  - api '{}' (method '{}')", api.id, *api.method);
    }
  }
  if (!shared.empty()) {
    // One error can carry both paragraphs; the newline is needed only when the first one was
    // written.
    if (!text.empty()) text += '\n';
    text += fmt::format(
        "{}: OpenAPI holds one operation per method and path, and takes paths that differ only in their template "
        "names as one, so these APIs cannot all be written; give each its own method or path:",
        kOpenApiOutput);
  }
  for (const auto& [first_key, later_key] : shared) {
    const ApiRecord& first = model.apis.get(first_key);
    const ApiRecord& later = model.apis.get(later_key);
    // Routes are printed as declared, so the two may look different, as GET /a/{x} and GET /a/{y}
    // do, although they count as one.
    text += fmt::format("\n  - api '{}' ({} {}) and api '{}' ({} {})", first.id, *first.method, *first.path,
                        later.id, *later.method, *later.path);
  }
  return Error(std::move(text));
}

// Places every API that declares a method and a path, in id order. OpenAPI
// requires a path it can read (openapi_path) and one path item for paths it
// reads as one: a path it cannot read is written as one it can, and a path
// read as an earlier one goes under that one's text, each told in
// `warnings`. An API whose method is no OpenAPI operation, and two APIs on
// one route (`openapi_route`), fail the export: the document would lose an
// API.
Result<std::vector<Operation>> place_operations(const Model& model, const std::vector<ApiKey>& apis,
                                                std::vector<std::string>& warnings) {
  std::vector<Operation> operations;
  // The first path met for each shape, whatever its method, because one path item holds all
  // methods of a path.
  std::map<std::string, OpenApiPath> path_of_shape;
  // The first API in id order on each route key; later ones are reported against it.
  std::map<std::string, ApiKey> holder;
  std::vector<ApiKey> unknown_methods;
  std::vector<std::pair<ApiKey, ApiKey>> shared;
  for (ApiKey key : apis) {
    const ApiRecord& api = model.apis.get(key);
    if (!api.method || !api.path) continue;
    std::optional<OpenApiRoute> route = openapi_route(*api.method, *api.path);
    if (!route) {
      unknown_methods.push_back(key);
      continue;
    }
    // try_emplace leaves an existing entry alone, so the first holder stays: A, B and C on one
    // route give the pairs A-B and A-C, never B-C. Leaving here also keeps a refused API from
    // adding path warnings.
    if (auto [held, placed] = holder.try_emplace(std::move(route->key), key); !placed) {
      shared.emplace_back(held->second, key);
      continue;
    }
    OpenApiPath& path = route->path;
    // Comes before the shape lookup, so one API can cause both warnings: '/a/{x y}' is first
    // reported as rewritten, and then, if an earlier API wrote its path as '/a/{x}', as written
    // under that one.
    if (!path.changes.empty())
      warnings.push_back(fmt::format("{}: api '{}' has the path '{}', which {}; it is written as '{}'", kOpenApiOutput,
                                     api.id, *api.path, joined_clauses(path.changes), path.text));
    // The path is copied into the map, not moved, because it is still read and then moved from
    // below.
    auto [same, fresh] = path_of_shape.try_emplace(path.shape, path);
    if (!fresh && same->second.text != path.text) {
      warnings.push_back(fmt::format("{}: api '{}' has the path '{}', which OpenAPI reads as the path '{}' (only "
                                     "the template names differ); it is written under '{}'",
                                     kOpenApiOutput, api.id, path.text, same->second.text, same->second.text));
      // Takes the parameters along with the text, since the declared parameters must carry the
      // names in the written path: '/a/{y}' placed under '/a/{x}' declares x.
      path = same->second;
    }
    operations.push_back({key, std::move(path.text), std::move(path.parameters), std::move(route->method)});
  }
  // Decided after the loop, so that a single error names every API in the way instead of only the
  // first.
  if (!unknown_methods.empty() || !shared.empty()) return unplaced_apis_error(model, unknown_methods, shared);
  return operations;
}

// The securitySchemes key of each auth scheme name the APIs declare, in id
// order: the name itself, or, for a name that is no component name, the
// name made one (and numbered, should that be taken too).
std::map<std::string, std::string, std::less<>> scheme_keys(const Model& model, const std::vector<ApiKey>& apis,
                                                            std::vector<std::string>& warnings) {
  // The transparent comparator std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> keys;
  UniqueNames taken;
  std::vector<std::string_view> odd;
  // Reads all APIs, also those without a method or a path, so a scheme can appear in the
  // components though no operation asks for it.
  for (ApiKey key : apis) {
    const OptText& auth = model.apis.get(key).auth;
    if (!auth || keys.count(*auth)) continue;
    if (component_name(*auth, "") == *auth) {
      taken.take(*auth);
      keys.emplace(*auth, *auth);
    } else {
      // The empty entry marks the name as seen, so a second API with the same name does not queue
      // it again; the loop below fills it in.
      keys.emplace(*auth, std::string());
      odd.push_back(*auth);
    }
  }
  // Runs only when every valid name has been taken, so a renamed scheme cannot claim a key that a
  // later API declares literally.
  for (std::string_view name : odd) {
    std::string& written = keys.find(name)->second;
    written = taken.claim(component_name(name, "scheme"));
    warnings.push_back(fmt::format("{}: auth scheme '{}' is no valid component name; it is written as '{}'",
                                   kOpenApiOutput, name, written));
  }
  return keys;
}

// The names of the document: operation ids, schema names, scheme keys.
struct DocumentNames {
  DistinctIds operations;
  DistinctIds schemas;
  // From the auth name as declared to the key as written; the two differ only for renamed schemes.
  std::map<std::string, std::string, std::less<>> schemes;
};

// {"application/json": {"schema": {"$ref": ...}}}.
JsonValue json_content(const DocumentNames& names, DtoKey dto) {
  JsonValue media = JsonValue::object();
  media.set("schema", openapi_schema_ref(names.schemas.name_of(dto)));
  JsonValue content = JsonValue::object();
  content.set("application/json", std::move(media));
  return content;
}

// OpenAPI requires a description of every response; a caller that has a DTO to show adds the
// content itself.
JsonValue described_response(std::string_view description) {
  JsonValue response = JsonValue::object();
  response.set("description", description);
  return response;
}

// Each {name} of the path as a required string path parameter: a path
// template whose parameters are not declared is not a valid document.
JsonValue path_parameters(const std::vector<std::string>& names) {
  JsonValue parameters = JsonValue::array();
  for (const std::string& name : names) {
    JsonValue schema = JsonValue::object();
    schema.set("type", "string");
    JsonValue parameter = JsonValue::object();
    parameter.set("name", name);
    parameter.set("in", "path");
    // OpenAPI demands "required": true of path parameters, as a URL cannot leave out part of its
    // path.
    parameter.set("required", true);
    parameter.set("schema", std::move(schema));
    parameters.push(std::move(parameter));
  }
  return parameters;
}

// Writes one placed API. Its id, scheme key and DTO names come from `names`, which must therefore
// have been built from the same model and the same placed operations.
JsonValue operation_object(const Model& model, const DocumentNames& names, const Operation& placed) {
  const ApiKey key = placed.api;
  const ApiRecord& api = model.apis.get(key);
  JsonValue operation = JsonValue::object();
  operation.set("operationId", names.operations.name_of(key));
  operation.set("summary", api.label);
  if (api.description) operation.set("description", *api.description);
  if (api.idempotency) operation.set("x-trovlet-idempotency", *api.idempotency);
  if (api.mode) operation.set("x-trovlet-mode", *api.mode);
  if (api.auth) {
    JsonValue requirement = JsonValue::object();
    // The result of find is used unchecked because scheme_keys made an entry for every auth name
    // among the model's APIs. The empty array is the scope list, which OpenAPI 3.0 wants empty for
    // the "http" and "apiKey" types written here.
    requirement.set(names.schemes.find(*api.auth)->second, JsonValue::array());
    JsonValue security = JsonValue::array();
    security.push(std::move(requirement));
    operation.set("security", std::move(security));
  }
  JsonValue parameters = path_parameters(placed.parameters);
  if (!parameters.as_array().empty()) operation.set("parameters", std::move(parameters));

  if (std::optional<DtoKey> request = api_linked_dto(model, key, EdgeKind::Request)) {
    JsonValue body = JsonValue::object();
    body.set("required", true);
    body.set("content", json_content(names, *request));
    operation.set("requestBody", std::move(body));
  }
  JsonValue responses = JsonValue::object();
  // The status follows from the link alone: a response DTO makes it 200 with a body, none makes it
  // 204, which by HTTP has no body.
  if (std::optional<DtoKey> response = api_linked_dto(model, key, EdgeKind::Response)) {
    responses.set("200", described_response("OK")).set("content", json_content(names, *response));
  } else {
    responses.set("204", described_response("No Content"));
  }
  // "default" covers the statuses not listed, so it can stand beside either 200 or 204.
  if (std::optional<DtoKey> error = api_linked_dto(model, key, EdgeKind::ErrorResponse))
    responses.set("default", described_response("Error")).set("content", json_content(names, *error));
  operation.set("responses", std::move(responses));
  return operation;
}

}  // namespace

// Puts the name in as given. json_content passes the distinct schema name rather than the raw DTO
// id, so the reference still meets its key when two DTOs share an id.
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
    // A relation of the right kind whose object is no DTO is passed over, not reported.
    std::optional<DtoKey> dto = predicate.object.as<NodeKind::Dto>();
    if (!dto) continue;
    const std::string& id = model.dtos.get(*dto).id;
    // Strictly smaller replaces, equal does not: for the ids "b", "a", "a" in predicate order, the
    // first "a" is kept.
    if (chosen && !(id < *chosen_id)) continue;
    chosen = dto;
    chosen_id = &id;
  }
  return chosen;
}

JsonValue& openapi_security_scheme(JsonValue& slot, std::string_view name) {
  // Only a Null slot is filled, so a caller may ask again for the same slot without overwriting
  // what is there.
  if (slot.kind() != JsonKind::Null) return slot;
  slot = JsonValue::object();
  // One name has a fixed meaning, a key sent in a header; any other is passed on as the HTTP
  // authentication scheme, so "bearer" gives type "http" with scheme "bearer".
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

Result<JsonValue> build_openapi_document(const Model& model, std::vector<std::string>& warnings) {
  const std::vector<ApiKey> apis = keys_by_id<NodeKind::Api>(model);
  const std::vector<DtoKey> dtos = keys_by_id<NodeKind::Dto>(model);
  Result<std::vector<Operation>> placed = place_operations(model, apis, warnings);
  // Warnings that place_operations pushed before the refusal stay in the caller's vector.
  if (!placed) return std::move(placed).error();
  const std::vector<Operation>& operations = *placed;
  // Only placed APIs take part in naming the operations; one that is not in the document has no
  // operation id to keep distinct.
  std::vector<NodeId> operation_apis;
  for (const Operation& operation : operations) operation_apis.push_back(operation.api);
  // Braced initialisers are evaluated left to right, and scheme_keys pushes its warnings here,
  // ahead of those for operation ids and schemas below.
  const DocumentNames names{DistinctIds(model, operation_apis), DistinctIds(model, dtos),
                            scheme_keys(model, apis, warnings)};
  for (std::string& warning : names.operations.warnings(kOpenApiOutput, [](std::string_view name) {
         return fmt::format("operationId '{}' (operation ids are unique)", name);
       }))
    warnings.push_back(std::move(warning));
  for (std::string& warning : names.schemas.warnings(kOpenApiOutput, [](std::string_view name) {
         return fmt::format("schema '{}' (schema names are unique)", name);
       }))
    warnings.push_back(std::move(warning));

  JsonValue paths = JsonValue::object();
  // Operations with equal path text meet in one path item: GET '/a/{x}' and POST '/a/{y}' were
  // given the same text by place_operations. No method is set twice in an item, because shared
  // routes have already failed the export.
  for (const Operation& operation : operations)
    paths.member_or_insert(operation.path, JsonValue::object()).set(operation.method,
                                                                    operation_object(model, names, operation));

  JsonValue schemas = JsonValue::object();
  // Every DTO gets a schema, whether or not an API links it.
  for (DtoKey key : dtos) {
    const DtoRecord& dto = model.dtos.get(key);
    // The schema writes each enum value once, so a repeated value would otherwise vanish without a
    // word.
    warn_repeated_enum_values(kOpenApiOutput, "dto", dto.id, dto.fields, warnings);
    schemas.set(names.schemas.name_of(key), openapi_dto_schema(dto.fields));
  }
  JsonValue components = JsonValue::object();
  components.set("schemas", std::move(schemas));

  JsonValue schemes = JsonValue::object();
  // The slot is found by the written key but described by the declared name, so renaming a
  // component does not change the HTTP scheme it stands for.
  for (const auto& [name, key] : names.schemes) openapi_security_scheme(schemes.member_or_insert(key, JsonValue()), name);
  if (!schemes.as_object().empty()) components.set("securitySchemes", std::move(schemes));

  JsonValue info = JsonValue::object();
  // OpenAPI requires a title and a version; both are constants here and do not come from the
  // model.
  info.set("title", "Trovlet API");
  info.set("version", "0.1.0");
  JsonValue root = JsonValue::object();
  root.set("openapi", "3.0.3");
  root.set("info", std::move(info));
  root.set("paths", std::move(paths));
  root.set("components", std::move(components));
  return root;
}

Result<ExportedText> export_openapi(const Model& model) {
  ExportedText exported;
  // Warnings go straight into the result. When the build fails, that result is dropped and the
  // caller gets the error alone.
  Result<JsonValue> document = build_openapi_document(model, exported.warnings);
  if (!document) return std::move(document).error();
  exported.text = json_document_text(*document);
  return exported;
}

}  // namespace trovlet
