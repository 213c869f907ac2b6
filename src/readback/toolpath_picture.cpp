/*
 * Collects the distinct strokes of a tool path and draws them as one SVG page with a plan, a side
 * view and a legend. observe() sorts a move into cut, air or rapid and passes it to the plan
 * through add_line() or add_plan(), and to the side view through add_side(). Straight moves wait
 * in run_ so that a chain of collinear pieces becomes one stroke, which is why flush_run() must
 * come before any other plan stroke and before drawing. Repeated strokes are stored once, and
 * strokes_ is the budget that the plan and the side view share. write_svg() then fixes the scales
 * from the extents gathered and paints in layers.
 */
#include "readback/toolpath_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>

#include "readback/move_geometry.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// A cut is a feed move that goes below Z 0, air is any other feed move, and rapid is a rapid at
// any height.
enum Kind { cut = 0, air = 1, rapid = 2 };

// The page: a title band, the plan with the legend at its right, the side view under the plan.
constexpr double kWidth = 1000;
// The plan can reach 70 + 720 = 790 across, which leaves 40 before the legend at 830. Widening the
// plan means moving the legend too.
constexpr double kTitleHeight = 92;
constexpr double kLeft = 70;
constexpr double kPlanWidth = 720;
constexpr double kPlanHeight = 640;
constexpr double kLegendLeft = 830;
// Least and greatest height of the side view on the page; Z is scaled to stay between them.
constexpr double kSideLeast = 60;
constexpr double kSideMost = 220;

constexpr const char* kBackground = "#ffffff";
constexpr const char* kGrid = "#e4e4e4";
constexpr const char* kAir = "#9a9a9a";
constexpr const char* kRapid = "#d62728";
constexpr const char* kInk = "#222222";

// Works on the bits of the number, and -0 differs from 0 in its sign bit though the two compare
// equal. Without the first line, equal strokes could hash apart and be stored twice.
std::size_t mix(std::size_t seed, double value) {
  if (value == 0) value = 0;  // -0 and 0 are one place
  auto bits = std::bit_cast<std::uint64_t>(value);
  return seed ^ (static_cast<std::size_t>(bits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The colour of a depth on one sequential scale: pale yellow at the surface (t 0) through green
// and blue to deep violet at the deepest cut (t 1).
std::string depth_colour(double t) {
  static constexpr std::array<std::array<double, 3>, 5> stops = {{{253, 231, 37},
                                                                  {94, 201, 98},
                                                                  {33, 145, 140},
                                                                  {59, 82, 139},
                                                                  {68, 1, 84}}};
  // NaN is drawn as the deepest colour; clamp alone would let it through to the conversion to an
  // index, which is undefined for NaN.
  t = std::clamp(std::isnan(t) ? 1.0 : t, 0.0, 1.0);
  double at = t * (stops.size() - 1);
  // The cap at the last but one stop keeps i + 1 within the table. At t = 1, at is 4, i is 3 and f
  // is 1, which gives the last stop exactly. At t = 0.125, i is 0 and f is 0.5, and the colour is
  // #aed844.
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at), stops.size() - 2);
  double f = at - static_cast<double>(i);
  // Holds "#", six hex digits and the closing zero, with nothing to spare; the clamp above keeps
  // each channel within two digits.
  char text[8];
  int rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<int>(std::lround(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// Text for XML: the markup characters escaped, anything but printable ASCII shown as '?'.
std::string xml_text(const std::string& s) {
  // Works byte by byte, so a UTF-8 letter of two bytes becomes two question marks. File names and
  // comments go through here, since a bare markup character would break the page.
  std::string out;
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (b < 0x20 || b >= 0x7F) out += '?';
    else out += c;
  }
  return out;
}

// A pixel coordinate with two decimals.
void put(std::string& out, double value) {
  // to_chars writes a decimal point whatever the locale, as SVG needs. A number too long for the
  // buffer is written as 0, so the path stays well formed.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(text, end);
}

// A step of 1, 2 or 5 times a power of ten that divides span into about count parts.
double nice_step(double span, double count) {
  // The step is rounded up, so span is cut into no more than count parts. A span of 30 in 12 parts
  // gives raw 2.5 and power 1, and 5 is the first step large enough. Span must be above 0 for the
  // logarithm.
  double raw = span / count;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

// Where an arc stroke is at a fraction of its turn (counter-clockwise from its start).
struct ArcPoint {
  double x, y;
};

}  // namespace

// The centre is part of the hash because two arcs may share both ends and still bulge differently.
std::size_t StrokeHash::operator()(const Stroke& s) const {
  std::size_t h = s.shape;
  for (double v : {s.x0, s.y0, s.x1, s.y1, s.cx, s.cy}) h = mix(h, v);
  return h;
}

std::size_t ToolpathPicture::SideHash::operator()(const Side& s) const {
  std::size_t h = 7;
  for (double v : {s.x0, s.z0, s.x1, s.z1}) h = mix(h, v);
  return h;
}

// Asked only before something new is stored. Once the budget is spent, strokes already held can
// still be deepened, and incomplete_ makes the title say that moves are lacking.
bool ToolpathPicture::room() {
  if (strokes_ < kMostStrokes) return true;
  incomplete_ = true;
  return false;
}

// Stores a stroke under its shape, so that passes over the same line share one entry. A segment is
// turned to start at its lesser end: (5,0) to (0,0) is kept as (0,0) to (5,0). Arcs are left
// alone, since their end order carries the turning direction.
void ToolpathPicture::add_plan(int kind, double z, const Stroke& given) {
  Stroke stroke = given;
  if (stroke.shape == Stroke::segment &&
      std::tie(stroke.x1, stroke.y1) < std::tie(stroke.x0, stroke.y0)) {
    std::swap(stroke.x0, stroke.x1);
    std::swap(stroke.y0, stroke.y1);
  }
  // The extents grow even for a stroke that finds no room, so the scale still fits the whole path.
  plan_x_.add(stroke.x0);
  plan_x_.add(stroke.x1);
  plan_y_.add(stroke.y0);
  plan_y_.add(stroke.y1);
  if (kind == cut) {
    auto found = cuts_.find(stroke);
    // A line cut again keeps its lowest Z, so the plan shows the depth finally reached.
    if (found != cuts_.end()) {
      found->second = std::min(found->second, z);
    } else if (room()) {
      cuts_.emplace(stroke, z);
      ++strokes_;
    }
    return;
  }
  auto& set = kind == air ? air_ : rapids_;
  if (!set.contains(stroke) && room()) {
    set.insert(stroke);
    ++strokes_;
  }
}

// Until this is called, the pending run is in neither the stroke sets nor the plan's extents.
// Calling it with no run open does nothing.
void ToolpathPicture::flush_run() {
  if (run_.open) add_plan(run_.kind, run_.z, run_.stroke);
  run_.open = false;
}

// Joins a segment to the pending run when it has the same kind, starts exactly where the run ends
// and goes on in the same direction. Cuts must also share their depth, because depth sets the
// colour; air moves and rapids may differ in height, which the plan does not show.
void ToolpathPicture::add_line(int kind, double z, const Stroke& stroke) {
  if (run_.open && run_.kind == kind && (kind != cut || run_.z == z) &&
      run_.stroke.x1 == stroke.x0 && run_.stroke.y1 == stroke.y0) {
    double ax = run_.stroke.x1 - run_.stroke.x0, ay = run_.stroke.y1 - run_.stroke.y0;
    double bx = stroke.x1 - stroke.x0, by = stroke.y1 - stroke.y0;
    // cross against the product of the lengths is the sine of the angle between the two, and dot
    // tells forward from back. After a run from (0,0) to (10,0), a segment on to (20,0) has cross
    // 0 and dot 100 and extends it. One back to (5,0) has dot -50 and starts a new run, as joining
    // it would shorten the line drawn.
    double cross = ax * by - ay * bx;
    double dot = ax * bx + ay * by;
    if (dot > 0 && std::fabs(cross) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by)) {
      run_.stroke.x1 = stroke.x1;
      run_.stroke.y1 = stroke.y1;
      return;
    }
  }
  flush_run();
  run_ = {true, kind, z, stroke};
}

// Stores a move as seen along Y, its ends ordered by X so that both directions share an entry. A
// move with an unknown height at either end is left out.
void ToolpathPicture::add_side(int kind, double z, double x0, double z0, double x1, double z1) {
  if (std::isnan(z0) || std::isnan(z1)) return;
  side_z_.add(z0);
  side_z_.add(z1);
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(z0, z1);
  }
  if (kind == cut && z0 == z1) {
    // Level cuts are kept as disjoint X intervals for each height, not as single moves. Clearing a
    // pocket in many passes at one depth thus comes down to a few lines.
    auto found_level = side_levels_.find(z0);
    if (found_level == side_levels_.end()) {
      if (!room()) return;
      found_level = side_levels_.emplace(z0, std::map<double, double>{}).first;
    }
    std::map<double, double>& level = found_level->second;
    std::size_t before_size = level.size();
    // With [0,4] and [6,9] held, adding [3,7] finds [0,4] before it and grows to [0,7], then
    // swallows [6,9] and is stored as [0,9]. Intervals that only touch are joined too. Since those
    // held never overlap, at most one that starts at or before a can reach it.
    double a = x0, b = x1;
    auto it = level.upper_bound(a);
    if (it != level.begin()) {
      auto before = std::prev(it);
      if (before->second >= a) {
        a = before->first;
        b = std::max(b, before->second);
        it = level.erase(before);
      }
    }
    while (it != level.end() && it->first <= b) {
      b = std::max(b, it->second);
      it = level.erase(it);
    }
    level[a] = b;
    // Sizes are unsigned, so the difference is taken only when the level grew; a merge that
    // shrinks it would wrap around to a huge number.
    if (level.size() > before_size) strokes_ += level.size() - before_size;
    return;
  }
  Side side{x0, z0, x1, z1};
  if (kind == cut) {
    auto found = side_cuts_.find(side);
    if (found != side_cuts_.end()) {
      found->second = std::min(found->second, z);
    } else if (room()) {
      side_cuts_.emplace(side, z);
      ++strokes_;
    }
    return;
  }
  auto& set = kind == air ? side_air_ : side_rapids_;
  if (!set.contains(side) && room()) {
    set.insert(side);
    ++strokes_;
  }
}

// Reads the comments before the move, so a feature comment on a line already applies to the move
// on that line.
void ToolpathPicture::observe(const ReadLine& line, const ModalState&) {
  for (const std::string& comment : line.comments) {
    auto feature = feature_comment(comment);
    if (!feature) continue;
    // An opening comment starts afresh, and the label is then placed at the feature's first cut. A
    // closing comment without an opening one still gets its label, from the first cut remembered
    // since the last feature comment. label_placed_ prevents a second label for a feature that had
    // both.
    if (feature->opens) {
      open_feature_ = feature->number;
      feature_cut_ = false;
      label_placed_ = false;
    } else {
      if (feature_cut_ && !label_placed_ && labels_.size() < 1000)
        labels_.push_back({feature->number, first_cut_x_, first_cut_y_});
      open_feature_ = -1;
      feature_cut_ = false;
      label_placed_ = false;
    }
  }
  if (!line.move || !plane_known(line.move->from)) return;
  const Move& move = *line.move;
  // fmin passes over an unknown height when the other is known. A ramp from 1 to -2 therefore has
  // z -2 and counts as a cut; with both unknown the comparison is false and a feed move counts as
  // air.
  double z = std::fmin(move.from.z, move.to.z);
  int kind = move.motion == Motion::rapid ? rapid : z < 0 ? cut : air;
  if (kind == cut && !feature_cut_) {
    feature_cut_ = true;
    first_cut_x_ = move.from.x;
    first_cut_y_ = move.from.y;
    if (open_feature_ >= 0 && labels_.size() < 1000) {
      labels_.push_back({open_feature_, first_cut_x_, first_cut_y_});
      label_placed_ = true;
    }
  }
  if (is_arc(move)) {
    flush_run();
    Stroke stroke{Stroke::arc, move.from.x, move.from.y, move.to.x, move.to.y, move.centre_x,
                  move.centre_y};
    // Arcs are stored counter-clockwise, so a clockwise one has its ends exchanged. The same arc
    // cut in either direction is then one stroke, and drawing needs only one direction.
    if (move.motion == Motion::clockwise) {
      std::swap(stroke.x0, stroke.x1);
      std::swap(stroke.y0, stroke.y1);
    }
    add_plan(kind, z, stroke);
    // An arc may swing out past its ends in X, so the side view of a level arc spans its whole
    // reach. Half a circle from (0,0) to (0,10) around (0,5) has both ends at X 0 but reaches 5 to
    // one side.
    double low = std::min(move.from.x, move.to.x), high = std::max(move.from.x, move.to.x);
    arc_extremes(move, [&](double x, double y) {
      plan_x_.add(x);
      plan_y_.add(y);
      low = std::min(low, x);
      high = std::max(high, x);
    });
    // A level arc is seen from the side as a straight line. One that changes height is drawn there
    // as the line between its two ends.
    if (move.from.z == move.to.z) {
      add_side(kind, z, low, z, high, z);
    } else {
      add_side(kind, z, move.from.x, move.from.z, move.to.x, move.to.z);
    }
    return;
  }
  // A move straight up or down has no length in the plan. A cut becomes a point, drawn as a disc
  // of the tool's size; in the air or at rapid it shows only in the side view and does not break a
  // pending run.
  if (move.from.x == move.to.x && move.from.y == move.to.y) {
    if (kind == cut) {
      flush_run();
      add_plan(kind, z, {Stroke::point, move.to.x, move.to.y, move.to.x, move.to.y, 0, 0});
    }
  } else {
    add_line(kind, z, {Stroke::segment, move.from.x, move.from.y, move.to.x, move.to.y, 0, 0});
  }
  add_side(kind, z, move.from.x, move.from.z, move.to.x, move.to.z);
}

void ToolpathPicture::write_svg(std::ostream& out, const ToolpathSummary& summary,
                                const PictureTitle& title) {
  // Brings in the last straight run; without this it would be lacking from both the extents and
  // the drawing.
  flush_run();
  const double tool = title.tool_diameter;
  double deepest = summary.deepest ? *summary.deepest : 0;

  // The plan's extents: what is drawn, with room for the tool and a margin.
  double xmin = plan_x_.seen ? plan_x_.low : 0, xmax = plan_x_.seen ? plan_x_.high : 1;
  double ymin = plan_y_.seen ? plan_y_.low : 0, ymax = plan_y_.seen ? plan_y_.high : 1;
  // Room for half the tool, as strokes are as wide as the tool, plus 4 percent of the larger side.
  // The floor of 1e-6 keeps the spans above zero when the path is a single point, as they are
  // divided by below.
  double pad = tool / 2 + 0.04 * std::max({xmax - xmin, ymax - ymin, tool, 1e-6});
  xmin -= pad, xmax += pad, ymin -= pad, ymax += pad;
  double xr = xmax - xmin, yr = ymax - ymin;
  // One scale for both axes keeps the shapes true. A path of 100 by 50 with a tool of 6 gets a pad
  // of 7, so it spans 114 by 64, and the width decides: 720 / 114 = 6.32 pixels to a unit.
  double s = std::min(kPlanWidth / xr, kPlanHeight / yr);
  double plan_top = kTitleHeight + 14;
  double plan_w = xr * s, plan_h = yr * s;
  auto px = [&](double x) { return kLeft + (x - xmin) * s; };
  // Page coordinates grow downwards, so Y is measured from the top of the plan.
  auto py = [&](double y) { return plan_top + (ymax - y) * s; };

  // The side view under the plan: X as in the plan, Z stretched when it would be too flat.
  double zmin = std::min(side_z_.seen ? side_z_.low : 0, 0.0);
  double zmax = std::max(side_z_.seen ? side_z_.high : 0, 0.0);
  double zpad = 0.08 * std::max(zmax - zmin, 1e-6);
  zmin -= zpad, zmax += zpad;
  // Z has its own scale. A padded height of 8.12 at 6.32 pixels to a unit would be 51 pixels high,
  // so it is raised to 60, which makes Z about 1.17 times larger than X.
  double zs = std::clamp((zmax - zmin) * s, kSideLeast, kSideMost) / (zmax - zmin);
  double side_top = plan_top + plan_h + 58;
  double side_h = (zmax - zmin) * zs;
  auto sz = [&](double z) { return side_top + (zmax - z) * zs; };
  double height = side_top + side_h + 44;

  std::string o;
  o.reserve(1 << 20);
  auto num = [&](double v) { put(o, v); };
  o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  num(kWidth);
  o += "\" height=\"";
  num(height);
  o += "\" viewBox=\"0 0 ";
  num(kWidth);
  o += " ";
  num(height);
  o += "\" font-family=\"sans-serif\">\n";
  o += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kBackground) + "\"/>\n";

  // Title.
  o += "<text x=\"20\" y=\"28\" font-size=\"20\" font-weight=\"bold\" fill=\"" + std::string(kInk) +
       "\">" + xml_text(title.file_name) + "</text>\n";
  std::string header;
  for (const std::string& h : summary.header) header += (header.empty() ? "" : "  ") + h;
  o += "<text x=\"20\" y=\"50\" font-size=\"13\" fill=\"#555\" xml:space=\"preserve\">" +
       xml_text(header) + "</text>\n";
  const char* unit = summary.millimetres ? "mm" : "in";
  auto range = [&](const char* axis, const Extent& e) {
    return std::string(axis) + " " +
           (e.seen ? decimal_text(e.low) + " to " + decimal_text(e.high) : std::string("-"));
  };
  std::string facts = std::to_string(summary.lines) + " lines   " + range("X", summary.x) + "   " +
                      range("Y", summary.y) + "   " + range("Z", summary.z) + " " + unit;
  o += "<text x=\"20\" y=\"68\" font-size=\"13\" xml:space=\"preserve\" fill=\"" +
       std::string(kInk) + "\">" +
       xml_text(facts) + "</text>\n";
  std::string more = "deepest cut " + (summary.deepest ? "Z " + decimal_text(deepest) : "none") +
                     "   estimated time " + duration_text(title.seconds) + "   tool " +
                     decimal_text(tool) + " " + unit + " (" + title.tool_source + ")";
  if (title.errors > 0) more += "   " + std::to_string(title.errors) + " lines refused";
  if (incomplete_) more += "   picture incomplete: too many distinct moves";
  o += "<text x=\"20\" y=\"86\" font-size=\"13\" xml:space=\"preserve\" fill=\"" +
       std::string(kInk) + "\">" +
       xml_text(more) + "</text>\n";

  // Plan: frame, grid and ticks.
  o += "<g id=\"plan\" data-map=\"";
  // Gives what is needed to turn a place on the page back into file units: left, top, lowest X,
  // highest Y and the scale. X is the lowest X plus (page x - left) / scale, and Y is the highest
  // Y less (page y - top) / scale.
  num(kLeft);
  o += " ";
  num(plan_top);
  o += " " + std::to_string(xmin) + " " + std::to_string(ymax) + " " + std::to_string(s) + "\">\n";
  o += "<rect x=\"";
  num(kLeft);
  o += "\" y=\"";
  num(plan_top);
  o += "\" width=\"";
  num(plan_w);
  o += "\" height=\"";
  num(plan_h);
  o += "\" fill=\"none\" stroke=\"#bbbbbb\"/>\n";
  double step = nice_step(std::max(xr, yr), 12);
  o += "<g stroke=\"" + std::string(kGrid) + "\" stroke-width=\"1\">";
  // Gathered apart from the lines, because the labels belong in a group of their own that follows
  // the grid's.
  std::string ticks;
  // Counts in whole steps and multiplies, so rounding does not build up along the axis and a line
  // falls on 0 when 0 is in view. From -7 to 107 with a step of 10 the lines run from 0 to 100.
  // The limit of 60 bounds the loop.
  for (double k = std::ceil(xmin / step); k * step <= xmax && k < std::ceil(xmin / step) + 60; ++k) {
    double x = px(k * step);
    o += "<path d=\"M";
    num(x);
    o += " ";
    num(plan_top);
    o += "V";
    num(plan_top + plan_h);
    o += "\"/>";
    ticks += "<text x=\"";
    put(ticks, x);
    ticks += "\" y=\"";
    put(ticks, plan_top + plan_h + 16);
    ticks += "\" text-anchor=\"middle\">" + decimal_text(k * step) + "</text>";
  }
  for (double k = std::ceil(ymin / step); k * step <= ymax && k < std::ceil(ymin / step) + 60; ++k) {
    double y = py(k * step);
    o += "<path d=\"M";
    num(kLeft);
    o += " ";
    num(y);
    o += "H";
    num(kLeft + plan_w);
    o += "\"/>";
    ticks += "<text x=\"";
    put(ticks, kLeft - 6);
    ticks += "\" y=\"";
    put(ticks, y + 4);
    ticks += "\" text-anchor=\"end\">" + decimal_text(k * step) + "</text>";
  }
  o += "</g>\n<g font-size=\"11\" fill=\"#666\">" + ticks + "</g>\n";

  // Appends one stroke to the path data being written, so it may be called only between the
  // opening and closing of a d attribute. Points never come here; the cut loop draws them as
  // circles.
  auto segment_path = [&](const Stroke& st) {
    o += "M";
    num(px(st.x0));
    o += " ";
    num(py(st.y0));
    if (st.shape == Stroke::segment) {
      o += "L";
      num(px(st.x1));
      o += " ";
      num(py(st.y1));
      return;
    }
    // An arc counter-clockwise in the plan, drawn as two halves so that no half turns more
    // than half a circle (a full circle is one of these too).
    Move m;
    m.motion = Motion::counter_clockwise;
    m.from = {st.x0, st.y0, 0};
    m.to = {st.x1, st.y1, 0};
    m.centre_x = st.cx;
    m.centre_y = st.cy;
    // The two radii may differ a little in the file, so the middle point and both halves use their
    // mean.
    double r0 = start_radius(m), r1 = end_radius(m);
    double sweep = arc_sweep(m);
    double a0 = std::atan2(st.y0 - st.cy, st.x0 - st.cx);
    double mid = a0 + sweep / 2;
    double rm = (r0 + r1) / 2;
    ArcPoint half{st.cx + rm * std::cos(mid), st.cy + rm * std::sin(mid)};
    // The three zeros are rotation, large-arc and sweep. Neither half exceeds 180 degrees, so
    // large-arc stays 0, and sweep 0 is counter-clockwise on a page whose Y points down.
    for (const ArcPoint& p : {half, ArcPoint{st.x1, st.y1}}) {
      o += "A";
      num(rm * s);
      o += " ";
      num(rm * s);
      o += " 0 0 0 ";
      num(px(p.x));
      o += " ";
      num(py(p.y));
    }
  };

  // Moves in the air, thin and grey.
  auto thin = [&](const std::unordered_set<Stroke, StrokeHash>& set, const char* colour,
                  const char* dash) {
    if (set.empty()) return;
    // A hash set has no fixed order, so the strokes are sorted to let the same path give the same
    // file.
    std::vector<Stroke> list(set.begin(), set.end());
    std::sort(list.begin(), list.end(), [](const Stroke& a, const Stroke& b) {
      return std::tie(a.x0, a.y0, a.x1, a.y1, a.cx, a.cy) < std::tie(b.x0, b.y0, b.x1, b.y1, b.cx, b.cy);
    });
    o += "<path fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1\"";
    if (dash) o += std::string(" stroke-dasharray=\"") + dash + "\"";
    o += " d=\"";
    for (const Stroke& st : list) segment_path(st);
    o += "\"/>\n";
  };
  thin(air_, kAir, nullptr);

  // The cuts, shallow first, so that deeper passes lie over them.
  std::vector<std::pair<double, Stroke>> ordered;
  ordered.reserve(cuts_.size());
  for (auto& [stroke, z] : cuts_) ordered.emplace_back(z, stroke);
  // The sort also brings equal depths together, which the loop below relies on to write one path
  // element for each depth. The remaining fields settle ties so that the output does not depend on
  // hash order.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    const Stroke& p = a.second;
    const Stroke& q = b.second;
    return std::tie(p.shape, p.x0, p.y0, p.x1, p.y1, p.cx, p.cy) <
           std::tie(q.shape, q.x0, q.y0, q.x1, q.y1, q.cx, q.cy);
  });
  o += "<g id=\"cuts\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
       "stroke-width=\"";
  // The line is as wide as the tool at the plan's scale, so it covers the ground the tool sweeps.
  num(tool * s);
  o += "\">\n";
  // The inner loop moves i on past all strokes of one depth. It takes at least one each time
  // because a cut's z is below 0 and so never NaN, which would not equal itself.
  for (std::size_t i = 0; i < ordered.size();) {
    double z = ordered[i].first;
    // Both depths are negative, so their ratio runs from 0 to 1: -1 with a deepest cut of -4 gives
    // 0.25.
    std::string colour = depth_colour(deepest < 0 ? z / deepest : 1);
    // Circles cannot stand inside the path's d attribute, so they are collected here and written
    // after it is closed.
    std::string dots;
    o += "<path stroke=\"" + colour + "\" d=\"";
    for (; i < ordered.size() && ordered[i].first == z; ++i) {
      const Stroke& st = ordered[i].second;
      if (st.shape == Stroke::point) {
        dots += "<circle fill=\"" + colour + "\" stroke=\"none\" cx=\"";
        put(dots, px(st.x0));
        dots += "\" cy=\"";
        put(dots, py(st.y0));
        dots += "\" r=\"";
        put(dots, tool * s / 2);
        dots += "\"/>";
      } else {
        segment_path(st);
      }
    }
    o += "\"/>\n";
    o += dots;
  }
  o += "</g>\n";
  thin(rapids_, kRapid, "6 4");

  // Feature numbers at their first cut.
  for (const Label& label : labels_) {
    // The white outline is painted beneath the letters, which keeps the number readable on dark
    // cuts.
    o += "<text x=\"";
    num(px(label.x) + 6);
    o += "\" y=\"";
    num(py(label.y) - 6);
    o += "\" font-size=\"14\" font-weight=\"bold\" fill=\"" + std::string(kInk) +
         "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" +
         std::to_string(label.number) + "</text>\n";
  }
  o += "</g>\n";

  // Legend: the depth scale and the thin lines.
  double lx = kLegendLeft, ly = plan_top;
  o += "<g id=\"legend\" font-size=\"12\" fill=\"" + std::string(kInk) + "\">\n";
  o += "<defs><linearGradient id=\"depth\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
  // Nine stops in eighths fall on the five colours of depth_colour() and halfway between them, so
  // the bar matches the cuts.
  for (int i = 0; i <= 8; ++i) {
    o += "<stop offset=\"" + decimal_text(i / 8.0) + "\" stop-color=\"" + depth_colour(i / 8.0) +
         "\"/>";
  }
  o += "</linearGradient></defs>\n";
  o += "<text x=\"";
  num(lx);
  o += "\" y=\"";
  num(ly + 10);
  o += "\" font-weight=\"bold\">depth</text>\n";
  double bar_top = ly + 20, bar_h = 200;
  o += "<rect x=\"";
  num(lx);
  o += "\" y=\"";
  num(bar_top);
  o += "\" width=\"22\" height=\"";
  num(bar_h);
  o += "\" fill=\"url(#depth)\" stroke=\"#888\"/>\n";
  o += "<text x=\"";
  num(lx + 30);
  o += "\" y=\"";
  num(bar_top + 10);
  o += "\">surface Z 0</text>\n";
  if (summary.deepest) {
    o += "<text x=\"";
    num(lx + 30);
    o += "\" y=\"";
    num(bar_top + bar_h);
    o += "\">Z " + decimal_text(deepest) + "</text>\n";
    // Small marks show the depths of the level cuts, but only up to 12 of them, so that the bar
    // does not fill up. The deepest is passed over because it has its label already.
    std::size_t levels = side_levels_.size();
    if (levels > 0 && levels <= 12) {
      for (const auto& [z, intervals] : side_levels_) {
        if (z == deepest || z >= 0) continue;
        // With a deepest cut of -4, a level at -1 is marked a quarter of the way down, 50 pixels
        // below the top of the bar.
        double y = bar_top + bar_h * (z / deepest);
        o += "<path d=\"M";
        num(lx + 22);
        o += " ";
        num(y);
        o += "h5\" stroke=\"#888\"/>";
      }
      o += "\n";
    }
  }
  double ky = bar_top + bar_h + 30;
  o += "<path d=\"M";
  num(lx);
  o += " ";
  num(ky);
  o += "h28\" stroke=\"" + std::string(kRapid) + "\" stroke-dasharray=\"6 4\"/>";
  o += "<text x=\"";
  num(lx + 34);
  o += "\" y=\"";
  num(ky + 4);
  o += "\">rapid (G00)</text>\n";
  o += "<path d=\"M";
  num(lx);
  o += " ";
  num(ky + 20);
  o += "h28\" stroke=\"" + std::string(kAir) + "\"/>";
  o += "<text x=\"";
  num(lx + 34);
  o += "\" y=\"";
  num(ky + 24);
  o += "\">feed in the air</text>\n";
  o += "<text x=\"";
  num(lx);
  o += "\" y=\"";
  num(ky + 48);
  o += "\">grid " + decimal_text(step) + " " + unit + "</text>\n";
  o += "</g>\n";

  // Side view: X as in the plan, Z up.
  o += "<g id=\"side\">\n<text x=\"";
  num(kLeft);
  o += "\" y=\"";
  num(side_top - 10);
  o += "\" font-size=\"13\" fill=\"" + std::string(kInk) + "\">side view (X, Z)";
  // The title tells of the stretch only when it exceeds 5 percent.
  if (zs / s > 1.05) o += ", Z drawn " + decimal_text(zs / s, 1) + " times larger";
  o += "</text>\n<rect x=\"";
  num(kLeft);
  o += "\" y=\"";
  num(side_top);
  o += "\" width=\"";
  num(plan_w);
  o += "\" height=\"";
  num(side_h);
  o += "\" fill=\"none\" stroke=\"#bbbbbb\"/>\n";
  o += "<path d=\"M";
  num(kLeft);
  o += " ";
  num(sz(0));
  o += "H";
  num(kLeft + plan_w);
  o += "\" stroke=\"#777\" stroke-width=\"1\"/>";
  o += "<g font-size=\"11\" fill=\"#666\" text-anchor=\"end\"><text x=\"";
  num(kLeft - 6);
  o += "\" y=\"";
  num(sz(0) + 4);
  o += "\">Z 0</text>";
  if (summary.deepest) {
    o += "<text x=\"";
    num(kLeft - 6);
    o += "\" y=\"";
    num(sz(deepest) + 4);
    o += "\">" + decimal_text(deepest) + "</text>";
  }
  o += "</g>\n";
  // Uses the plan's X mapping, so a place in the side view stands straight below the same X in the
  // plan.
  auto side_path = [&](const Side& sd) {
    o += "M";
    num(px(sd.x0));
    o += " ";
    num(sz(sd.z0));
    o += "L";
    num(px(sd.x1));
    o += " ";
    num(sz(sd.z1));
  };
  auto side_thin = [&](const std::unordered_set<Side, SideHash>& set, const char* colour,
                       const char* dash) {
    if (set.empty()) return;
    std::vector<Side> list(set.begin(), set.end());
    std::sort(list.begin(), list.end(), [](const Side& a, const Side& b) {
      return std::tie(a.x0, a.z0, a.x1, a.z1) < std::tie(b.x0, b.z0, b.x1, b.z1);
    });
    o += "<path fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1\"";
    if (dash) o += std::string(" stroke-dasharray=\"") + dash + "\"";
    o += " d=\"";
    for (const Side& sd : list) side_path(sd);
    o += "\"/>\n";
  };
  side_thin(side_air_, kAir, nullptr);
  o += "<g fill=\"none\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n";
  // The map runs from low to high, so it is walked backwards to paint the deepest level last, on
  // top of the others.
  for (auto it = side_levels_.rbegin(); it != side_levels_.rend(); ++it) {
    o += "<path stroke=\"" + depth_colour(deepest < 0 ? it->first / deepest : 1) + "\" d=\"";
    for (const auto& [a, b] : it->second) side_path({a, it->first, b, it->first});
    o += "\"/>\n";
  }
  std::vector<std::pair<double, Side>> side_cuts;
  for (auto& [sd, z] : side_cuts_) side_cuts.emplace_back(z, sd);
  // Sloping and vertical cuts are ordered in the same way as those of the plan, highest first, and
  // again the grouping below needs equal depths side by side.
  std::sort(side_cuts.begin(), side_cuts.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return std::tie(a.second.x0, a.second.z0, a.second.x1, a.second.z1) <
           std::tie(b.second.x0, b.second.z0, b.second.x1, b.second.z1);
  });
  for (std::size_t i = 0; i < side_cuts.size();) {
    double z = side_cuts[i].first;
    o += "<path stroke=\"" + depth_colour(deepest < 0 ? z / deepest : 1) + "\" d=\"";
    for (; i < side_cuts.size() && side_cuts[i].first == z; ++i) side_path(side_cuts[i].second);
    o += "\"/>\n";
  }
  o += "</g>\n";
  // Rapids go on last here as in the plan, so that the thin dashed lines are not hidden under the
  // cuts.
  side_thin(side_rapids_, kRapid, "6 4");
  o += "</g>\n</svg>\n";
  // The page is built whole in memory and sent to the stream in one piece; whether the write
  // succeeded is left to the caller to ask of the stream.
  out << o;
}

}  // namespace wux::readback
