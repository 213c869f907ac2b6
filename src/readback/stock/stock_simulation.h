// The stock simulation of a whole file: the moves fed one after another into a height map, and
// what the cut leaves compared with what each pocket's header asked for: material left standing
// inside a pocket, cuts past its outline, rapids through material and passes that cut nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "readback/stock/height_map.h"
#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_move.h"

namespace wux::readback {

// What the simulation is given.
struct StockJob {
  std::deque<ToolMove> moves;          // every move of the file, in order (a deque: a million
                                       // moves grow without being copied)
  std::vector<PocketIntent> pockets;   // the pockets its comments describe, in order
  bool millimetres = false;            // the file works in millimetres
};

struct StockSettings {
  double tool_diameter = 0;            // the flat end mill's diameter, above 0
  std::optional<double> cell;          // the cell size asked for; else a 40th of the tool
  std::size_t most_cells = kMostStockCells;
  std::size_t bands = 0;               // bands of rows cut at once, each on a thread of its
                                       // own (0: as many as pay); any number gives one result
};

enum class StockFindingKind {
  material_left_standing,
  cut_beyond_outline,
  rapid_through_material,
  pass_removes_nothing,
};

// What a region of standing material is, where the pocket's header shows why.
enum class StandingShape {
  region,      // material somewhere inside the outline
  centre_pin,  // a pin on the centre of a circular pocket, left inside its first circle
  ring,        // a ring about the centre of a circular pocket, between two circles
};

struct StockFinding {
  StockFindingKind kind = StockFindingKind::material_left_standing;
  std::uint64_t line = 0;       // the pocket's header line, the rapid's line, a run's first line
  std::uint64_t last_line = 0;  // a run's last line
  long feature = 0;             // the pocket's feature number, 0 when none is known
  double x = 0;                 // where: the region's centre, the point furthest past the
  double y = 0;                 //   outline, where a rapid meets material, a run's start
  double z = 0;                 // a rapid: the tool's bottom when it meets the material
  double across = 0;            // standing: the region's size across
  double height = 0;            // standing: how far its top stands above the pocket's floor
  std::size_t others = 0;       // standing: further regions of the pocket, not reported one by one
  StandingShape shape = StandingShape::region;
  double first_circle = 0;      // a centre pin: the diameter of the pocket's first circle
  double beyond = 0;            // cut past the outline: how far
  double length = 0;            // a run: the distance moved at feed
  double minutes = 0;           // a run: its time at the feeds given
  double share = 0;             // a run: its part of all the length cut below the surface

  bool operator==(const StockFinding&) const = default;
};

struct StockResult {
  GridLayout layout;                  // the grid the stock was modelled on
  HeightMap map{GridLayout{}};        // the stock as the file leaves it
  double removed_volume = 0;          // cubic file units
  double cut_length = 0;              // feed moves below the surface
  double air_length = 0;              // of which nothing was removed
  double air_minutes = 0;             // and their time at the feeds given
  std::uint64_t cell_updates = 0;     // cells lowered, for the benchmark
  std::vector<StockFinding> findings; // in the order of their lines, then of their kinds
};

StockResult simulate_stock(const StockJob& job, const StockSettings& settings);

}  // namespace wux::readback
