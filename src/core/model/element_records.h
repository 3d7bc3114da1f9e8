#pragma once
// The element records, one per kind (several kinds share ElementRecord or
// NfrRecord). Every record begins with id, label and description, so any
// element can be read as an ElementRecord.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/column_def.h"
#include "support/box.h"
#include "support/text_hash.h"

namespace trovlet {

// OptText and TextList are the syntax tree's: an optional text and a list
// of texts.

struct ElementRecord {
  std::string id;
  std::string label;
  OptText description;
};

struct RequirementRecord : ElementRecord {
  OptText priority;
  TextList source;
  TextList stakeholder;
  OptText owner;
  TextList acceptance;
  OptText status;
  OptText risk;
  OptText rationale;
};

struct AdrRecord : ElementRecord {
  OptText adr_status;
  TextList context;
  OptText decision;
  TextList consequence;
  TextList accepted;
  TextList rejected;
  TextList reason;
};

// Shared by the kinds Nfr and Constraint.
struct NfrRecord : ElementRecord {
  OptText metric;
  OptText target;
  OptText window;
  OptText slo;
  OptText availability;
  OptText resilience;
  OptText audit;
  OptText logging;
  OptText retention;
  OptText privacy;
};

struct UseCaseRecord : ElementRecord {
  TextList precondition;
  TextList postcondition;
  TextList guard;
  TextList alternative;
  TextList error;
};

struct ApiRecord : ElementRecord {
  OptText method;
  OptText path;
  OptText idempotency;
  OptText mode;
  OptText auth;
};

// A screen field.
struct FieldRecord : ElementRecord {
  OptText access;
  // Absent unless the required clause is written.
  std::optional<bool> required;
  OptText source;
};

struct StateRecord : ElementRecord {
  // Made for a state that a `transitions` statement names and no `state`
  // declaration gives (id `Entity_state`): the user did not write it.
  bool derived = false;
};

using ColumnPositions = std::unordered_map<std::string, size_t, TextHash, std::equal_to<>>;

struct EntityRecord : ElementRecord {
  // Declared columns in order; the foreign-key pass appends its columns.
  // Add them with add_column, which keeps column_positions.
  std::vector<ColumnDef> columns;
  // Each column name's first position in `columns`, made only once the
  // entity has more columns than a lookup reads in a short scan, so that a
  // lookup by name costs the same however many columns there are while the
  // many small entities carry no table. Only looked up.
  std::optional<Box<ColumnPositions>> column_positions;
  std::vector<std::string> primary_key;
  std::vector<std::vector<std::string>> unique_constraints;
  std::vector<std::vector<std::string>> indexes;
};

// Appends a column; a repeated name keeps the position of its first column.
void add_column(EntityRecord& entity, ColumnDef column);
// The position of the first column of that exact name; none when there is none.
std::optional<size_t> column_position(const EntityRecord& entity, std::string_view name);
// The first column of that exact name; null when there is none.
const ColumnDef* find_column(const EntityRecord& entity, std::string_view name);

// The default of an Enum column when it names one of its variants exactly,
// letter case included; null otherwise (no default, another text, or not an
// Enum). Only such a default says where the column starts.
const std::string* named_enum_default(const ColumnDef& column);

struct DtoRecord : ElementRecord {
  std::vector<ColumnDef> fields;
};

}  // namespace trovlet
