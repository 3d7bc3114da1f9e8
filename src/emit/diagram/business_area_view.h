#pragma once
// The selection of the business-area diagram: per business input candidate
// the actor, the input (one entity column the actor fills through one use
// case) and the use case, joined actor to input to use case. Nodes are
// declared once, before their first arrow, and each arrow drawn once, so
// the selection is one list of lines in drawing order.

#include <string>
#include <vector>

#include "core/access/business_inputs.h"
#include "emit/emit_options.h"

namespace trovlet {

// Whether the diagram draws the candidate: every one without a scope; with
// BUC ids those whose BUC is named (no buc_scope here); with use-case ids
// those whose use case is named.
bool business_area_in_scope(const Model& model, const EmitOptions& options,
                            const access::BusinessInputCandidate& candidate);
// The candidates business_area_in_scope keeps, in order.
std::vector<const access::BusinessInputCandidate*> scoped_business_inputs(
    const Model& model, const EmitOptions& options, const std::vector<access::BusinessInputCandidate>& candidates);

enum class BusinessAreaLineKind : uint8_t {
  Actor,           // a node: `alias`, display text `text`
  Input,           // a node
  UseCase,         // a node
  ActorToInput,    // an arrow from `alias` to `target`
  InputToUseCase,  // an arrow from `alias` to `target`, labelled with the operation word `text`
};

struct BusinessAreaLine {
  BusinessAreaLineKind kind = BusinessAreaLineKind::Actor;
  std::string alias;
  std::string target;
  // Display texts are unescaped; each printer escapes for its syntax.
  std::string text;
};

struct BusinessAreaDiagram {
  std::vector<BusinessAreaLine> lines;
};

// Aliases "actor__", "input__" and "usecase__" before the sanitised actor
// id, "{actor}_{usecase}_{entity}_{column}" and use-case id; a second
// element with the same alias text takes "_2" after it.
BusinessAreaDiagram select_business_area(const Model& model, const EmitOptions& options);

}  // namespace trovlet
