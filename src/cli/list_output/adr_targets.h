#pragma once
// What an ADR decides, and the lookups that turn element references into
// id and label texts for the ADR lists.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// The element's id (label); none for a reference that names no element.
std::optional<std::string> node_key_id(const Model& model, NodeId node);
std::optional<std::string> node_key_label(const Model& model, NodeId node);

// (kind's command-line name, id or the empty text): the order of decided
// elements, by kind name first, so "buc" comes before "entity".
std::pair<std::string_view, std::string_view> element_sort_key(const Model& model, NodeId node);

// The objects of the ADR's decides statements, stably ordered by
// element_sort_key; an element decided twice is listed twice.
std::vector<NodeId> adr_targets(const Model& model, AdrKey adr);

}  // namespace trovlet
