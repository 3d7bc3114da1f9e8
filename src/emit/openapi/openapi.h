#pragma once
// The OpenAPI 3.0.3 document of the model: one operation per API that has a
// method and a path, one component schema per DTO, and the security schemes
// named by the APIs' auth clauses. Reads the whole model. What OpenAPI would
// not read as the model says (a path it cannot read as declared, an id two
// modules share, a scheme name no component may have) is normalised or
// renamed, and told in the warnings. An API whose method is no OpenAPI
// operation, and two APIs on a route OpenAPI takes as one, fail the export
// instead: the document would silently lack an API.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"
#include "emit/exported_text.h"
#include "support/error.h"
#include "support/json/json_value.h"

namespace trovlet {

// The document text (json_document_text of build_openapi_document).
Result<ExportedText> export_openapi(const Model& model);

Result<JsonValue> build_openapi_document(const Model& model, std::vector<std::string>& warnings);

// {"$ref": "#/components/schemas/{dto_id}"}.
JsonValue openapi_schema_ref(std::string_view dto_id);

// The DTO an API links through `kind` (Request, Response or ErrorResponse):
// of several, the one with the smallest id; of equal ids, the first stated.
std::optional<DtoKey> api_linked_dto(const Model& model, ApiKey api, EdgeKind kind);

// The security scheme object of an auth scheme name, put into its slot of
// the scheme map when the slot is still empty; returns the slot.
JsonValue& openapi_security_scheme(JsonValue& slot, std::string_view name);

}  // namespace trovlet
