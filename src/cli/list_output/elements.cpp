// The id/label lists and the requirement, decision and use-case lists.

#include "cli/list_output/elements.h"

#include <array>

#include "cli/list_output/adr_targets.h"
#include "cli/list_output/render.h"
#include "core/query/order_by_id.h"
#include "emit/csv_tables/shared_tables.h"

namespace trovlet {

namespace {

constexpr std::array<std::string_view, 2> kIdLabelHeaders = {"id", "label"};

// Two columns at least as wide as "ID" and "LABEL"; a data line ends after
// its label, unpadded.
std::string render_id_label_list(const ListRows& rows, ListFormat format, std::string_view label) {
  ListLayout layout;
  layout.empty_table = "No " + std::string(label) + " found.\n";
  layout.pad_last_cell = false;
  return render_list(kIdLabelHeaders, rows, format, layout);
}

template <NodeKind K>
std::string id_label_list(const Model& model, ListFormat format, std::string_view label) {
  return render_id_label_list(id_label_rows<K>(model), format, label);
}

// One row per element of kind K in id order, made by `row_of`.
template <NodeKind K, class RowOf>
ListRows rows_by_id(const Model& model, RowOf row_of) {
  ListRows rows;
  for (auto key : keys_by_id<K>(model)) rows.push_back(row_of(arena_of<K>(model).get(key), key));
  return rows;
}

constexpr std::array<std::string_view, 11> kRequirementHeaders = {
    "id",    "label",  "priority", "sources",   "stakeholders", "owner", "acceptance_criteria",
    "status", "risk", "rationale", "description"};

constexpr std::array<std::string_view, 12> kAdrHeaders = {
    "id",      "label",        "status",       "context",      "decision",   "consequences",
    "accepted_options", "rejected_options", "reasons", "target_kinds", "target_ids", "description"};

constexpr std::array<std::string_view, 6> kAdrImpactHeaders = {"adr_id",      "adr_label", "adr_status",
                                                               "target_kind", "target_id", "target_label"};

constexpr std::array<std::string_view, 13> kNfrHeaders = {
    "id",         "label",      "metric", "target",  "window",    "slo",        "availability",
    "resilience", "audit", "logging", "retention", "privacy", "description"};

constexpr std::array<std::string_view, 8> kUseCaseHeaders = {
    "id", "label", "preconditions", "guards", "postconditions", "alternatives", "errors", "description"};

// Nfr and constraint elements share the record and the columns.
template <NodeKind K>
std::string nfr_list(const Model& model, ListFormat format, std::string_view label) {
  const ListRows rows = rows_by_id<K>(model, [](const NfrRecord& nfr, auto) -> ListRow {
    return {nfr.id,
            nfr.label,
            optional_cell(nfr.metric),
            optional_cell(nfr.target),
            optional_cell(nfr.window),
            optional_cell(nfr.slo),
            optional_cell(nfr.availability),
            optional_cell(nfr.resilience),
            optional_cell(nfr.audit),
            optional_cell(nfr.logging),
            optional_cell(nfr.retention),
            optional_cell(nfr.privacy),
            optional_cell(nfr.description)};
  });
  return render_rows(kNfrHeaders, rows, format, label);
}

}  // namespace

std::string list_actors(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Actor>(model, format, "actors");
}
std::string list_qualities(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Quality>(model, format, "qualities");
}
std::string list_concepts(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Concept>(model, format, "concepts");
}
std::string list_domain_objects(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::DomainObject>(model, format, "domain objects");
}
std::string list_aggregates(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Aggregate>(model, format, "aggregates");
}
std::string list_value_objects(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::ValueObject>(model, format, "value objects");
}
std::string list_bucs(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Buc>(model, format, "BUCs");
}
std::string list_flows(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Flow>(model, format, "flows");
}
std::string list_steps(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::Step>(model, format, "steps");
}
std::string list_systems(const Model& model, ListFormat format) {
  return id_label_list<NodeKind::System>(model, format, "systems");
}

std::string list_requirements(const Model& model, ListFormat format) {
  const ListRows rows = rows_by_id<NodeKind::Requirement>(model, [](const RequirementRecord& r, auto) -> ListRow {
    return {r.id,
            r.label,
            optional_cell(r.priority),
            joined_cell(r.source),
            joined_cell(r.stakeholder),
            optional_cell(r.owner),
            joined_cell(r.acceptance),
            optional_cell(r.status),
            optional_cell(r.risk),
            optional_cell(r.rationale),
            optional_cell(r.description)};
  });
  return render_rows(kRequirementHeaders, rows, format, "requirements");
}

std::string list_adrs(const Model& model, ListFormat format) {
  const ListRows rows = rows_by_id<NodeKind::Adr>(model, [&](const AdrRecord& adr, AdrKey key) -> ListRow {
    std::vector<std::string_view> kinds;
    std::vector<std::string> ids;
    for (NodeId target : adr_targets(model, key)) {
      kinds.push_back(node_kind_cli_name(target.kind));
      // A reference that names no element adds no id.
      if (std::optional<std::string> id = node_key_id(model, target)) ids.push_back(std::move(*id));
    }
    return {adr.id,
            adr.label,
            optional_cell(adr.adr_status),
            joined_cell(adr.context),
            optional_cell(adr.decision),
            joined_cell(adr.consequence),
            joined_cell(adr.accepted),
            joined_cell(adr.rejected),
            joined_cell(adr.reason),
            joined_cell(kinds),
            joined_cell(ids),
            optional_cell(adr.description)};
  });
  return render_rows(kAdrHeaders, rows, format, "ADRs");
}

std::string list_adr_impact(const Model& model, ListFormat format) {
  ListRows rows;
  for (AdrKey key : keys_by_id<NodeKind::Adr>(model)) {
    const AdrRecord& adr = model.adrs.get(key);
    for (NodeId target : adr_targets(model, key)) {
      rows.push_back({adr.id, adr.label, optional_cell(adr.adr_status), std::string(node_kind_cli_name(target.kind)),
                      optional_cell(node_key_id(model, target)), optional_cell(node_key_label(model, target))});
    }
  }
  // Merges the rows of ADRs that share an id; otherwise keeps the order.
  stable_sort_by_ids(rows, [](const ListRow& row) {
    return std::tuple<std::string_view, std::string_view, std::string_view>(row[0], row[3], row[4]);
  });
  return render_rows(kAdrImpactHeaders, rows, format, "ADR impacts");
}

std::string list_nfrs(const Model& model, ListFormat format) {
  return nfr_list<NodeKind::Nfr>(model, format, "NFRs");
}

std::string list_constraints(const Model& model, ListFormat format) {
  return nfr_list<NodeKind::Constraint>(model, format, "constraints");
}

std::string list_usecases(const Model& model, ListFormat format) {
  const ListRows rows = rows_by_id<NodeKind::UseCase>(model, [](const UseCaseRecord& u, auto) -> ListRow {
    return {u.id,
            u.label,
            joined_cell(u.precondition),
            joined_cell(u.guard),
            joined_cell(u.postcondition),
            joined_cell(u.alternative),
            joined_cell(u.error),
            optional_cell(u.description)};
  });
  return render_rows(kUseCaseHeaders, rows, format, "use cases");
}

}  // namespace trovlet
