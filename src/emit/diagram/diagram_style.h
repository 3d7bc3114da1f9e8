#pragma once
// The per-kind tables the diagrams share (node_kind_style.def and
// edge_kind_style.def): icons, layers, shapes and arrow classes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/edge_kind.h"
#include "syntax/node_kind.h"

namespace trovlet {

// The four layers of the layered graph, in drawing order.
enum class DiagramLayer : uint8_t { SystemValue, ExternalEnvironment, SystemBoundary, System };
inline constexpr std::array<DiagramLayer, 4> kDiagramLayers = {
    DiagramLayer::SystemValue, DiagramLayer::ExternalEnvironment, DiagramLayer::SystemBoundary,
    DiagramLayer::System};

// "System Value", "External Environment", "System Boundary", "System".
std::string_view diagram_layer_title(DiagramLayer layer);

// The kind's icon, as in "👤".
std::string_view node_kind_icon(NodeKind kind);
// "{icon} {label}": how a diagram shows an element with its icon.
std::string icon_label(NodeKind kind, std::string_view label);
// The layer the layered graph draws the kind in; none for ADRs.
std::optional<DiagramLayer> node_kind_layer(NodeKind kind);
// The element keyword of the kind's PlantUML node line, as in "database".
std::string_view node_kind_plantuml_shape(NodeKind kind);

// The shapes of Mermaid flowchart nodes.
enum class MermaidShape : uint8_t { Stadium, Parallelogram, Box, Subroutine, Rhombus, Cylinder, RoundedBox };
MermaidShape node_kind_mermaid_shape(NodeKind kind);

enum class ArrowClass : uint8_t { Solid, Line, Dotted };

struct BoundarylessArrow {
  ArrowClass arrow = ArrowClass::Solid;
  bool labelled = false;
};

// The arrow class of the kind in the layered graph.
ArrowClass layered_arrow(EdgeKind kind);
// The arrow of the kind in the boundaryless graph; none for the kinds it
// never draws (transitions, invokes).
std::optional<BoundarylessArrow> boundaryless_arrow(EdgeKind kind);
// The same in the Mermaid boundaryless graph.
std::optional<BoundarylessArrow> mermaid_boundaryless_arrow(EdgeKind kind);

}  // namespace trovlet
