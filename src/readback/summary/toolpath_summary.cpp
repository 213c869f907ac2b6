/*
 * Turns the lines of a file read back into one ToolpathSummary and writes that as text or as JSON.
 * SummaryBuilder::observe takes each line with its modal state: it copies the state's flags,
 * searches the comments for feature numbers and tool names, then passes the moves to observe_move,
 * which adds up extents, lengths and feed time. The stock and planner figures are not filled in by
 * the builder; the two writers show them where they are set. The writers only read the summary and
 * draw on the same helpers for units, notes and time, so that text and JSON agree.
 */
#include "readback/summary/toolpath_summary.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// Bounds the set of numbers to list, not the count: features_named goes on rising past it.
constexpr std::size_t kFeaturesKept = 1000;
constexpr std::size_t kHeaderKept = 2;

// The lower of two heights, either of which may be unknown (NaN), as std::fmin takes them; asked
// of every move.
double lower_known(double a, double b) {
  return std::isnan(a) ? b : std::isnan(b) ? a : a < b ? a : b;
}

}  // namespace

// The opening words are tried first, so a comment that matched both would count as opening its
// feature.
std::optional<FeatureComment> feature_comment(const std::string& comment) {
  for (const auto& [word, opens] : {std::pair{CommentWord::feature_number, true},
                                    std::pair{CommentWord::feature_end, false}}) {
    if (auto n = feature_number(comment, word)) return FeatureComment{opens, *n};
  }
  return std::nullopt;
}

// The prefix must stand at the very start of the comment. strtod then skips blanks and stops at
// the first character that is no part of a number, so "MILL DIAMETER .25 " gives 0.25 and its
// trailing blank does no harm.
std::optional<double> mill_diameter_comment(const std::string& comment) {
  constexpr std::string_view prefix = kMillDiameter;
  if (comment.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char* start = comment.c_str() + prefix.size();
  char* end = nullptr;
  double value = std::strtod(start, &end);
  // strtod leaves end at start when it finds no number, and it also reads "inf" and "nan", hence
  // the test for a finite value above zero.
  if (end == start || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// WUX's own comment goes first; one whose number is missing or not above zero still falls through
// to the CAM forms.
std::optional<CamTool> tool_comment(const std::string& comment) {
  if (std::optional<double> d = mill_diameter_comment(comment))
    return CamTool{*d, ToolUnits::file, std::string(kMillDiameter)};
  return cam_tool_comment(comment);
}

std::string tool_comment_source(const CamTool& tool) {
  if (tool.named == kMillDiameter) return std::string(kMillDiameter) + " in the file";
  return "the file's tool comment, " + tool.named;
}

// Finds the number as mill_diameter_comment does but returns its characters, so ".25" stays ".25"
// and is not reformatted. The value itself is not checked here: observe calls this only once
// mill_diameter_comment has taken the same comment. Without a number, end equals start and the
// text is empty.
std::string mill_diameter_text(const std::string& comment) {
  constexpr std::string_view prefix = kMillDiameter;
  if (comment.compare(0, prefix.size(), prefix) != 0) return "";
  const char* start = comment.c_str() + prefix.size();
  char* end = nullptr;
  std::strtod(start, &end);
  while (start < end && (*start == ' ' || *start == '\t')) ++start;
  return std::string(start, static_cast<const char*>(end));
}

// A cell's size as a part of the tool: "a third of the tool", "1/2.5 of the tool", "1.5 times
// the tool".
static std::string tool_share(double cell, double tool) {
  // A cell of zero gives infinity or NaN and a tool of zero gives no parts; both end in an empty
  // text.
  double parts = tool / cell;
  if (!(parts > 0) || !std::isfinite(parts)) return "";
  static const char* const kWords[] = {"", "the tool", "half", "a third", "a quarter", "a fifth",
                                       "a sixth", "a seventh", "an eighth", "a ninth", "a tenth"};
  long whole = std::lround(parts);
  // Within 5% of a whole number the share is put in words: 3.1 parts differ from 3 by 0.1, less
  // than 0.155, and read "a third"; 2.5 rounds to 3, is 0.5 away and becomes "1/2.5 of the tool".
  // The bounds 2 and 10 also keep the index inside kWords.
  if (whole >= 2 && whole <= 10 && std::fabs(parts - static_cast<double>(whole)) < 0.05 * parts) {
    return std::string(kWords[whole]) + " of the tool";
  }
  if (parts >= 1) return "1/" + decimal_text(parts, 1) + " of the tool";
  // Here the cell is wider than the tool: a tool of 0.25 and a cell of 0.375 give 0.667 parts, so
  // "1.5 times the tool".
  return decimal_text(1 / parts, 2) + " times the tool";
}

// A given rate is taken as already in file units and is not converted; only the default is, 60
// inches a minute becoming 1524 millimetres.
double ToolpathSummary::rapid_rate(std::optional<double> given) const {
  if (given) return *given;
  return millimetres ? kDefaultRapidInch * kMillimetresPerInch : kDefaultRapidInch;
}

// The planner's time replaces the whole sum, since the pauses are already in it. Otherwise minutes
// are added first: 2 at feed and 30 inches of rapid at 60 a minute make 2.5 minutes, or 150
// seconds, and the dwell, kept in seconds, is added last.
double ToolpathSummary::seconds(std::optional<double> rapid) const {
  if (planner_seconds) return *planner_seconds;
  return (feed_minutes + rapid_length / rapid_rate(rapid)) * 60 + dwell_seconds;
}

// Counts each feature number once, however many comments name it; the bits of the small
// numbers keep a file of a million features from holding a million set entries.
void SummaryBuilder::name_feature(long number) {
  // Numbers below 2^24 need at most 262144 words, 2 MiB, of bits; negative and larger ones go to
  // the set, where one huge number cannot force a huge table.
  constexpr long kSmall = 1L << 24;
  bool first_time;
  if (number >= 0 && number < kSmall) {
    // The bits reach only as far as the largest number seen, so that a file of few features
    // does not clear them all.
    auto at = static_cast<std::size_t>(number) / 64;
    // New words come zeroed, so their numbers read as not yet seen. The resize must precede the
    // reference taken below, as it may move the storage. Number 130, for instance, is bit 2 of
    // word 2.
    if (at >= small_numbers_.size()) small_numbers_.resize(at + 1);
    std::uint64_t& word = small_numbers_[at];
    std::uint64_t bit = std::uint64_t{1} << (number % 64);
    first_time = (word & bit) == 0;
    word |= bit;
  } else {
    first_time = large_numbers_.insert(number).second;
  }
  if (!first_time) return;
  ++summary_.features_named;
  // Keeps the first 1000 distinct numbers met, though the set hands them out in ascending order.
  if (summary_.features.size() < kFeaturesKept) summary_.features.insert(number);
}

void SummaryBuilder::observe(const ReadLine& line, const ModalState& state) {
  ToolpathSummary& s = summary_;
  s.lines = std::max(s.lines, line.number);  // lines a loop runs again are not counted twice
  // These are overwritten on each line, so the summary ends with the state that came with the last
  // one.
  s.millimetres = state.millimetres;
  s.units_given = state.units_given;
  s.units_by_machine = state.units_by_machine;
  s.compensation_used = state.compensation_used;
  s.notes = state.notes;
  // Only the first tool with a known diameter is kept; NaN means none is known, and later tools do
  // not replace it.
  if (!s.table_tool && !std::isnan(state.table_diameter))
    s.table_tool = {state.tool_in_spindle, state.table_diameter};
  s.dwell_seconds += line.dwell_seconds;
  for (const std::string& comment : line.comments) {
    // command_seen_ is set after this loop, so comments on the line of the first command can still
    // enter the header.
    if (!command_seen_ && s.header.size() < kHeaderKept) s.header.push_back(comment);
    if (auto feature = feature_comment(comment)) name_feature(feature->number);
    if (!s.mill_diameter) {
      s.mill_diameter = mill_diameter_comment(comment);
      if (s.mill_diameter) s.mill_diameter_text = mill_diameter_text(comment);
    }
    // Kept apart from mill_diameter: if a CAM comment comes first, it stays the file's tool even
    // when a MILL DIAMETER follows.
    if (!s.file_tool) s.file_tool = tool_comment(comment);
  }
  if (line.has_command) command_seen_ = true;
  for_each_move(line, [&](const Move& move) { observe_move(move); });
}

// Inlined in observe(): it is asked of every move.
[[gnu::always_inline]] inline void SummaryBuilder::observe_move(const Move& move) {
  ToolpathSummary& s = summary_;
  // Rapids widen the extents too. Only the end of a move is added, so the point the first move
  // starts from is not counted by itself.
  s.x.add(move.to.x);
  s.y.add(move.to.y);
  s.z.add(move.to.z);
  // An arc in the XZ or YZ plane may reach its lowest Z between its ends.
  double low = lower_known(move.from.z, move.to.z);
  // An arc can bulge past both its ends, so its extremes are added as well. first and second
  // follow the order in which the callback gets its coordinates: X and Y, Z and X, or Y and Z. The
  // height is therefore a in the ZX plane and b in the YZ plane, and neither in XY.
  if (is_arc(move) && arc_plane_known(move)) {
    Extent& first = move.plane == Plane::xy ? s.x : move.plane == Plane::zx ? s.z : s.y;
    Extent& second = move.plane == Plane::xy ? s.y : move.plane == Plane::zx ? s.x : s.z;
    // One reference captured, so that the callback is held without an allocation.
    struct Reach {
      Extent& first;
      Extent& second;
      double& low;
      Plane plane;
    } reach{first, second, low, move.plane};
    arc_extremes(move, [&reach](double a, double b) {
      reach.first.add(a);
      reach.second.add(b);
      if (reach.plane != Plane::xy)
        reach.low = std::fmin(reach.low, reach.plane == Plane::zx ? a : b);
    });
  }
  double length = move_length(move);
  bool measured = std::isfinite(length);
  // Rapids leave here, before the depth and the feed figures, so a rapid below the surface does
  // not count as a cut.
  if (move.motion == Motion::rapid) {
    if (measured) s.rapid_length += length;
    return;
  }
  // Z 0 is the surface, so a cut at exactly 0 leaves deepest empty. An unknown height fails the
  // comparison. This stands before the length test so that a move of unknown length still gives
  // its depth.
  if (low < 0 && (!s.deepest || low < *s.deepest)) s.deepest = low;
  if (!measured) return;
  s.feed_length += length;
  // Per minute the feed is a speed; in inverse time the move takes 1/F minutes; per revolution
  // it is the way moved in one turn of the spindle.
  double rate = move.feed_mode == FeedMode::per_revolution ? move.feed * move.spindle_speed
                                                            : move.feed;
  // 10 units at F20 take half a minute; F0.01 a turn at 1000 turns is a rate of 10; in inverse
  // time F2 takes half a minute whatever the length. A rate of zero or NaN goes to the count of
  // untimed moves, unless the move has no length.
  if (rate > 0) {
    s.feed_minutes += move.feed_mode == FeedMode::inverse_time ? 1 / move.feed : length / rate;
  } else if (length > 0) {
    ++s.moves_without_feed;
  }
}

std::vector<std::pair<const char*, const char*>> note_lines(unsigned notes) {
  // The order here is the order of the lines printed. Labels are padded to 13 characters to line
  // up with the other rows of write_summary; the JSON uses the text alone.
  static constexpr std::array<std::tuple<unsigned, const char*, const char*>, 4> kNotes = {{
      {kNoteDiameterMode, "lathe        ",
       "diameter mode (G07): X words read as diameters, the figures on the radius"},
      {kNoteLatheCycle, "left out     ",
       "the moves of the lathe cycles (G70 to G72, G76): taken, not followed"},
      {kNoteProbe, "probing      ",
       "G38.2 to G38.5 taken to the end point given, as if nothing was touched there"},
      {kNoteSurfaceSpeed, "spindle      ",
       "constant surface speed (G96): the turns a minute are not known, S is taken as them"},
  }};
  std::vector<std::pair<const char*, const char*>> lines;
  for (const auto& [bit, label, text] : kNotes)
    if (notes & bit) lines.emplace_back(label, text);
  return lines;
}

// The machine's ini is asked about first, so it is named as the source even where units_given is
// set too.
std::string units_text(const ToolpathSummary& s) {
  std::string text = s.millimetres ? "millimetres" : "inch";
  if (s.units_by_machine) return text + " (the machine's ini)";
  if (s.units_given)
    return text + (s.millimetres ? " (the file says G21)" : " (the file says G20)");
  return text + " (assumed: no G20/G21)";
}

void write_summary(std::ostream& out, const std::string& name, const ToolpathSummary& s,
                   std::optional<double> rapid, const ToolChoice& tool) {
  const char* unit = s.millimetres ? "mm" : "in";
  out << name << ": " << s.lines << (s.lines == 1 ? " line" : " lines") << ", ";
  out << s.features_named << (s.features_named == 1 ? " feature" : " features")
      << " named in comments";
  if (!s.features.empty()) {
    out << " (";
    std::size_t shown = 0;
    for (long n : s.features) {
      // The text stops at ten numbers, the lowest of those kept; the JSON lists the whole set.
      if (shown == 10) {
        out << ", ...";
        break;
      }
      out << (shown++ ? ", " : "") << n;
    }
    out << ")";
  }
  out << ", " << units_text(s) << "\n";
  auto extent = [&](const char* axis, const Extent& e) {
    out << "  " << axis << " ";
    if (e.seen) {
      out << decimal_text(e.low) << " to " << decimal_text(e.high);
    } else {
      out << "-";
    }
  };
  out << "  extents   ";
  extent("X", s.x);
  extent("Y", s.y);
  extent("Z", s.z);
  out << "\n  deepest cut  " << (s.deepest ? "Z " + decimal_text(*s.deepest) : "none") << "\n";
  out << "  at feed      " << decimal_text(s.feed_length) << " " << unit << "\n";
  out << "  at rapid     " << decimal_text(s.rapid_length) << " " << unit << "\n";
  out << "  time         " << duration_text(s.seconds(rapid));
  if (s.planner_seconds) {
    out << " (" << s.planner_name << ", " << s.planner_settings;
  } else {
    out << " (rapids at " << decimal_text(s.rapid_rate(rapid)) << " " << unit << "/min";
  }
  if (s.moves_without_feed > 0)
    out << "; " << s.moves_without_feed << " moves with no feed rate not timed";
  out << ")\n";
  out << "  tool         " << decimal_text(tool.diameter) << " " << unit << " (" << tool.source
      << ")\n";
  if (s.compensation_used) out << "  " << kUnsimulatedNote << "\n";
  for (const auto& [label, text] : note_lines(s.notes)) out << "  " << label << text << "\n";
  // Without a simulation the text ends here, and the JSON likewise leaves out the stock keys.
  if (!s.stock) return;
  const StockFigures& st = *s.stock;
  if (!st.below_top) {
    out << "  removed      nothing: no move reaches below the stock's top at Z "
        << decimal_text(st.stock_top) << "\n";
  } else {
    out << "  removed      " << decimal_text(st.removed_volume) << " cubic " << unit
        << " (stock from its top at Z " << decimal_text(st.stock_top) << ", in " << st.tiles
        << (st.tiles == 1 ? " tile" : " tiles") << " of 64 by 64 cells of "
        << decimal_text(st.cell, 6) << " " << unit << ")\n";
  }
  if (st.cell_grown) {
    out << "  grid         cells of " << decimal_text(st.cell, 6) << " " << unit << " ("
        << tool_share(st.cell, tool.diameter) << ", larger than asked to keep within memory): "
        << "findings smaller than " << decimal_text(st.least_reported, 6) << " " << unit
        << " are not reported, nor passes that cut nothing\n";
  }
  // duration_text takes seconds, hence the minutes times 60. This row is written even when nothing
  // was removed.
  out << "  cut in air   " << decimal_text(st.air_length) << " " << unit << ", "
      << duration_text(st.air_minutes * 60) << " (feed moves below the surface that remove "
      << "nothing)\n";
}

// Figures that may be absent, such as deepest or mill_diameter, are written as null and keep their
// keys. feature_numbers can be shorter than features says, as the set stops at 1000.
void write_summary_json(std::ostream& out, const ToolpathSummary& s, std::optional<double> rapid,
                        const ToolChoice& tool) {
  auto extent = [](const Extent& e) {
    // null tells an axis without a known position from one that stayed at 0.
    return e.seen ? "{\"low\": " + json_number(e.low) + ", \"high\": " + json_number(e.high) + "}"
                  : std::string("null");
  };
  out << "{\"lines\": " << s.lines << ", \"features\": " << s.features_named
      << ", \"feature_numbers\": [";
  std::size_t shown = 0;
  for (long n : s.features) out << (shown++ ? ", " : "") << n;
  out << "], \"header\": [";
  shown = 0;
  for (const std::string& h : s.header) out << (shown++ ? ", " : "") << json_string(h);
  out << "], \"units\": \"" << (s.millimetres ? "millimetres" : "inch") << "\""
      << ", \"units_given\": " << (s.units_given ? "true" : "false")
      << ", \"units_text\": " << json_string(units_text(s))
      << ", \"x\": " << extent(s.x) << ", \"y\": " << extent(s.y) << ", \"z\": " << extent(s.z)
      << ", \"deepest\": " << (s.deepest ? json_number(*s.deepest) : "null")
      << ", \"feed_length\": " << json_number(s.feed_length)
      << ", \"rapid_length\": " << json_number(s.rapid_length)
      << ", \"feed_minutes\": " << json_number(s.feed_minutes)
      << ", \"dwell_seconds\": " << json_number(s.dwell_seconds)
      << ", \"rapid_rate\": " << json_number(s.rapid_rate(rapid))
      << ", \"seconds\": " << json_number(s.seconds(rapid))
      << ", \"time\": " << json_string(duration_text(s.seconds(rapid)))
      << ", \"planner\": " << (s.planner_seconds ? json_string(s.planner_settings) : "null")
      << ", \"moves_without_feed\": " << s.moves_without_feed
      << ", \"mill_diameter\": " << (s.mill_diameter ? json_number(*s.mill_diameter) : "null")
      << ", \"tool_diameter\": " << json_number(tool.diameter)
      << ", \"tool_source\": " << json_string(tool.source)
      << ", \"compensation_unsimulated\": " << (s.compensation_used ? "true" : "false");
  out << ", \"notes\": [";
  const char* comma = "";
  for (const auto& note : note_lines(s.notes)) {
    out << comma << json_string(note.second);
    comma = ", ";
  }
  out << "]";
  if (s.stock) {
    const StockFigures& st = *s.stock;
    out << ", \"removed_volume\": " << json_number(st.removed_volume)
        << ", \"air_length\": " << json_number(st.air_length)
        << ", \"air_minutes\": " << json_number(st.air_minutes)
        << ", \"cell\": " << json_number(st.cell) << ", \"columns\": " << st.columns
        << ", \"rows\": " << st.rows << ", \"tiles\": " << st.tiles
        << ", \"stock_top\": " << json_number(st.stock_top)
        << ", \"below_top\": " << (st.below_top ? "true" : "false")
        << ", \"least_reported\": " << json_number(st.least_reported)
        << ", \"cell_grown\": " << (st.cell_grown ? "true" : "false")
        << ", \"cell_updates\": " << st.cell_updates;
  }
  out << "}";
}

}  // namespace wux::readback
