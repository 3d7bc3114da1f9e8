// The id/label lists and the requirement, decision and use-case lists.

#include "cli/list_output/elements.h"

#include <array>
#include <tuple>

#include "cli/list_output/adr_targets.h"
#include "cli/list_output/render.h"
#include "core/query/order_by_id.h"
#include "support/text_table.h"

namespace trovlet {

namespace {

// The order here must match the cells array in id_label_list.
constexpr std::array<std::string_view, 2> kIdLabelHeaders = {"id", "label"};

// Two columns at least as wide as "ID" and "LABEL"; a data line ends after
// its label, unpadded.
template <NodeKind K>
void id_label_list(const Model& model, ListFormat format, std::string_view label, TextSink& out) {
  ListLayout layout = plain_layout(label);
  // This touches only the table: JSON and CSV do not read pad_last_cell.
  layout.pad_last_cell = false;
  // The keys are sorted once, outside the row source, because a table runs the source twice and
  // both runs must yield the same rows.
  const auto keys = keys_by_id<K>(model);
  write_list(
      kIdLabelHeaders,
      [&](const ListRowVisitor& visit) {
        for (auto key : keys) {
          const auto& record = arena_of<K>(model).get(key);
          // The cells are views of the record's own texts, so no ListRow of copied strings is
          // built and visit_row is not needed.
          const std::array<std::string_view, 2> cells = {record.id, record.label};
          visit(cells);
        }
      },
      format, layout, out);
}

// One row per element of kind K in id order, made by `row_of`.
template <NodeKind K, class RowOf>
ListRowSource rows_by_id(const Model& model, RowOf row_of) {
  // The returned source owns its sorted keys but holds the model by reference, so the model must
  // outlive it. Rows are not kept: for a table, row_of runs twice per element, once to measure and
  // once to print, and must give the same cells both times.
  return [&model, row_of, keys = keys_by_id<K>(model)](const ListRowVisitor& visit) {
    for (auto key : keys) visit_row(visit, row_of(arena_of<K>(model).get(key), key));
  };
}

// Headers and cells are matched by position alone. The renderer checks that a row has as many
// cells as there are headers, but two swapped cells of the row in list_requirements would go
// unnoticed, so change both together.
constexpr std::array<std::string_view, 11> kRequirementHeaders = {
    "id",    "label",  "priority", "sources",   "stakeholders", "owner", "acceptance_criteria",
    "status", "risk", "rationale", "description"};

// target_kinds and target_ids are both filled from one walk over adr_targets in list_adrs.
constexpr std::array<std::string_view, 12> kAdrHeaders = {
    "id",      "label",        "status",       "context",      "decision",   "consequences",
    "accepted_options", "rejected_options", "reasons", "target_kinds", "target_ids", "description"};

// One row stands for one pair of ADR and decided element, so the three adr_ columns repeat for an
// ADR that decides several.
constexpr std::array<std::string_view, 6> kAdrImpactHeaders = {"adr_id",      "adr_label", "adr_status",
                                                               "target_kind", "target_id", "target_label"};

// Used for two kinds through nfr_list, so a column added here appears in both the NFR and the
// constraint list.
constexpr std::array<std::string_view, 13> kNfrHeaders = {
    "id",         "label",      "metric", "target",  "window",    "slo",        "availability",
    "resilience", "audit", "logging", "retention", "privacy", "description"};

constexpr std::array<std::string_view, 8> kUseCaseHeaders = {
    "id", "label", "preconditions", "guards", "postconditions", "alternatives", "errors", "description"};

// Nfr and constraint elements share the record and the columns.
template <NodeKind K>
void nfr_list(const Model& model, ListFormat format, std::string_view label, TextSink& out) {
  // The key parameter is auto because its type differs between the two kinds while the record type
  // is the same; the row does not need the key.
  const ListRowSource rows = rows_by_id<K>(model, [](const NfrRecord& nfr, auto) -> ListRow {
    // A clause that is absent and one that holds the empty text both give an empty cell, so the
    // output does not tell them apart.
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
  write_list(kNfrHeaders, rows, format, plain_layout(label), out);
}

}  // namespace

// The ten listers from here on differ only in the node kind and the noun. The noun appears only
// when a table has no rows, here as "No actors found."; an empty list is "[]" in JSON and the
// header line alone in CSV.
void list_actors(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Actor>(model, format, "actors", out);
}
void list_qualities(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Quality>(model, format, "qualities", out);
}
void list_concepts(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Concept>(model, format, "concepts", out);
}
void list_domain_objects(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::DomainObject>(model, format, "domain objects", out);
}
void list_aggregates(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Aggregate>(model, format, "aggregates", out);
}
void list_value_objects(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::ValueObject>(model, format, "value objects", out);
}
void list_bucs(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Buc>(model, format, "BUCs", out);
}
void list_flows(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Flow>(model, format, "flows", out);
}
void list_steps(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::Step>(model, format, "steps", out);
}
void list_systems(const Model& model, ListFormat format, TextSink& out) {
  id_label_list<NodeKind::System>(model, format, "systems", out);
}

void list_requirements(const Model& model, ListFormat format, TextSink& out) {
  const ListRowSource rows = rows_by_id<NodeKind::Requirement>(model, [](const RequirementRecord& r, auto) -> ListRow {
    // The clauses that can occur several times go through joined_cell and the single ones through
    // optional_cell. Two sources "a" and "b" become the one cell "a|b", in JSON too, where the
    // cell is a string and not an array.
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
  write_list(kRequirementHeaders, rows, format, plain_layout("requirements"), out);
}

void list_adrs(const Model& model, ListFormat format, TextSink& out) {
  // The lambda captures the model by reference because it resolves targets while rows are made;
  // the source is used up by write_list before this function returns.
  const ListRowSource rows = rows_by_id<NodeKind::Adr>(model, [&](const AdrRecord& adr, AdrKey key) -> ListRow {
    std::vector<std::string_view> kinds;
    std::vector<std::string> ids;
    // Both cells follow the order of adr_targets and keep duplicates. An ADR that decides a buc B
    // and an entity reference without a record gets the kinds "buc|entity" but the ids "B", so the
    // two cells need not have equally many parts.
    for (NodeId target : adr_targets(model, key)) {
      kinds.push_back(node_kind_cli_name(target.kind));
      // A reference that names no element adds no id.
      if (std::optional<std::string> id = node_key_id(model, target)) ids.push_back(std::move(*id));
    }
    // An ADR that decides nothing still gets its row, with empty target cells, whereas
    // list_adr_impact leaves it out.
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
  write_list(kAdrHeaders, rows, format, plain_layout("ADRs"), out);
}

void list_adr_impact(const Model& model, ListFormat format, TextSink& out) {
  // Only the two references are stored and sorted; the texts are looked up when a row is made.
  struct Impact {
    AdrKey adr;
    NodeId target;
  };
  // All pairs are gathered before any output, since the sort below can move a row across ADRs. An
  // ADR without targets adds no pair, so a model whose ADRs decide nothing prints the empty table
  // text.
  std::vector<Impact> impacts;
  for (AdrKey key : keys_by_id<NodeKind::Adr>(model))
    for (NodeId target : adr_targets(model, key)) impacts.push_back({key, target});
  // Merges the rows of ADRs that share an id; otherwise keeps the order.
  stable_sort_by_ids(impacts, [&](const Impact& impact) {
    // Take two ADRs with the id A1, the first deciding entity E and the second buc B. Gathered as
    // E, B, their rows come out as B, E, because the kind is compared right after the shared ADR
    // id. Each row still shows the label and status of its own ADR, as the pair keeps the ADR's
    // key.
    const auto [kind, id] = element_sort_key(model, impact.target);
    // Spelling out the element types makes the tuple hold views; a deduced type would copy the
    // ADR's id string for each key.
    return std::tuple<std::string_view, std::string_view, std::string_view>(model.adrs.get(impact.adr).id, kind, id);
  });
  const ListRowSource rows = [&](const ListRowVisitor& visit) {
    for (const Impact& impact : impacts) {
      const AdrRecord& adr = model.adrs.get(impact.adr);
      // The kind comes from the reference itself, so a target without a record still gets a row,
      // with its kind filled in and its id and label empty.
      visit_row(visit, {adr.id, adr.label, optional_cell(adr.adr_status),
                        std::string(node_kind_cli_name(impact.target.kind)),
                        optional_cell(node_key_id(model, impact.target)),
                        optional_cell(node_key_label(model, impact.target))});
    }
  };
  write_list(kAdrImpactHeaders, rows, format, plain_layout("ADR impacts"), out);
}

void list_nfrs(const Model& model, ListFormat format, TextSink& out) {
  nfr_list<NodeKind::Nfr>(model, format, "NFRs", out);
}

void list_constraints(const Model& model, ListFormat format, TextSink& out) {
  nfr_list<NodeKind::Constraint>(model, format, "constraints", out);
}

void list_usecases(const Model& model, ListFormat format, TextSink& out) {
  const ListRowSource rows = rows_by_id<NodeKind::UseCase>(model, [](const UseCaseRecord& u, auto) -> ListRow {
    // The cell order must follow kUseCaseHeaders; five of these clauses are lists and print as one
    // joined cell each.
    return {u.id,
            u.label,
            joined_cell(u.precondition),
            joined_cell(u.guard),
            joined_cell(u.postcondition),
            joined_cell(u.alternative),
            joined_cell(u.error),
            optional_cell(u.description)};
  });
  write_list(kUseCaseHeaders, rows, format, plain_layout("use cases"), out);
}

}  // namespace trovlet
