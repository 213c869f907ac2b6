// The stock simulation of a file: the moves fed one by one as they are read (none kept) into a
// height map, and what the cut leaves against each pocket's header: material left standing,
// cuts past its outline, rapids through material and passes that cut nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "readback/stock/height_map.h"
#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_move.h"

namespace wux::readback {

class DiscSweep;

// A whole file's moves at once, for the tests and the fuzz target; the commands feed a
// StockSimulation line by line instead.
struct StockJob {
  std::deque<StockMove> moves;         // every move of the file, in order
  std::vector<PocketIntent> pockets;   // the pockets its comments describe, in order
  bool millimetres = false;            // the file works in millimetres
};

struct StockSettings {
  double tool_diameter = 0;            // the flat end mill's diameter, above 0
  std::optional<double> cell;          // the cell size asked for; else a 40th of the tool
  std::size_t most_cells = kMostStockCells;
  double stock_top = 0;                // the Z of the stock's top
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

// One of the region's cells, and the region's outline as the picture draws it: the corners of
// the smallest rectangle, turned to the region's own direction, that holds its cells.
struct RegionOutline {
  double x[4] = {0, 0, 0, 0};
  double y[4] = {0, 0, 0, 0};
  bool operator==(const RegionOutline&) const = default;
};

struct StockFinding {
  StockFindingKind kind = StockFindingKind::material_left_standing;
  std::uint64_t line = 0;       // the pocket's header line, the rapid's line, a run's first line
  std::uint64_t last_line = 0;  // a run's last line
  long feature = 0;             // the pocket's feature number, 0 when none is known
  double x = 0;                 // where: the region's centre, the point furthest past the
  double y = 0;                 //   outline, where a rapid meets material, a run's start
  double z = 0;                 // a rapid: the tool's bottom when it meets the material
  double across = 0;            // standing: the region's longest side across the grid
  double width = 0;             // standing: twice the furthest a cell of it lies inside it; a
                                //   pin: its diameter
  double long_side = 0;         // standing: its length, its area over its width
  double height = 0;            // standing: how far its top stands above the pocket's floor
  StandingShape shape = StandingShape::region;
  double first_circle = 0;      // a centre pin: the diameter of the pocket's first circle
  double beyond = 0;            // cut past the outline: how far
  double length = 0;            // a run: the distance moved at feed
  double minutes = 0;           // a run: its time at the feeds given
  double share = 0;             // a run: its part of all the length cut below the surface
  std::uint64_t count = 1;      // a rapid: the times its line met material (a loop runs it)
  double end_x = 0;             // a rapid: where it was going
  double end_y = 0;
  double from_x = 0;            // a rapid: where it started
  double from_y = 0;
  double from_z = 0;
  double centre_x = 0;          // a rapid: the tool's centre when it meets the material
  double centre_y = 0;
  RegionOutline outline{};      // standing: where it lies

  bool operator==(const StockFinding&) const = default;
};

struct StockResult {
  GridLayout layout;                  // the grid the stock was modelled on
  HeightMap map;                      // the stock as the file leaves it
  double stock_top = 0;               // the Z of its top
  bool below_top = false;             // some move reaches below it
  double removed_volume = 0;          // cubic file units
  double cut_length = 0;              // feed moves below the surface
  double air_length = 0;              // of which nothing was removed
  double air_minutes = 0;             // and their time at the feeds given
  double least_reported = 0;          // on a grown grid: findings smaller are not reported
  std::optional<double> floor;        // the lowest end depth a pocket's header asks for
  std::uint64_t cell_updates = 0;     // cells lowered, for the benchmark
  std::vector<StockFinding> findings; // in the order of their lines, then of their kinds
  std::vector<PocketIntent> pockets;  // the pockets findings name, by their header lines
};

// The simulation fed move by move. Pockets are given as their headers are read (their first
// move the next one fed) and closed when their end comes; a refused line ends any run of
// passes that cut nothing, which cannot be seen past it.
class StockSimulation {
 public:
  StockSimulation(const StockSettings& settings, bool millimetres);
  StockSimulation(StockSimulation&&) noexcept;
  ~StockSimulation();

  void begin_pocket(const PocketIntent& pocket);
  void end_pocket();
  void refused_line();
  void move(const StockMove& move);
  StockResult finish();

 private:
  struct AirRun {
    bool open = false;
    std::uint64_t first_line = 0, last_line = 0;
    double x = 0, y = 0;
    double length = 0, minutes = 0;
    bool to_depth = false;      // a move along Z alone has been made
    double pass_plane = 0;      // the distance moved sideways since
  };
  void close_run();
  // A rapid below the surface: its finding where it meets material, then its cut.
  void rapid(const StockMove& move);
  // The regions found standing before a rapid that it leaves cleared, reported as they stood.
  void add_cleared(const std::vector<StockFinding>& before);
  // A feed move's length below the surface, and the run of passes cutting nothing it extends
  // when it removed nothing.
  void count_feed(const StockMove& move, bool removed, double plane, double length);
  // On a grown grid findings narrower than this are not reported.
  double least_reported() const;
  // Cuts the piece's sweep, on cells coarsened as far as the bound asks; true when it removes
  // material.
  bool within_bound(const Move& piece, const DiscSweep& sweep);
  // The radius a sweep covers cells within: the tool's, but on cells grown past it half a
  // cell's diagonal, so that every cell the tool's centre passes over is cut.
  double reach() const;
  void add(const StockFinding& found, const PocketIntent* pocket);

  StockSettings settings_;
  double radius_ = 0;
  double tolerance_ = 0;
  double chord_tolerance_ = 0;
  float eps_ = 0;
  StockResult result_;
  std::optional<PocketIntent> pocket_;  // the pocket whose moves are being fed
  bool pocket_cut_ = false;             // a move of it has been fed
  AirRun run_;
  std::vector<StockFinding> runs_;
  std::map<std::uint64_t, std::size_t> rapids_;  // a rapid's line: its finding
  std::vector<Move> pieces_;                     // the sweeps of the move being cut
  struct Swept;                    // the rectangle cut so far
  std::unique_ptr<Swept> swept_;
};

// Feeds the job's moves and pockets to a simulation.
StockResult simulate_stock(const StockJob& job, const StockSettings& settings);

}  // namespace wux::readback
