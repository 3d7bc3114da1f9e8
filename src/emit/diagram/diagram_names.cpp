/*
 * Hands out names that stay distinct within one diagram, in two ways. DistinctAliases maps
 * caller-made keys to prefixed aliases, while DiagramNames prefers an element's own id and falls
 * back to an alias when that is taken. Both remember their answer, so asking again gives the same
 * name, and both settle clashes by counting up from 2.
 */
#include "emit/diagram/diagram_names.h"

#include <algorithm>

#include "emit/diagram/element_text.h"
#include "support/ascii_case.h"

namespace trovlet {

std::string diagram_alias(std::string_view prefix, std::string_view id) {
  std::string alias(prefix);
  alias += "__";
  alias += sanitize_diagram_id(id);
  return alias;
}

const std::string& DistinctAliases::alias(std::string key, std::string base) {
  auto [found, added] = by_key_.try_emplace(std::move(key));
  if (!added) return found->second;
  std::string alias = base;
  // With "a" and "a_2" already taken, a new key asking for "a" gets "a_3".
  for (size_t n = 2; taken_.count(alias); ++n) alias = base + "_" + std::to_string(n);
  taken_.insert(alias);
  found->second = std::move(alias);
  return found->second;
}

// The closing ";" keeps joined keys unambiguous: without it, "0:1" before "12:3" and "0:11" before
// "2:3" would both read "0:112:3".
std::string DistinctAliases::key_of(NodeId node) {
  std::string key = std::to_string(static_cast<unsigned>(node.kind));
  key += ':';
  key += std::to_string(node.index);
  key += ';';
  return key;
}

void DiagramNames::reserve(std::string_view name) {
  // Copied into owned_ first, since taken_ may keep only a view and the caller's text may not
  // last.
  if (!taken(name)) take(owned_.emplace_back(name));
}

void DiagramNames::reserve(const ReservedWords& reserved) {
  for (std::string_view word : reserved.exact_words) reserve(word);
  for (std::string_view ending : reserved.endings)
    endings_.emplace_back(reserved.ignore_case ? ascii_lowered(ending) : std::string(ending), reserved.ignore_case);
  for (std::string_view word : reserved.words) {
    if (!reserved.ignore_case) {
      reserve(word);
      continue;
    }
    taken_any_case_.insert(ascii_lowered(word));
    longest_any_case_ = std::max(longest_any_case_, word.size());
  }
}

void DiagramNames::take(std::string_view name) {
  // Name id 130 is bit 2 of word 2. The resize covers the whole name table at once, so it grows
  // only on the first such name while the table keeps its size.
  if (const std::optional<uint32_t> id = model_names_->find(name)) {
    if (taken_ids_.size() <= *id / 64) taken_ids_.resize(model_names_->size() / 64 + 1, 0);
    taken_ids_[*id / 64] |= uint64_t{1} << (*id % 64);
    return;
  }
  taken_.insert(name);
}

bool DiagramNames::taken(std::string_view name) const {
  // Looks in the same place take() would have written: the bits for a name in the model's table,
  // the set for any other.
  if (const std::optional<uint32_t> id = model_names_->find(name)) {
    if (*id / 64 < taken_ids_.size() && (taken_ids_[*id / 64] >> (*id % 64) & 1)) return true;
  } else if (taken_.count(name)) {
    return true;
  }
  for (const auto& [ending, any_case] : endings_) {
    if (name.size() < ending.size()) continue;
    const std::string_view tail = name.substr(name.size() - ending.size());
    if (any_case ? ascii_lowered(tail) == ending : tail == ending) return true;
  }
  // Most names are longer than every word: no lower-case copy for them.
  return name.size() <= longest_any_case_ && taken_any_case_.count(ascii_lowered(name));
}

std::optional<std::string_view> DiagramNames::name_of(NodeId node) {
  if (const std::string_view* known = names_.find(node)) return *known;
  std::optional<std::string_view> id = node_id_text(*model_, node);
  if (!id) return std::nullopt;
  std::string_view name = *id;
  if (taken(name)) {
    const std::string base = diagram_alias(sanitize_diagram_id(node_kind_cli_name(node.kind)), *id);
    std::string alias = base;
    // The alias passes the same test as the id, reserved endings included, so an alias that still
    // ends in one moves on to "_2".
    for (size_t n = 2; taken(alias); ++n) alias = base + "_" + std::to_string(n);
    name = owned_.emplace_back(std::move(alias));
  }
  take(name);
  names_.set(node, name);
  return name;
}

}  // namespace trovlet
