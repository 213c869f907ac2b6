// The summary of a file read back: its lines and features, the extents of the tool path, the
// deepest cut, the distances moved at feed and at rapid, and the machining time they take.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/rules/length_units.h"
#include "readback/summary/cam_tool_comment.h"
#include "wux_formats/comment_words.h"

namespace wux::readback {

// Rapids are estimated at this rate (inch per minute) unless --rapid gives another; a G21 file
// takes the same speed in millimetres.
inline constexpr double kDefaultRapidInch = 60;

// The feature number a comment names: "THIS IS FEATURE #  3" opens feature 3, "END OF FEATURE
// # 3" closes it.
struct FeatureComment {
  bool opens = false;  // the comment opens the feature (else it closes it)
  long number = 0;     // the feature's number
};
std::optional<FeatureComment> feature_comment(const std::string& comment);

// The tool diameter a "(MILL DIAMETER .25 )" comment names.
std::optional<double> mill_diameter_comment(const std::string& comment);
// The number of a MILL DIAMETER comment as it is written there.
std::string mill_diameter_text(const std::string& comment);

// The least and greatest value seen along one axis.
struct Extent {
  double low = 0;
  double high = 0;
  bool seen = false;  // no value yet
  // Widens the extent to take in value; NaN, an axis not yet known, is left out.
  void add(double value) {
    if (std::isnan(value)) return;
    if (!seen || value < low) low = value;
    if (!seen || value > high) high = value;
    seen = true;
  }
};

// What the stock simulation adds to the summary.
struct StockFigures {
  double removed_volume = 0;      // the volume cut away, in cubic file units
  double air_length = 0;          // feed moves below the surface that removed no material
  double air_minutes = 0;         // and their time at the feeds given
  double cell = 0;                // the side of the grid's square cells
  std::size_t columns = 0;        // the grid's cells along X and along Y
  std::size_t rows = 0;
  bool cell_grown = false;        // the cell is larger than asked, to keep within memory
  std::size_t tiles = 0;          // the grid's tiles made, where the tool reached
  double stock_top = 0;           // the Z of the stock's top
  bool below_top = false;         // some move reaches below it
  double least_reported = 0;      // a grown grid: findings smaller than this are not reported
  std::uint64_t cell_updates = 0; // cells lowered, for the benchmark
};

struct ToolpathSummary {
  std::uint64_t lines = 0;                 // lines in the file
  std::uint64_t features_named = 0;        // distinct feature numbers named in comments
  std::set<long> features;                 // the first 1000 of those numbers, to list
  std::vector<std::string> header;         // the first two comments before the first command
  bool millimetres = false;                // the file works in millimetres (G21)
  bool units_given = false;                // it says G20 or G21; else the controller's own
  bool units_by_machine = false;           // they are the machine's ini's, not the file's
  bool compensation_used = false;          // G41, G42 or G43: the path is not simulated so
  unsigned notes = 0;                      // the reader's kNote bits: what is read otherwise
  Extent x, y, z;                          // where the tool centre goes
  std::optional<double> deepest;           // lowest Z of a cutting move below the surface
  double feed_length = 0;                  // distance moved at feed (G01, G02, G03)
  double rapid_length = 0;                 // distance moved at rapid (G00)
  double feed_minutes = 0;                 // time of the feed moves, from their F words
  double dwell_seconds = 0;                // pauses of G04
  std::uint64_t moves_without_feed = 0;    // cutting moves with no feed rate, not timed
  std::optional<double> mill_diameter;     // from the first "(MILL DIAMETER ...)" comment
  std::string mill_diameter_text;          // and its number as written there
  std::optional<CamTool> file_tool;        // the first tool comment: MILL DIAMETER or a CAM's
  std::optional<std::pair<int, double>> table_tool;  // the first tool put in the spindle that
                                           // the machine's tool table holds, and its diameter
  std::optional<StockFigures> stock;       // the stock simulation's figures, when it was run
  std::optional<double> planner_seconds;   // grbl: the time GRBL's planner takes, pauses in
  std::string planner_settings;            // grbl: whose settings it planned with
  std::string planner_name = "GRBL's planner";  // whose time planner_seconds is

  // The rapid rate in file units per minute, the given one or the default.
  double rapid_rate(std::optional<double> given) const;
  // The machining time: GRBL's planner's where it was asked, else moves at their F words and
  // rapids at the rapid rate.
  double seconds(std::optional<double> rapid) const;
};

// What the summary says when a file asks for compensation that it does not simulate.
inline constexpr const char* kUnsimulatedNote =
    "compensation  cutter radius (G41, G42) and tool length (G43) accepted, not simulated: "
    "the path is the one written";

// The summary's lines on what the figures read otherwise or leave out, one per kNote bit the
// file has set: its label and its text.
std::vector<std::pair<const char*, const char*>> note_lines(unsigned notes);

// The units and why they were taken: "inch (the file says G20)", "inch (assumed: no G20/G21)".
std::string units_text(const ToolpathSummary& summary);

class SummaryBuilder {
 public:
  void observe(const ReadLine& line, const ModalState& state);
  const ToolpathSummary& summary() const { return summary_; }

 private:
  void name_feature(long number);
  void observe_move(const Move& move);

  ToolpathSummary summary_;
  bool command_seen_ = false;
  std::vector<std::uint64_t> small_numbers_;  // a bit for each feature number below 2^24 seen
  std::set<long> large_numbers_;              // the feature numbers seen beyond those
};

// The name of WUX's own tool comment, "(MILL DIAMETER .25 )", as a CamTool names it.
inline constexpr std::string_view kMillDiameter = comment_words(CommentWord::mill_diameter);

// The tool a comment names: WUX's MILL DIAMETER, in the file's units, or a CAM program's.
std::optional<CamTool> tool_comment(const std::string& comment);

// The words a tool comment is named by in the summary: "MILL DIAMETER in the file", "the
// file's tool comment, T1 D=6.35".
std::string tool_comment_source(const CamTool& tool);

// The tool a file is drawn and simulated with, and where its diameter came from.
struct ToolChoice {
  double diameter = 0;  // in file units
  std::string source;   // "--tool", tool_comment_source(), "WUXPARAM.PAR" or "default"
  std::string text;     // the diameter as it was given
};

// Writes the summary of a file, its first line beginning with its name.
void write_summary(std::ostream& out, const std::string& name, const ToolpathSummary& summary,
                   std::optional<double> rapid, const ToolChoice& tool);

// The summary as one JSON object: every figure of the text and the numbers behind them.
void write_summary_json(std::ostream& out, const ToolpathSummary& summary,
                        std::optional<double> rapid, const ToolChoice& tool);

}  // namespace wux::readback
