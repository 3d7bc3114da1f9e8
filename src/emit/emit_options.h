#pragma once
// EmitOptions: what every generator takes besides the model. A command
// builds one record and lends it, unchanged, to exactly one generator call
// (the diff lends it to both sides); generators only read it.

#include <cstdint>
#include <string>
#include <vector>

namespace trovlet {

enum class EmitScopeKind : uint8_t {
  All,       // no restriction
  Bucs,      // what the listed BUCs reach (buc_scope)
  UseCases,  // only the listed use cases (sequence and business-area)
};

// Which part of the model to draw. The ids stand in command-line order,
// duplicates kept; they are empty exactly for All.
struct EmitScope {
  EmitScopeKind kind = EmitScopeKind::All;
  std::vector<std::string> ids;

  static EmitScope all() { return {}; }
  // Bucs of the ids; All when there are none.
  static EmitScope bucs(std::vector<std::string> ids);
  // UseCases of the ids; All when there are none.
  static EmitScope use_cases(std::vector<std::string> ids);

  friend bool operator==(const EmitScope&, const EmitScope&) = default;
};

struct EmitOptions {
  EmitScope scope;
  // Element-kind and relation-kind filters, in normal form (see
  // diagram/kind_filters.h); an empty list passes every kind.
  std::vector<std::string> node_kinds;
  std::vector<std::string> edge_kinds;
  // Draw descriptions as notes where the diagram kind supports it.
  bool show_description = false;

  friend bool operator==(const EmitOptions&, const EmitOptions&) = default;
};

// The record the states command passes: a BUC scope of the ids (All when
// there are none), no kind filters, no descriptions.
EmitOptions emit_options_for_bucs(std::vector<std::string> buc_ids);

}  // namespace trovlet
