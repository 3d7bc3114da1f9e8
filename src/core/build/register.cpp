#include "core/build/register.h"

#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "support/check.h"

namespace trovlet {

namespace {

void report_misplaced_clauses(const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  const NodeKind k = d.kind;
  const ElementClauses& c = clauses_of(d);
  auto report = [&](DiagnosticKind kind) {
    push_diagnostic(file, diagnostics, d.span.start, d.span.end, std::move(kind));
  };
  if (k != NodeKind::Requirement && !c.requirement.empty()) report(diag::requirement_metadata_misplaced(d.name));
  if (k != NodeKind::Adr && !c.adr.empty()) report(diag::adr_metadata_misplaced(d.name));
  if (k != NodeKind::Api && !c.api.empty()) report(diag::api_metadata_misplaced(d.name));
  if (k != NodeKind::Nfr && k != NodeKind::Constraint && !c.nfr.empty())
    report(diag::non_functional_metadata_misplaced(d.name));
  if (k != NodeKind::Field && !c.field.empty()) report(diag::field_metadata_misplaced(d.name));
  if (k != NodeKind::UseCase && !c.usecase.empty()) report(diag::usecase_metadata_misplaced(d.name));
}

template <class Record>
using Tag = std::type_identity<Record>;

template <class Record>
Record head_of(const ElementDecl& d) {
  Record record;
  record.id = d.name;
  record.label = d.label;
  record.description = d.description;
  return record;
}

ElementRecord make_record(Tag<ElementRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  return head_of<ElementRecord>(d);
}

RequirementRecord make_record(Tag<RequirementRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<RequirementRecord>(d);
  const RequirementClauses& c = clauses_of(d).requirement;
  r.priority = c.priority;
  r.source = c.source;
  r.stakeholder = c.stakeholder;
  r.owner = c.owner;
  r.acceptance = c.acceptance;
  r.status = c.status;
  r.risk = c.risk;
  r.rationale = c.rationale;
  return r;
}

AdrRecord make_record(Tag<AdrRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<AdrRecord>(d);
  const AdrClauses& c = clauses_of(d).adr;
  r.adr_status = c.adr_status;
  r.context = c.context;
  r.decision = c.decision;
  r.consequence = c.consequence;
  r.accepted = c.accepted;
  r.rejected = c.rejected;
  r.reason = c.reason;
  return r;
}

NfrRecord make_record(Tag<NfrRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<NfrRecord>(d);
  const NfrClauses& c = clauses_of(d).nfr;
  r.metric = c.metric;
  r.target = c.target;
  r.window = c.window;
  r.slo = c.slo;
  r.availability = c.availability;
  r.resilience = c.resilience;
  r.audit = c.audit;
  r.logging = c.logging;
  r.retention = c.retention;
  r.privacy = c.privacy;
  return r;
}

UseCaseRecord make_record(Tag<UseCaseRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<UseCaseRecord>(d);
  const UseCaseClauses& c = clauses_of(d).usecase;
  r.precondition = c.precondition;
  r.postcondition = c.postcondition;
  r.guard = c.guard;
  r.alternative = c.alternative;
  r.error = c.error;
  return r;
}

ApiRecord make_record(Tag<ApiRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<ApiRecord>(d);
  const ApiClauses& c = clauses_of(d).api;
  r.method = c.method;
  r.path = c.path;
  r.idempotency = c.idempotency;
  r.mode = c.mode;
  r.auth = c.auth;
  return r;
}

FieldRecord make_record(Tag<FieldRecord>, const ElementDecl& d, uint32_t, Diagnostics&) {
  auto r = head_of<FieldRecord>(d);
  const FieldClauses& c = clauses_of(d).field;
  r.access = c.access;
  r.required = c.required;
  r.source = c.source;
  return r;
}

std::vector<ColumnDef> column_defs(const ElementDecl& d) {
  std::vector<ColumnDef> out;
  out.reserve(d.columns.size());
  for (const ColumnDecl& column : d.columns) out.push_back(to_column_def(column));
  return out;
}

// The primary key: the list of the first column-list @pk, else the columns
// with a bare @pk, in column order.
std::vector<std::string> primary_key_of(const ElementDecl& d) {
  for (const ColumnDecl& column : d.columns)
    for (const Annotation& a : column.annotations)
      if (a.kind == AnnotationKind::PkColumns) return std::vector<std::string>(a.columns.begin(), a.columns.end());
  std::vector<std::string> key;
  for (const ColumnDecl& column : d.columns) {
    for (const Annotation& a : column.annotations) {
      if (a.kind == AnnotationKind::Pk) {
        key.emplace_back(column.name);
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
  std::vector<std::vector<std::string>> lists;
  for (const ColumnDecl& column : d.columns) {
    for (const Annotation& a : column.annotations) {
      if (a.kind == bare) lists.push_back({std::string(column.name)});
      if (a.kind == listed) lists.emplace_back(a.columns.begin(), a.columns.end());
    }
  }
  return lists;
}

EntityRecord make_record(Tag<EntityRecord>, const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  check_duplicate_columns(d, "entity", file, diagnostics);
  auto r = head_of<EntityRecord>(d);
  r.columns.reserve(d.columns.size());
  for (ColumnDef& column : column_defs(d)) add_column(r, std::move(column));
  r.primary_key = primary_key_of(d);
  r.unique_constraints = key_lists_of(d, AnnotationKind::Unique, AnnotationKind::UniqueColumns);
  r.indexes = key_lists_of(d, AnnotationKind::Index, AnnotationKind::IndexColumns);
  if (!r.primary_key.empty()) {
    // The key list decides: a bare @pk the list leaves out does not count.
    const std::set<std::string> key(r.primary_key.begin(), r.primary_key.end());
    for (ColumnDef& column : r.columns) column.is_pk = key.count(column.name) > 0;
  }
  return r;
}

DtoRecord make_record(Tag<DtoRecord>, const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  check_duplicate_columns(d, "dto", file, diagnostics);
  auto r = head_of<DtoRecord>(d);
  r.fields = column_defs(d);
  return r;
}

template <NodeKind K>
NodeId add_record_of(Model& model, const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  using Record = typename KindTraits<K>::Record;
  return arena_of<K>(model).add(make_record(Tag<Record>{}, d, file, diagnostics));
}

NodeId add_record(Model& model, const ElementDecl& d, uint32_t file, Diagnostics& diagnostics) {
  switch (d.kind) {
#define NODE_KIND(variant, word, cli, key_type, record, arena) \
  case NodeKind::variant:                                \
    return add_record_of<NodeKind::variant>(model, d, file, diagnostics);
#include "syntax/node_kind.def"
  }
  check_failed(__FILE__, __LINE__, "known kind", "element kind outside the table");
}

}  // namespace

ColumnDef to_column_def(const ColumnDecl& column) {
  ColumnDef def;
  def.name = column.name;
  def.column_type = column.column_type;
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
        break;
      }
    }
    return;
  }
  std::set<std::string_view> seen;
  for (const ColumnDecl& column : columns)
    if (!seen.insert(column.name).second) report(column);
}

void register_declaration(Model& model, const ElementDecl& declaration, const DeclaredName& at,
                          Diagnostics& diagnostics) {
  report_misplaced_clauses(declaration, at.file, diagnostics);
  const NodeId node = add_record(model, declaration, at.file, diagnostics);
  const bool duplicate = model.name_index.entries.insert(at.name, node, at.module);
  TROVLET_CHECK(!duplicate, "a duplicate declaration reached registration");
  model.span_table.set(declaration.kind, at.name, SourceSpan{declaration.span.start, declaration.span.end, at.file});
}

}  // namespace trovlet
