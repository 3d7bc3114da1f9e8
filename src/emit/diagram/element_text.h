#pragma once
// The texts every diagram reads of an element it names by NodeId. The
// accessors answer absent for a key that names no live element instead of
// ending the process, and they copy nothing: the views live as long as the
// model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/model.h"

namespace trovlet {

// The element's declared id; absent for a stale key.
std::optional<std::string_view> node_id_text(const Model& model, NodeId node);
// The element's label; absent for a stale key.
std::optional<std::string_view> node_label_text(const Model& model, NodeId node);
// The element's description as written (blank ones included); absent for a
// stale key or an element without one.
std::optional<std::string_view> node_description(const Model& model, NodeId node);

// The identifier form of an id: ASCII letters and digits stay, every other
// character (a multi-byte one included) becomes one "_".
std::string sanitize_diagram_id(std::string_view id);

// Every element of one kind, in arena (registration) order.
std::vector<NodeId> elements_of_kind(const Model& model, NodeKind kind);

// A character that no diagram can carry into its picture, at `i`: a control
// character other than the tab and the line breaks (an SVG may not hold
// one, and a reader drops it) is drawn as its Unicode control picture
// ("\x01" as U+2401), and U+FFFE and U+FFFF, which no SVG may hold either,
// as U+FFFD. `length` is set to the bytes the character takes; empty for
// any other character.
std::string_view undrawable_character_form(std::string_view text, size_t i, size_t& length);

}  // namespace trovlet
