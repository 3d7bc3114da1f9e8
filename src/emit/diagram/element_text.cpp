#include "emit/diagram/element_text.h"

#include "support/utf8.h"

namespace trovlet {

std::optional<std::string_view> node_id_text(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  if (!record) return std::nullopt;
  return std::string_view(record->id);
}

std::optional<std::string_view> node_label_text(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  if (!record) return std::nullopt;
  return std::string_view(record->label);
}

std::optional<std::string_view> node_description(const Model& model, NodeId node) {
  const ElementRecord* record = find_element_record(model, node);
  if (!record || !record->description) return std::nullopt;
  return std::string_view(*record->description);
}

std::string sanitize_diagram_id(std::string_view id) {
  std::string out;
  out.reserve(id.size());
  for (size_t at = 0; at < id.size();) {
    const unsigned char c = static_cast<unsigned char>(id[at]);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += keep ? static_cast<char>(c) : '_';
    at += std::min(utf8_sequence_length(c), id.size() - at);
  }
  return out;
}

std::vector<NodeId> elements_of_kind(const Model& model, NodeKind kind) {
  std::vector<NodeId> out;
  switch (kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                      \
    out.reserve(model.arena.size());                           \
    for (const auto& entry : model.arena) out.emplace_back(entry.key); \
    break;
#include "syntax/node_kind.def"
  }
  return out;
}

}  // namespace trovlet
