/*
 * Reads the texts of an element through one record lookup, turning a missing record into an absent
 * value, and prepares text for drawing. Ids are reduced to identifier characters, and characters a
 * picture cannot hold are swapped for fixed visible forms. The same NodeIds the accessors take can
 * be listed kind by kind.
 */
#include "emit/diagram/element_text.h"

#include <array>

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
  // Two different cases answer absent here; a description that is present but empty still comes
  // back as an empty view.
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
    // Steps over the whole UTF-8 sequence so that it yields one underscore: "ü" is C3 BC and
    // advances by 2. The limit to the bytes left keeps a sequence cut off at the end from running
    // past the string.
    at += std::min(utf8_sequence_length(c), id.size() - at);
  }
  return out;
}

namespace {

// U+2400 to U+241F, the pictures of the control characters 0x00 to 0x1F.
constexpr std::array<std::array<char, 3>, 32> kControlPictures = [] {
  std::array<std::array<char, 3>, 32> pictures{};
  // The last byte carries the code: 0x01 gives E2 90 81, which is U+2401.
  for (size_t c = 0; c < pictures.size(); ++c)
    pictures[c] = {static_cast<char>(0xE2), static_cast<char>(0x90), static_cast<char>(0x80 + c)};
  return pictures;
}();

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

// `i` must be inside the text. The returned views point at constants, so they do not depend on the
// lifetime of `text`.
std::string_view undrawable_character_form(std::string_view text, size_t i, size_t& length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  length = 1;
  if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return {kControlPictures[c].data(), 3};
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  if (c == 0xEF && text.substr(i + 1, 1) == "\xBF" && i + 2 < text.size() &&
      (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
    length = 3;
    return kReplacementCharacter;
  }
  return {};
}

std::vector<NodeId> elements_of_kind(const Model& model, NodeKind kind) {
  std::vector<NodeId> out;
  switch (kind) {
// Each entry of the .def file expands to one case that walks the arena named there, so a kind
// added to the table is covered without an edit here.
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
