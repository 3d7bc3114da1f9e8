/*
 * Adds one parsed element declaration to the model: it builds the record for the declaration's
 * kind, stores it in that kind's arena and enters the new node in the name index and the span
 * table. The two public entry points share one set of templates; the constness of the declaration
 * decides whether clause texts and enum variants are copied or moved out of it. Misplaced clauses,
 * duplicate columns and odd enum defaults are reported without stopping the registration. A name
 * that is already registered is different: callers must sort out duplicates first, because here
 * one fails a check.
 */
#include "core/build/register.h"

#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "support/check.h"

namespace trovlet {

namespace {

// Tests each clause group against the kinds that may carry it, so one declaration can give several
// reports, all at its own span. A record builder reads at most the one group that fits its record
// type, so without these reports a misplaced clause would be dropped silently.
void report_misplaced_clauses(const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  const NodeKind k = d.kind;
  const ElementClauses& c = clauses_of(d);
  auto report = [&](DiagnosticKind kind) {
    push_diagnostic(file, diagnostics, d.span.start, d.span.end, std::move(kind));
  };
  if (k != NodeKind::Requirement && !c.requirement.empty()) report(diag::requirement_metadata_misplaced(d.name));
  if (k != NodeKind::Adr && !c.adr.empty()) report(diag::adr_metadata_misplaced(d.name));
  if (k != NodeKind::Api && !c.api.empty()) report(diag::api_metadata_misplaced(d.name));
  // This is the one group that two kinds may carry.
  if (k != NodeKind::Nfr && k != NodeKind::Constraint && !c.nfr.empty())
    report(diag::non_functional_metadata_misplaced(d.name));
  if (k != NodeKind::Field && !c.field.empty()) report(diag::field_metadata_misplaced(d.name));
  if (k != NodeKind::UseCase && !c.usecase.empty()) report(diag::usecase_metadata_misplaced(d.name));
}

// An empty value that selects the make_record overload by record type, since functions cannot be
// overloaded on their return type alone.
template <class Record>
using Tag = std::type_identity<Record>;

// Registration reads a declaration either to copy it (`Decl` is const) or
// as the last reader before it is freed (`Decl` is mutable), when the texts
// it owns move into the record instead of being copied.
template <class T>
decltype(auto) carry(T& value) {
  // Members of a const declaration are const too, so T tells which mode is running: a const T
  // comes back as a const reference and the assignment copies, any other T becomes an rvalue and
  // the assignment may move. A carried member must not be read from the declaration again.
  if constexpr (std::is_const_v<T>)
    return static_cast<const T&>(value);
  else
    return std::move(value);
}

// A written clause group of the declaration; null when none was written.
template <class Group, class Decl>
auto* group_of(Decl& d, std::optional<Box<Group>> ElementClauseGroups::*group) {
  using Held = std::conditional_t<std::is_const_v<Decl>, const Group, Group>;
  // Both the clause set and the group inside it are optional, so both are tested before the group
  // is reached. The group stays owned by the declaration, and the pointer is const exactly when
  // the declaration is, which lets carry choose between copy and move.
  Held* held = nullptr;
  if (d.clauses && ((**d.clauses).*group)) held = ((**d.clauses).*group)->get();
  return held;
}

// Takes the declaration as const in both modes, so id, label and description are copied and stay
// readable in the declaration afterwards.
template <class Record, class Decl>
Record head_of(const Decl& d) {
  Record record;
  record.id = d.name;
  record.label = d.label;
  record.description = d.description;
  return record;
}

// The overloads share one parameter list so that add_record_of can call them all alike; those that
// have nothing to report leave the file id and the diagnostics unnamed.
template <class Decl>
ElementRecord make_record(Tag<ElementRecord>, Decl& d, uint32_t, Diagnostics&) {
  return head_of<ElementRecord>(d);
}

template <class Decl>
StateRecord make_record(Tag<StateRecord>, Decl& d, uint32_t, Diagnostics&) {
  return head_of<StateRecord>(d);
}

template <class Decl>
RequirementRecord make_record(Tag<RequirementRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<RequirementRecord>(d);
  // When no group was written, the fields below keep the defaults of the record. The other
  // clause-reading overloads work the same way.
  if (auto* c = group_of(d, &ElementClauseGroups::requirement)) {
    r.priority = carry(c->priority);
    r.source = carry(c->source);
    r.stakeholder = carry(c->stakeholder);
    r.owner = carry(c->owner);
    r.acceptance = carry(c->acceptance);
    r.status = carry(c->status);
    r.risk = carry(c->risk);
    r.rationale = carry(c->rationale);
  }
  return r;
}

template <class Decl>
AdrRecord make_record(Tag<AdrRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<AdrRecord>(d);
  if (auto* c = group_of(d, &ElementClauseGroups::adr)) {
    r.adr_status = carry(c->adr_status);
    r.context = carry(c->context);
    r.decision = carry(c->decision);
    r.consequence = carry(c->consequence);
    r.accepted = carry(c->accepted);
    r.rejected = carry(c->rejected);
    r.reason = carry(c->reason);
  }
  return r;
}

template <class Decl>
NfrRecord make_record(Tag<NfrRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<NfrRecord>(d);
  if (auto* c = group_of(d, &ElementClauseGroups::nfr)) {
    r.metric = carry(c->metric);
    r.target = carry(c->target);
    r.window = carry(c->window);
    r.slo = carry(c->slo);
    r.availability = carry(c->availability);
    r.resilience = carry(c->resilience);
    r.audit = carry(c->audit);
    r.logging = carry(c->logging);
    r.retention = carry(c->retention);
    r.privacy = carry(c->privacy);
  }
  return r;
}

template <class Decl>
UseCaseRecord make_record(Tag<UseCaseRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<UseCaseRecord>(d);
  if (auto* c = group_of(d, &ElementClauseGroups::usecase)) {
    r.precondition = carry(c->precondition);
    r.postcondition = carry(c->postcondition);
    r.guard = carry(c->guard);
    r.alternative = carry(c->alternative);
    r.error = carry(c->error);
  }
  return r;
}

template <class Decl>
ApiRecord make_record(Tag<ApiRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<ApiRecord>(d);
  if (auto* c = group_of(d, &ElementClauseGroups::api)) {
    r.method = carry(c->method);
    r.path = carry(c->path);
    r.idempotency = carry(c->idempotency);
    r.mode = carry(c->mode);
    r.auth = carry(c->auth);
  }
  return r;
}

template <class Decl>
FieldRecord make_record(Tag<FieldRecord>, Decl& d, uint32_t, Diagnostics&) {
  auto r = head_of<FieldRecord>(d);
  if (auto* c = group_of(d, &ElementClauseGroups::field)) {
    r.access = carry(c->access);
    // Assigned without carry, so this value is copied in both modes.
    r.required = c->required;
    r.source = carry(c->source);
  }
  return r;
}

// The column's name and what its annotations say of it.
ColumnDef column_without_type(const ColumnDecl& column) {
  // Annotations apply in the order written, so a second Default, Label or Derived replaces the
  // text of the first, while each Check adds one more constraint. The type is left for column_def
  // to fill in.
  ColumnDef def;
  def.name = column.name;
  for (const Annotation& a : column.annotations) {
    switch (a.kind) {
      case AnnotationKind::Pk: def.is_pk = true; break;
      case AnnotationKind::Unique: def.is_unique = true; break;
      case AnnotationKind::Index: def.is_indexed = true; break;
      case AnnotationKind::PkColumns:
      case AnnotationKind::UniqueColumns:
      case AnnotationKind::IndexColumns: break;  // these feed the entity's key lists
      case AnnotationKind::Check: def.check_constraints.emplace_back(a.text); break;
      case AnnotationKind::Null: def.is_nullable = true; break;
      case AnnotationKind::Default: def.default_val = a.text; break;
      case AnnotationKind::Label: def.label = a.text; break;
      case AnnotationKind::SoftDelete: def.is_soft_delete = true; break;
      case AnnotationKind::History: def.is_history = true; break;
      case AnnotationKind::Tenant: def.is_tenant_scope = true; break;
      case AnnotationKind::Derived: def.derived_expr = a.text; break;
    }
  }
  return def;
}

// The column as the model keeps it; an enum's variants are carried over.
template <class Column>
ColumnDef column_def(Column& column) {
  // Only the variants can move; name and annotation texts go through a const parameter and are
  // copied. After a taking call the declaration's variants are used up, so later steps must read
  // them from the returned def.
  ColumnDef def = column_without_type(column);
  def.column_type.kind = column.column_type.kind;
  def.column_type.variants = carry(column.column_type.variants);
  index_variants(def);
  return def;
}

template <class Decl>
std::vector<ColumnDef> column_defs(Decl& d) {
  std::vector<ColumnDef> out;
  out.reserve(d.columns.size());
  // `auto&` keeps the constness of the declaration, which decides whether column_def copies or
  // moves the variants.
  for (auto& column : d.columns) out.push_back(column_def(column));
  return out;
}

// The primary key: the list of the first column-list @pk, else the columns
// with a bare @pk, in column order.
std::vector<std::string> primary_key_of(const ElementDecl& d) {
  // All columns are searched for a list before any bare annotation counts. With a bare @pk on `id`
  // and the list (a, b) on a later column, the key is {a, b}; further lists are ignored.
  for (const ColumnDecl& column : d.columns)
    for (const Annotation& a : column.annotations)
      if (a.kind == AnnotationKind::PkColumns) return std::vector<std::string>(a.columns.begin(), a.columns.end());
  std::vector<std::string> key;
  for (const ColumnDecl& column : d.columns) {
    for (const Annotation& a : column.annotations) {
      if (a.kind == AnnotationKind::Pk) {
        key.emplace_back(column.name);
        // Stops at the first match, so a column that carries the bare annotation twice enters the
        // key once.
        break;
      }
    }
  }
  return key;
}

// Unique constraints or indexes: a bare annotation gives the column's own
// name, the column-list form its list.
std::vector<std::vector<std::string>> key_lists_of(const ElementDecl& d, AnnotationKind bare,
                                                   AnnotationKind listed) {
  // Unlike in the primary key, the list form does not override the bare one. A bare annotation on
  // `a` and a list (b, c) give {{a}, {b, c}}, and a repeated annotation gives a repeated entry.
  std::vector<std::vector<std::string>> lists;
  for (const ColumnDecl& column : d.columns) {
    for (const Annotation& a : column.annotations) {
      if (a.kind == bare) lists.push_back({std::string(column.name)});
      if (a.kind == listed) lists.emplace_back(a.columns.begin(), a.columns.end());
    }
  }
  return lists;
}

// An Enum default must name its variant exactly for the state analysis to
// start there; another text (`Active` for `active`) is kept for the exports.
void warn_unnamed_enum_default(const ColumnDef& def, const ColumnDecl& column, std::string_view entity,
                               uint32_t file, Diagnostics& diagnostics) {
  // Reads the variants from the finished def, because the declaration's own may already have been
  // moved out. The empty test below also guards the call to variants.front().
  const std::vector<std::string>& variants = def.column_type.variants;
  if (def.column_type.kind != ColumnTypeKind::Enum || !def.default_val || variants.empty() ||
      named_enum_default(def))
    return;
  push_warning(file, diagnostics, column.span.start, column.span.end,
               diag::enum_default_not_variant(*def.default_val, def.name, entity, variants.front(), variants));
}

template <class Decl>
EntityRecord make_record(Tag<EntityRecord>, Decl& d, uint32_t file, Diagnostics& diagnostics) {
  // This only reports; columns with a repeated name still go through the loop below.
  check_duplicate_columns(d, "entity", file, diagnostics);
  auto r = head_of<EntityRecord>(d);
  // The key lists read the columns' names and annotations, which stay.
  r.primary_key = primary_key_of(d);
  r.unique_constraints = key_lists_of(d, AnnotationKind::Unique, AnnotationKind::UniqueColumns);
  r.indexes = key_lists_of(d, AnnotationKind::Index, AnnotationKind::IndexColumns);
  r.columns.reserve(d.columns.size());
  for (auto& column : d.columns) {
    // Taken before the column is added, so it is the index the new column will have.
    const size_t position = r.columns.size();
    add_column(r, column_def(column));
    warn_unnamed_enum_default(r.columns[position], column, r.id, file, diagnostics);
  }
  if (!r.primary_key.empty()) {
    // The key list decides: a bare @pk the list leaves out does not count.
    const std::set<std::string> key(r.primary_key.begin(), r.primary_key.end());
    // With a bare @pk on `id` and the list (a, b), this clears the flag on `id` and sets it on a
    // and b. When the key is empty, the flags stay as the annotations set them.
    for (ColumnDef& column : r.columns) column.is_pk = key.count(column.name) > 0;
  }
  return r;
}

template <class Decl>
DtoRecord make_record(Tag<DtoRecord>, Decl& d, uint32_t file, Diagnostics& diagnostics) {
  // A dto gets the same duplicate check as an entity, but no key lists are derived from its
  // annotations and its enum defaults raise no warning.
  check_duplicate_columns(d, "dto", file, diagnostics);
  auto r = head_of<DtoRecord>(d);
  r.fields = column_defs(d);
  return r;
}

// The kind fixes both the record type and the arena at compile time. The record is complete before
// it is added, and the arena's answer becomes the node id.
template <NodeKind K, class Decl>
NodeId add_record_of(Model& model, Decl& d, uint32_t file, Diagnostics& diagnostics) {
  using Record = typename KindTraits<K>::Record;
  return arena_of<K>(model).add(make_record(Tag<Record>{}, d, file, diagnostics));
}

template <class Decl>
NodeId add_record(Model& model, Decl& d, uint32_t file, Diagnostics& diagnostics) {
  // The included table expands the macro into one case per row, so a new kind gets its case here
  // without an edit. Its record type still needs a make_record overload.
  switch (d.kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                \
    return add_record_of<NodeKind::variant>(model, d, file, diagnostics);
#include "syntax/node_kind.def"
  }
  // Each case returns, so control gets here only when d.kind holds a value that has no row in the
  // table.
  check_failed(__FILE__, __LINE__, "known kind", "element kind outside the table");
}

template <class Decl>
void register_any(Model& model, Decl& declaration, const DeclaredName& at, Diagnostics& diagnostics) {
  // Runs before the record is built, so reports of misplaced clauses come ahead of those about
  // columns.
  report_misplaced_clauses(declaration, at.file, diagnostics);
  const NodeId node = add_record(model, declaration, at.file, diagnostics);
  // A true result means the name was already taken. The check treats that as an error of the
  // calling code, not as a problem in the source text to report.
  const bool duplicate = model.name_index.entries.insert(at.name, node, at.module);
  TROVLET_CHECK(!duplicate, "a duplicate declaration reached registration");
  // The kind and span are still valid here, since the taking mode moves only clause texts and enum
  // variants.
  model.span_table.set(declaration.kind, at.name, SourceSpan{declaration.span.start, declaration.span.end, at.file});
}

}  // namespace

// The const parameter selects the copying mode, so the column keeps its variants.
ColumnDef to_column_def(const ColumnDecl& column) { return column_def(column); }

// Reports each column whose name occurred earlier, at the later column: for a, b, a, a the third
// and the fourth are reported, the first is not. Both branches below give the same reports in the
// same order.
void check_duplicate_columns(const ElementDecl& declaration, std::string_view kind_word, uint32_t file,
                             Diagnostics& diagnostics) {
  const std::vector<ColumnDecl>& columns = declaration.columns;
  auto report = [&](const ColumnDecl& column) {
    push_diagnostic(file, diagnostics, column.span.start, column.span.end,
                    diag::duplicate_column(column.name, kind_word, declaration.name));
  };
  // Most declarations have a handful of columns: comparing each with those
  // before it costs less than a set's allocations, and only a long list
  // needs the set to stay linear.
  constexpr size_t kScanLimit = 16;
  if (columns.size() <= kScanLimit) {
    for (size_t i = 0; i < columns.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (columns[j].name != columns[i].name) continue;
        report(columns[i]);
        // Limits the reports to one per column. Without it the last column of a, b, a, a would
        // match two earlier ones and be reported twice.
        break;
      }
    }
    return;
  }
  // The set holds views of the column names, which works because the columns do not change while
  // it lives.
  std::set<std::string_view> seen;
  for (const ColumnDecl& column : columns)
    if (!seen.insert(column.name).second) report(column);
}

// Decl deduces to a const type here, so everything is copied and the declaration can still be read
// or registered elsewhere.
void register_declaration(Model& model, const ElementDecl& declaration, const DeclaredName& at,
                          Diagnostics& diagnostics) {
  register_any(model, declaration, at, diagnostics);
}

// Decl deduces to a mutable type here, so the texts of the matching clause group and the enum
// variants are moved out. Names, labels, descriptions, annotations and spans remain, but the
// caller must not count on the clauses or variants afterwards.
void register_declaration_taking(Model& model, ElementDecl& declaration, const DeclaredName& at,
                                 Diagnostics& diagnostics) {
  register_any(model, declaration, at, diagnostics);
}

}  // namespace trovlet
