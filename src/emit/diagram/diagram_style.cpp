/*
 * Answers style questions about node and edge kinds from two constant tables, whose rows are
 * expanded from .def files. Lookups index straight into the tables by kind, so the static
 * assertions on row count and row order are what make them correct. The tables use their own
 * column enums, which have a None value, and the accessors translate these into the public types,
 * turning None into an absent result where the caller can be told so.
 */
#include "emit/diagram/diagram_style.h"

namespace trovlet {

namespace {

// Repeats the DiagramLayer values and adds None, so that a row can say its kind belongs to no
// layer.
enum class LayerColumn : uint8_t { None, SystemValue, ExternalEnvironment, SystemBoundary, System };

struct NodeStyle {
  NodeKind kind;
  std::string_view icon;
  LayerColumn layer;
  std::string_view plantuml_shape;
  MermaidShape mermaid_shape;
};

// The macro must be defined before the include, which expands each row of the .def file into one
// initialiser. A new node kind needs its row at the matching position.
constexpr NodeStyle kNodeStyles[] = {
#define NODE_STYLE(variant, icon, layer, shape, mermaid_shape) \
  {NodeKind::variant, icon, LayerColumn::layer, shape, MermaidShape::mermaid_shape},
#include "emit/diagram/node_kind_style.def"
};
// The array takes its size from its rows, so a missing row would otherwise only shorten it and
// leave lookups reading past the end.
static_assert(std::size(kNodeStyles) == kNodeKindCount);

constexpr bool node_styles_in_kind_order() {
  for (size_t i = 0; i < kNodeKindCount; ++i)
    if (kNodeStyles[i].kind != kAllNodeKinds[i]) return false;
  return true;
}
// The right count isn't enough: two swapped rows would give each kind the other's icon, layer and
// shapes.
static_assert(node_styles_in_kind_order());

enum class ArrowColumn : uint8_t { None, Solid, Line, Dotted };

// One row holds three independent arrow choices. Only the two boundaryless ones may be None, and
// each of those has its own flag for whether the arrow carries a label.
struct EdgeStyle {
  EdgeKind kind;
  ArrowColumn layered;
  ArrowColumn boundaryless;
  bool boundaryless_labelled;
  ArrowColumn mermaid_boundaryless;
  bool mermaid_boundaryless_labelled;
};

constexpr EdgeStyle kEdgeStyles[] = {
#define EDGE_STYLE(variant, layered, boundaryless, labelled, mermaid_boundaryless, mermaid_labelled) \
  {EdgeKind::variant, ArrowColumn::layered, ArrowColumn::boundaryless, labelled, \
   ArrowColumn::mermaid_boundaryless, mermaid_labelled},
#include "emit/diagram/edge_kind_style.def"
};
static_assert(std::size(kEdgeStyles) == kEdgeKindCount);

constexpr bool edge_styles_in_kind_order() {
  // Also rejects None in the layered column, because layered_arrow returns a plain ArrowClass and
  // has no way to say that there is no arrow.
  for (size_t i = 0; i < kEdgeKindCount; ++i)
    if (kEdgeStyles[i].kind != kAllEdgeKinds[i] || kEdgeStyles[i].layered == ArrowColumn::None) return false;
  return true;
}
static_assert(edge_styles_in_kind_order());

// None comes out as Solid, so a caller whose column may hold None has to test for it first, as
// both boundaryless lookups do.
ArrowClass arrow_of(ArrowColumn column) {
  switch (column) {
    case ArrowColumn::Line:
      return ArrowClass::Line;
    case ArrowColumn::Dotted:
      return ArrowClass::Dotted;
    case ArrowColumn::None:
    case ArrowColumn::Solid:
      break;
  }
  return ArrowClass::Solid;
}

}  // namespace

std::string_view diagram_layer_title(DiagramLayer layer) {
  switch (layer) {
    case DiagramLayer::SystemValue:
      return "System Value";
    case DiagramLayer::ExternalEnvironment:
      return "External Environment";
    case DiagramLayer::SystemBoundary:
      return "System Boundary";
    case DiagramLayer::System:
      return "System";
  }
  // Reached only for a value outside the enumerators; the switch has no default, which lets
  // compilers warn about an unhandled layer.
  return "";
}

std::string_view node_kind_icon(NodeKind kind) { return kNodeStyles[node_kind_index(kind)].icon; }

std::string icon_label(NodeKind kind, std::string_view label) {
  std::string out(node_kind_icon(kind));
  out += ' ';
  out += label;
  return out;
}

std::optional<DiagramLayer> node_kind_layer(NodeKind kind) {
  switch (kNodeStyles[node_kind_index(kind)].layer) {
    case LayerColumn::None:
      return std::nullopt;
    case LayerColumn::SystemValue:
      return DiagramLayer::SystemValue;
    case LayerColumn::ExternalEnvironment:
      return DiagramLayer::ExternalEnvironment;
    case LayerColumn::SystemBoundary:
      return DiagramLayer::SystemBoundary;
    case LayerColumn::System:
      return DiagramLayer::System;
  }
  return std::nullopt;
}

std::string_view node_kind_plantuml_shape(NodeKind kind) { return kNodeStyles[node_kind_index(kind)].plantuml_shape; }

MermaidShape node_kind_mermaid_shape(NodeKind kind) { return kNodeStyles[node_kind_index(kind)].mermaid_shape; }

ArrowClass layered_arrow(EdgeKind kind) { return arrow_of(kEdgeStyles[edge_kind_index(kind)].layered); }

// An absent result means the relation isn't drawn at all; select_boundaryless_graph drops such
// edges before it gathers their ends. The label flag of a None row is never read.
std::optional<BoundarylessArrow> boundaryless_arrow(EdgeKind kind) {
  const EdgeStyle& style = kEdgeStyles[edge_kind_index(kind)];
  if (style.boundaryless == ArrowColumn::None) return std::nullopt;
  return BoundarylessArrow{arrow_of(style.boundaryless), style.boundaryless_labelled};
}

// Reads its own pair of columns, so one edge kind can have a different arrow or label in Mermaid,
// or none.
std::optional<BoundarylessArrow> mermaid_boundaryless_arrow(EdgeKind kind) {
  const EdgeStyle& style = kEdgeStyles[edge_kind_index(kind)];
  if (style.mermaid_boundaryless == ArrowColumn::None) return std::nullopt;
  return BoundarylessArrow{arrow_of(style.mermaid_boundaryless), style.mermaid_boundaryless_labelled};
}

}  // namespace trovlet
