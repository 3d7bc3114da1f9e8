#pragma once
// Business input candidates: the values a person types in when a use case
// runs. Every column that a performed use case (or an API it invokes)
// creates, updates or writes, less the columns the system fills itself:
// keys, foreign keys, defaults and columns the writer's own sets effects
// fill. Read by the business-inputs list and CSV table and the
// business-area diagrams.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"

namespace trovlet::access {

// How the use case touches the entity: creates, updates or writes.
enum class InputOperation : uint8_t { Create, Update, Write };

// "create", "update", "write".
std::string_view input_operation_text(InputOperation operation);

// "{operation}({entity}) requires non-derived column": why a column is an
// input, with the entity as the output names it.
std::string business_input_reason(InputOperation operation, std::string_view entity);

struct BusinessInputCandidate {
  ActorKey actor;
  // A BUC that contains the use case; none when no BUC does.
  std::optional<BucKey> buc;
  UseCaseKey usecase;
  // The invoked API that writes; none when the use case writes itself.
  std::optional<ApiKey> api;
  EntityKey entity;
  std::string column;
  InputOperation operation = InputOperation::Create;
  // business_input_reason of the operation and the entity's id.
  std::string reason;

  friend bool operator==(const BusinessInputCandidate&, const BusinessInputCandidate&) = default;
};

// Ordered by actor id, BUC id, use-case id, entity id, column name, API id
// (a missing BUC or API as the empty id), stable; each candidate once.
std::vector<BusinessInputCandidate> business_input_candidates(const Model& model);

}  // namespace trovlet::access
