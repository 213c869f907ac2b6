// How an arc stroke is drawn as SVG arcs: a circle in two halves, and an arc whose end radius
// differs from its start radius as the spiral the controller moves along (the radius changing
// linearly with the angle), in pieces each within a tolerance of that path.
#pragma once

#include <cstddef>
#include <vector>

#include "readback/picture/toolpath_strokes.h"

namespace wux::readback {

// Most pieces one arc is drawn in, however far its radius changes.
inline constexpr std::size_t kMostArcPieces = 256;

// One piece of an arc, counter-clockwise from where the one before it ends (the first from the
// stroke's start): a circular arc of this radius to this point, or a straight step to it when the
// piece is too flat for a circle.
struct ArcPiece {
  double x = 0, y = 0;  // where the piece ends, in file units
  double radius = 0;    // the radius of its circle; 0 for a straight step
};

// The pieces of an arc stroke, each within tolerance (file units) of the true path, at most
// kMostArcPieces of them.
std::vector<ArcPiece> arc_pieces(const Stroke& arc, double tolerance);

// How far the pieces stray from the true path of the arc, measured along each piece.
double arc_pieces_error(const Stroke& arc, const std::vector<ArcPiece>& pieces);

}  // namespace wux::readback
