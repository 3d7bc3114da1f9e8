#pragma once
// The names elements go by in one diagram's text. An element goes by its id
// as written, the name other tools and people know it by. Ids are unique
// only per kind and module, though, and diagram syntaxes reserve some words:
// an element whose id is reserved, or is already the name of another element
// of the same diagram, goes by the kind-prefixed alias "{kind}__{id}" with
// the id sanitised (and "_2", "_3", ... appended should that be taken too).
// Names are handed out in the order they are first asked for, which is the
// order the diagram declares its elements in, so the first keeps its id.

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/model/model.h"
#include "emit/diagram/node_table.h"

namespace trovlet {

// "{prefix}__{sanitised id}", the alias form of the diagrams that need
// identifiers.
std::string diagram_alias(std::string_view prefix, std::string_view id);

// Words of a printer's syntax that no element may go by.
struct ReservedWords {
  std::span<const std::string_view> words;
  // The syntax reads the words in any letter case (End, END as end).
  bool ignore_case = false;
  // Words reserved in this letter case alone, whatever `ignore_case` says.
  std::span<const std::string_view> exact_words = {};
  // Endings no name may have (matched as `ignore_case` says): the syntax
  // reads a line ending in such a name together with the next line.
  std::span<const std::string_view> endings = {};
};

// Aliases that stay apart in diagrams whose aliases are made from ids
// (prefixed, so never a keyword) and so meet only when two elements share
// an id: the first thing to ask for a base alias gets it, every other thing
// asking for the same base the first free "{base}_2", "{base}_3", ...
class DistinctAliases {
 public:
  // The alias of the thing `key` identifies, made from `base` the first time
  // it is asked for.
  const std::string& alias(std::string key, std::string base);
  // A key for an element of the model, for `alias` and for composite keys.
  static std::string key_of(NodeId node);

 private:
  std::unordered_map<std::string, std::string> by_key_;
  std::unordered_set<std::string> taken_;
};

class DiagramNames {
 public:
  explicit DiagramNames(const Model& model)
      : model_(&model), model_names_(model.name_index.entries.names().get()), names_(model) {}

  // Keeps a name for something of the diagram's own (a participant that is
  // no element, a keyword of the syntax).
  void reserve(std::string_view name);
  void reserve(const ReservedWords& reserved);
  // The node's name; absent when the node names no live element.
  std::optional<std::string_view> name_of(NodeId node);

 private:
  const Model* model_;
  bool taken(std::string_view name) const;
  void take(std::string_view name);

  // The model's table of name texts: a name taken that is in it (every
  // element id is) is kept as a bit by its name id, so that a lookup costs
  // one probe of a flat table and one bit, however large the diagram.
  const NameTable* model_names_;
  std::vector<uint64_t> taken_ids_;
  NodeTable<std::string_view> names_;
  // Names taken that the model's table lacks (reserved words, aliases).
  std::unordered_set<std::string_view> taken_;
  // Reserved words of any letter case, in lower case.
  std::unordered_set<std::string> taken_any_case_;
  size_t longest_any_case_ = 0;
  // Reserved endings, each with whether it is matched in any letter case
  // (then in lower case).
  std::vector<std::pair<std::string, bool>> endings_;
  // Reserved words and aliases; a deque keeps the views into it valid.
  std::deque<std::string> owned_;
};

}  // namespace trovlet
