#pragma once
// ModuleScope: which file declares which module, which element ids each file
// declares, and per file the names its imports bring into view.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/flat_table.h"
#include "support/name_table.h"

namespace trovlet {

// What a local name stands for: an element id and the module that declares
// it (none for a file's own names when the file declares no module). The
// texts are views: of the scope's name table for a bound name, of the
// caller's text for a name a file without imports resolves to itself.
struct Binding {
  std::string_view name;
  std::optional<std::string_view> module;

  friend bool operator==(const Binding&, const Binding&) = default;
};

// The element ids one file declares, each once, as ids of a name table. A
// name is found by its text or its id; nothing here depends on the order the
// names were declared in. Copies share the ids.
class DeclaredNames {
 public:
  DeclaredNames() = default;
  // For building by hand: the texts, kept in a table of their own.
  DeclaredNames(std::initializer_list<std::string_view> texts);
  // The ids of `names`, in any order and with repeats.
  DeclaredNames(SharedNames names, std::vector<uint32_t> ids);

  bool contains(std::string_view text) const;
  // By an id of names(): constant time for the ids of the longest run of
  // consecutive ones (a file's names first seen in it are interned in a
  // row), logarithmic for the others.
  bool contains_id(uint32_t id) const;
  // Each id once, in ascending order.
  const std::vector<uint32_t>& ids() const;
  const SharedNames& names() const { return names_; }
  size_t size() const { return ids().size(); }

  // The same texts as a set of them.
  friend bool operator==(const DeclaredNames& names, const std::set<std::string>& texts);

 private:
  struct Ids {
    std::vector<uint32_t> sorted;
    // The longest run of consecutive ids in sorted: [run_first, run_end).
    uint32_t run_first = 0;
    uint32_t run_end = 0;
  };
  static std::shared_ptr<const Ids> ids_of(std::vector<uint32_t> ids);

  SharedNames names_;
  std::shared_ptr<const Ids> ids_;
};

// Local name (an element id, or the alias of an imported name) -> binding,
// every text interned; the entries are found through a flat table keyed by
// the local name's id. A file's own names are bound last, as one overlay
// over what its imports bound, rather than copied into the table. Only
// looked up, never walked by callers, so hash order shows nowhere.
class NameBindings {
 public:
  NameBindings() : NameBindings(std::make_shared<NameTable>()) {}
  explicit NameBindings(SharedNames names);
  // For building a table by hand: each pair binds as bind() does.
  NameBindings(std::initializer_list<std::pair<std::string_view, Binding>> entries);

  // Binds `local`, replacing any earlier binding; returns true when the
  // earlier binding stood for another element.
  bool bind(std::string_view local, const Binding& binding);
  // The same with ids of names(); kNoModule for a binding without module.
  // Never an own name: those are bound last.
  bool bind_ids(uint32_t local, uint32_t name, uint32_t module);
  // Binds each name of `own` (ids of names()) to itself in `module`, over
  // whatever the same local names were bound to; once per table. Returns
  // the names that were bound to another element, ascending.
  std::vector<uint32_t> bind_own(const DeclaredNames& own, uint32_t module);
  std::optional<Binding> find(std::string_view local) const;
  // The same as ids of names(): what `local` is bound to, its module
  // kNoModule for none. Saves a resolver hashing the bound texts again.
  struct BoundIds {
    uint32_t name;
    uint32_t module;
  };
  std::optional<BoundIds> find_ids(std::string_view local) const;
  // The number of local names bound.
  size_t size() const { return entries_.size() - shadowed_ + own_.size(); }
  // Makes room for `count` more local names bound by imports.
  void reserve(size_t count);
  const SharedNames& names() const { return names_; }
  static constexpr uint32_t kNoModule = UINT32_MAX;

  // `bindings[local] = binding` binds as bind() does.
  class Slot {
   public:
    Slot(NameBindings& table, std::string_view local) : table_(table), local_(local) {}
    void operator=(const Binding& binding) { table_.bind(local_, binding); }

   private:
    NameBindings& table_;
    std::string_view local_;
  };
  Slot operator[](std::string_view local) { return Slot(*this, local); }

  // The same local names bound to the same texts, whatever the tables' ids.
  friend bool operator==(const NameBindings& a, const NameBindings& b);

 private:
  struct Entry {
    uint32_t local;
    uint32_t name;
    uint32_t module;  // kNoModule for none
  };
  Binding binding_of(const Entry& entry) const;
  std::optional<BoundIds> find_id(uint32_t local) const;

  SharedNames names_;
  FlatTable positions_;  // local name id -> position in entries_
  std::vector<Entry> entries_;
  DeclaredNames own_;
  uint32_t own_module_ = kNoModule;
  // Entries whose local name is an own name, which hides them.
  size_t shadowed_ = 0;
};

struct FileScope {
  NameBindings bindings;
  // Module alias -> module path text.
  std::map<std::string, std::string> aliases;
  // A file without imports resolves names against the whole model; its
  // bindings and aliases are never consulted.
  bool no_imports = true;
};

// Module path texts are the segments joined by "."; all comparisons are
// exact. Per-file tables are indexed by file index, one entry per loaded file.
struct ModuleScope {
  // The texts of bound names and module paths; the model's name index and
  // span table share it, so each id is interned once per run.
  SharedNames names = std::make_shared<NameTable>();
  std::vector<FileScope> file_scopes;
  // Module path -> the first file (in load order) that declares it.
  std::map<std::string, uint32_t> modules;
  // The element ids each file declares (property ids excluded).
  std::vector<DeclaredNames> file_names;
  // The module each file declares, if any.
  std::vector<std::optional<std::string>> file_modules;
};

// The file's scope; empty with no_imports set for an unknown file index.
const FileScope& file_scope_of(const ModuleScope& scope, uint32_t file);
// The module the file declares; none when it declares none.
const std::optional<std::string>& file_module_of(const ModuleScope& scope, uint32_t file);
// The element ids the file declares; empty for an unknown file index.
const DeclaredNames& file_names_of(const ModuleScope& scope, uint32_t file);

}  // namespace trovlet
