#pragma once
// The element lists of `list`: one lister per kind, each reading its arena
// in id order (stable, so equal ids from different modules keep their
// registration order) and writing the rendered text as its rows are made.
// Each shows every element by its id, even one that modules share; only the
// entity list, whose foreign-key cells name entities of its own rows, tells
// those apart as the `csv` entity table does.

#include <string>
#include <vector>

#include "cli/args/value_enums.h"
#include "core/model/model.h"
#include "support/text_sink.h"

namespace trovlet {

// The ten id/label lists.
void list_actors(const Model& model, ListFormat format, TextSink& out);
void list_qualities(const Model& model, ListFormat format, TextSink& out);
void list_concepts(const Model& model, ListFormat format, TextSink& out);
void list_domain_objects(const Model& model, ListFormat format, TextSink& out);
void list_aggregates(const Model& model, ListFormat format, TextSink& out);
void list_value_objects(const Model& model, ListFormat format, TextSink& out);
void list_bucs(const Model& model, ListFormat format, TextSink& out);
void list_flows(const Model& model, ListFormat format, TextSink& out);
void list_steps(const Model& model, ListFormat format, TextSink& out);
void list_systems(const Model& model, ListFormat format, TextSink& out);

// Requirement-side metadata: one row per element, or per decided element.
void list_requirements(const Model& model, ListFormat format, TextSink& out);
void list_adrs(const Model& model, ListFormat format, TextSink& out);
void list_adr_impact(const Model& model, ListFormat format, TextSink& out);
void list_nfrs(const Model& model, ListFormat format, TextSink& out);
void list_constraints(const Model& model, ListFormat format, TextSink& out);
void list_usecases(const Model& model, ListFormat format, TextSink& out);

// The data side: a row per entity column, per field mapping, per API and
// per DTO field. The entity list returns its warnings for renamed entities.
std::vector<std::string> list_entities(const Model& model, ListFormat format, TextSink& out);
void list_fields(const Model& model, ListFormat format, TextSink& out);
void list_apis(const Model& model, ListFormat format, TextSink& out);
void list_dtos(const Model& model, ListFormat format, TextSink& out);

}  // namespace trovlet
