#include "readback/picture/toolpath_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "readback/picture/arc_pieces.h"
#include "readback/readback_text.h"

namespace wux::readback {

std::string depth_colour(double t) {
  static constexpr std::array<std::array<double, 3>, 5> stops = {{{253, 231, 37},
                                                                  {94, 201, 98},
                                                                  {33, 145, 140},
                                                                  {59, 82, 139},
                                                                  {68, 1, 84}}};
  t = std::clamp(std::isnan(t) ? 1.0 : t, 0.0, 1.0);
  double at = t * (stops.size() - 1);
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at), stops.size() - 2);
  double f = at - static_cast<double>(i);
  char text[8];
  int rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<int>(std::lround(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// A pixel coordinate with two decimals.
void put(std::string& out, double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(text, end);
}

// An attribute that holds a page coordinate, after a space: ` x="12.00"`.
void put_attribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  put(out, value);
  out += '"';
}

// A step of a path: its letter and a point ("L12.00 40.00").
void put_point(std::string& out, const char* step, double x, double y) {
  out += step;
  put(out, x);
  out += " ";
  put(out, y);
}

// A text element's start at its place, up to its further attributes: <text x="…" y="…".
void put_text_at(std::string& out, double x, double y) {
  out += "<text";
  put_attribute(out, "x", x);
  put_attribute(out, "y", y);
}

void put_mark_label(std::string& out, double x, double y, const std::string& text) {
  put_text_at(out, x, y);
  out += std::string(" fill=\"") + kMarkColour +
         "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" + text + "</text>";
}

namespace {

// The page: a title band, the plan with the legend at its right, the side view under the plan.
constexpr double kWidth = 1000;
constexpr double kTitleHeight = 92;
constexpr double kLeft = 70;
constexpr double kPlanWidth = 720;
constexpr double kPlanHeight = 640;
constexpr double kLegendLeft = 830;
constexpr double kSideLeast = 60;
constexpr double kSideMost = 220;

constexpr const char* kBackground = "#ffffff";
constexpr const char* kGrid = "#e4e4e4";
constexpr const char* kAir = "#9a9a9a";
constexpr const char* kRapid = "#d62728";
constexpr const char* kInk = "#222222";


}  // namespace

std::string xml_text(const std::string& s) {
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

void put_cross(std::string& out, double x, double y, double reach) {
  put_point(out, "<path d=\"M", x - reach, y - reach);
  put_point(out, "l", 2 * reach, 2 * reach);
  out += "m0 ";
  put(out, -2 * reach);
  put_point(out, "l", -2 * reach, 2 * reach);
  out += "\"/>";
}

namespace {

// A frame's start, up to its further attributes: <rect x="…" y="…" width="…" height="…".
void put_frame(std::string& out, double x, double y, double width, double height) {
  out += "<rect";
  put_attribute(out, "x", x);
  put_attribute(out, "y", y);
  put_attribute(out, "width", width);
  put_attribute(out, "height", height);
}

// Thin lines of one colour (moves in the air, rapids) as one path, in the order of their places
// so that the picture does not follow the order of a hash set.
template <class Key, class Hash, class Place, class Draw>
void put_thin(std::string& out, const std::unordered_set<Key, Hash>& set, const char* colour,
              const char* dash, Place place, Draw draw) {
  if (set.empty()) return;
  std::vector<Key> list(set.begin(), set.end());
  std::sort(list.begin(), list.end(),
            [&](const Key& a, const Key& b) { return place(a) < place(b); });
  out += "<path fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1\"";
  if (dash) out += std::string(" stroke-dasharray=\"") + dash + "\"";
  out += " d=\"";
  for (const Key& key : list) draw(key);
  out += "\"/>\n";
}

// The cuts with their depths, shallow first so that deeper passes lie over them, and at one
// depth in the order of their places.
template <class Key, class Hash, class Place>
std::vector<std::pair<double, Key>> shallow_first(const std::unordered_map<Key, double, Hash>& cuts,
                                                  Place place) {
  std::vector<std::pair<double, Key>> ordered;
  ordered.reserve(cuts.size());
  for (const auto& [key, z] : cuts) ordered.emplace_back(z, key);
  std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return place(a.second) < place(b.second);
  });
  return ordered;
}

// A step of 1, 2 or 5 times a power of ten that divides span into about count parts.
double nice_step(double span, double count) {
  double raw = span / count;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

// The grid never gets finer than the tick labels' four decimals can tell apart, never holds more
// than this many lines along one axis, and is left out where the drawing lies so far from zero
// that the lines' places are no longer exact in a double.
constexpr double kFinestGrid = 1e-4;
constexpr long long kMostGridLines = 100;
constexpr double kFarthestGrid = 1e12;
// Places on the grid are exact while their index stays far below 2^53.
constexpr double kLargestGridIndex = 1e12;

// The grid lines along one axis: line i at (first + i) * step, for i below count.
struct GridLines {
  long long first = 0;  // index of the first line inside the drawing
  long long count = 0;  // lines inside the drawing
};

// The lines of step inside low..high; none when the indices would not be exact.
GridLines grid_lines(double low, double high, double step) {
  double a = std::ceil(low / step), b = std::floor(high / step);
  if (!std::isfinite(a) || !std::isfinite(b) || b < a || std::fabs(a) > kLargestGridIndex ||
      std::fabs(b) > kLargestGridIndex)
    return {};
  return {static_cast<long long>(a), static_cast<long long>(b - a) + 1};
}

// The plan's grid: its step, the lines along X and Y, and what the picture says about it.
struct PlanGrid {
  bool drawn = false;  // the grid is drawn (else left out, note says why)
  double step = 0;     // units between lines
  GridLines x, y;      // the lines along each axis
  std::string note;    // "grid coarsened to ..." or "no grid: ...", empty for a plain grid
};

// About twelve lines across the larger side, coarsened when they would be too fine or too many,
// left out when the drawing lies too far out for a grid.
PlanGrid plan_grid(double xmin, double xmax, double ymin, double ymax) {
  PlanGrid grid;
  double farthest = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
  if (!std::isfinite(farthest) || farthest > kFarthestGrid) {
    grid.note = "no grid: the drawing reaches beyond " + decimal_text(kFarthestGrid);
    return grid;
  }
  double natural = nice_step(std::max(xmax - xmin, ymax - ymin), 12);
  if (!std::isfinite(natural) || natural <= 0) natural = kFinestGrid;
  grid.step = std::max(natural, kFinestGrid);
  // Ten times coarser each round: a handful of rounds reach any span a finite drawing has.
  for (int round = 0; round < 40; ++round) {
    grid.x = grid_lines(xmin, xmax, grid.step);
    grid.y = grid_lines(ymin, ymax, grid.step);
    bool exact = farthest / grid.step <= kLargestGridIndex;
    if (exact && grid.x.count <= kMostGridLines && grid.y.count <= kMostGridLines) {
      grid.drawn = true;
      if (grid.step != natural) grid.note = "grid coarsened to " + decimal_text(grid.step);
      return grid;
    }
    grid.step *= 10;
  }
  grid.note = "no grid: the drawing is too large for one";
  return grid;
}


constexpr double kRefusedReach = 9;
// Labels stacked at one place before the rest there are summed up as "and more".
constexpr int kStackedLabels = 4;

// Each refused line as a red cross where the tool stood when the line came, labelled with its
// number; the labels of lines refused at one place stand one under the other, the first few.
void put_refused_marks(std::string& out, const std::vector<RefusedLine>& refused,
                       const PlanMapping& plan) {
  if (refused.empty()) return;
  out += std::string("<g id=\"refused\" fill=\"none\" stroke=\"") + kMarkColour +
         "\" stroke-width=\"3.5\" font-size=\"13\" font-weight=\"bold\">\n";
  std::map<std::pair<long long, long long>, int> at_place;
  for (const RefusedLine& mark : refused) {
    double x = plan.page_x(mark.x), y = plan.page_y(mark.y);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9)
      continue;
    int before = at_place[{std::llround(x), std::llround(y)}]++;
    out += std::string("<g data-code=\"") + mark.code + "\" data-line=\"" +
           std::to_string(mark.line) + "\">";
    if (before == 0) put_cross(out, x, y, kRefusedReach);
    if (before <= kStackedLabels) {
      put_mark_label(out, x + kRefusedReach + 3, y - kRefusedReach + 15.0 * before,
                     before < kStackedLabels ? "line " + std::to_string(mark.line)
                                             : std::string("and more"));
    }
    out += "</g>\n";
  }
  out += "</g>\n";
}

// Where each part of the page stands, worked out before anything is drawn: the plan's extents
// and scale, its grid, the side view under it, and the depths the colours run between.
struct Page {
  double tool = 0;             // the tool's diameter, in the file's units
  double deepest = 0;          // the deepest cut, 0 when there is none
  bool floor_deeper = false;   // the floor the pockets ask for lies deeper than any cut
  double scale_floor = 0;      // the depth of the colour scale's deepest colour
  PlanMapping plan;            // the plan on the page
  double plan_w = 0, plan_h = 0;
  PlanGrid grid;
  double cut_width = 0;        // a cut's stroke, at least a pixel
  SideMapping side;            // the side view on the page
  double side_h = 0;
  double height = 0;           // the page's

  double px(double x) const { return plan.page_x(x); }
  double py(double y) const { return plan.page_y(y); }
  double sz(double z) const { return side.page_z(z); }
  // The colour of a cut at a depth.
  std::string cut_colour(double z) const {
    return depth_colour(scale_floor < 0 ? z / scale_floor : 1);
  }
};

Page lay_out(const ToolpathStrokes& strokes, const ToolpathSummary& summary,
             const PictureTitle& title, const StockView* stock) {
  Page page;
  const double tool = page.tool = title.tool_diameter;
  page.deepest = summary.deepest ? *summary.deepest : 0;
  // The scale reaches to the floor the file's pockets ask for when that lies deeper than what
  // was cut, so that a layer left out shows in a lighter colour.
  page.floor_deeper = stock && stock->floor && *stock->floor < page.deepest;
  page.scale_floor = page.floor_deeper ? *stock->floor : page.deepest;

  // The plan's extents: what is drawn, with room for the tool and a margin.
  const Extent& plan_x = strokes.plan_x();
  const Extent& plan_y = strokes.plan_y();
  double xmin = plan_x.seen ? plan_x.low : 0, xmax = plan_x.seen ? plan_x.high : 1;
  double ymin = plan_y.seen ? plan_y.low : 0, ymax = plan_y.seen ? plan_y.high : 1;
  double pad = tool / 2 + 0.04 * std::max({xmax - xmin, ymax - ymin, tool, 1e-6});
  xmin -= pad, xmax += pad, ymin -= pad, ymax += pad;
  // Far from the origin a margin finer than the spacing of the numbers there is lost in the sum:
  // the extents then reach to the next numbers out, so that the scale stays finite.
  auto widen = [](double& low, double& high) {
    if (high > low) return;
    low = std::nextafter(low, -std::numeric_limits<double>::infinity());
    high = std::nextafter(high, std::numeric_limits<double>::infinity());
  };
  widen(xmin, xmax);
  widen(ymin, ymax);
  double xr = xmax - xmin, yr = ymax - ymin;
  double s = std::min(kPlanWidth / xr, kPlanHeight / yr);
  double plan_top = kTitleHeight + 14;
  page.plan = {kLeft, plan_top, xmin, xmax, ymin, ymax, s};
  page.plan_w = xr * s, page.plan_h = yr * s;
  page.grid = plan_grid(xmin, xmax, ymin, ymax);
  // A cut narrower than a pixel is still drawn, one pixel wide.
  page.cut_width = std::max(tool * s, 1.0);

  // The side view under the plan: X as in the plan, Z stretched when it would be too flat.
  double zmin = std::min(strokes.side_z().seen ? strokes.side_z().low : 0, 0.0);
  double zmax = std::max(strokes.side_z().seen ? strokes.side_z().high : 0, 0.0);
  double zpad = 0.08 * std::max(zmax - zmin, 1e-6);
  zmin -= zpad, zmax += zpad;
  double zs = std::clamp((zmax - zmin) * s, kSideLeast, kSideMost) / (zmax - zmin);
  double side_top = plan_top + page.plan_h + 58;
  page.side = {side_top, zmax, zs};
  page.side_h = (zmax - zmin) * zs;
  // The page reaches past the legend too: its depth scale, its lines, its markers.
  double legend_bottom = plan_top + 20 + 200 + 30 + 72 +
                         (stock && !stock->marks.empty() ? 124 : 0) +
                         (strokes.refused().empty() ? 0 : 24) + 10;
  page.height = std::max(side_top + page.side_h + 44, legend_bottom);
  return page;
}

const char* unit_name(const ToolpathSummary& summary) {
  return summary.millimetres ? "mm" : "in";
}

// A straight line of a path from a point, along one axis ("V" down or up, "H" across) to a place
// on it: <path d="M… …V…" up to its further attributes.
void put_rule(std::string& o, double x, double y, const char* axis, double to) {
  put_point(o, "<path d=\"M", x, y);
  o += axis;
  put(o, to);
  o += "\"";
}

// The SVG document's start, as large as the page.
void put_document(std::string& o, const Page& page) {
  o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  put_attribute(o, "width", kWidth);
  put_attribute(o, "height", page.height);
  o += " viewBox=\"0 0 ";
  put(o, kWidth);
  o += " ";
  put(o, page.height);
  o += "\" font-family=\"sans-serif\">\n";
  o += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kBackground) + "\"/>\n";
}

// The title band: the file's name, its header comments and two lines of facts.
void put_title(std::string& o, const Page& page, const ToolpathStrokes& strokes,
               const ToolpathSummary& summary, const PictureTitle& title) {
  o += "<text x=\"20\" y=\"28\" font-size=\"20\" font-weight=\"bold\" fill=\"" + std::string(kInk) +
       "\">" + xml_text(title.file_name) + "</text>\n";
  std::string header;
  for (const std::string& h : summary.header) header += (header.empty() ? "" : "  ") + h;
  o += "<text x=\"20\" y=\"50\" font-size=\"13\" fill=\"#555\" xml:space=\"preserve\">" +
       xml_text(header) + "</text>\n";
  const char* unit = unit_name(summary);
  auto range = [&](const char* axis, const Extent& e) {
    return std::string(axis) + " " +
           (e.seen ? decimal_text(e.low) + " to " + decimal_text(e.high) : std::string("-"));
  };
  std::string facts = std::to_string(summary.lines) + " lines   " + range("X", summary.x) + "   " +
                      range("Y", summary.y) + "   " + range("Z", summary.z) + " " + unit;
  // A line of facts under the title, at its baseline.
  auto fact_line = [&](const char* y, const std::string& text) {
    o += std::string("<text x=\"20\" y=\"") + y +
         "\" font-size=\"13\" xml:space=\"preserve\" fill=\"" + kInk + "\">" + xml_text(text) +
         "</text>\n";
  };
  fact_line("68", facts);
  std::string more = "deepest cut " +
                     (summary.deepest ? "Z " + decimal_text(page.deepest) : "none") +
                     "   estimated time " + duration_text(title.seconds) + "   tool " +
                     decimal_text(page.tool) + " " + unit + " (" + title.tool_source + ")";
  if (title.errors > 0) more += "   " + std::to_string(title.errors) + " lines refused";
  if (strokes.refused_unmarked() > 0)
    more += " (the first " + std::to_string(strokes.refused().size()) + " marked)";
  if (strokes.incomplete()) more += "   picture incomplete: too many distinct moves";
  if (!page.grid.note.empty()) more += "   " + page.grid.note;
  fact_line("86", more);
}

// The plan's group opened, with its frame, its grid and the grid's ticks.
void put_plan_frame(std::string& o, const Page& page) {
  const PlanMapping& plan = page.plan;
  const PlanGrid& grid = page.grid;
  o += "<g id=\"plan\" data-map=\"";
  put(o, plan.left);
  o += " ";
  put(o, plan.top);
  o += " " + std::to_string(plan.xmin) + " " + std::to_string(plan.ymax) + " " +
       std::to_string(plan.scale) + "\">\n";
  put_frame(o, plan.left, plan.top, page.plan_w, page.plan_h);
  o += " fill=\"none\" stroke=\"#bbbbbb\"/>\n";
  o += "<g stroke=\"" + std::string(kGrid) + "\" stroke-width=\"1\">";
  std::string ticks;
  for (long long i = 0; i < grid.x.count; ++i) {
    double at = static_cast<double>(grid.x.first + i) * grid.step;
    double x = page.px(at);
    put_rule(o, x, plan.top, "V", plan.top + page.plan_h);
    o += "/>";
    put_text_at(ticks, x, plan.top + page.plan_h + 16);
    ticks += " text-anchor=\"middle\">" + decimal_text(at) + "</text>";
  }
  for (long long i = 0; i < grid.y.count; ++i) {
    double at = static_cast<double>(grid.y.first + i) * grid.step;
    double y = page.py(at);
    put_rule(o, plan.left, y, "H", plan.left + page.plan_w);
    o += "/>";
    put_text_at(ticks, plan.left - 6, y + 4);
    ticks += " text-anchor=\"end\">" + decimal_text(at) + "</text>";
  }
  o += "</g>\n<g font-size=\"11\" fill=\"#666\">" + ticks + "</g>\n";
}

// A stroke of the plan as a piece of a path: a segment, or an arc counter-clockwise in the plan
// in pieces within a hundredth of the tool of its true path.
void put_stroke(std::string& o, const Page& page, const Stroke& st) {
  put_point(o, "M", page.px(st.x0), page.py(st.y0));
  if (st.shape == Stroke::segment) {
    put_point(o, "L", page.px(st.x1), page.py(st.y1));
    return;
  }
  double s = page.plan.scale;
  for (const ArcPiece& piece : arc_pieces(st, page.tool / 100)) {
    if (piece.radius > 0) {
      put_point(o, "A", piece.radius * s, piece.radius * s);  // the radii across and up
      put_point(o, " 0 0 0 ", page.px(piece.x), page.py(piece.y));
    } else {
      put_point(o, "L", page.px(piece.x), page.py(piece.y));
    }
  }
}

// A move of the side view as a piece of a path.
void put_side_move(std::string& o, const Page& page, const SideMove& sd) {
  put_point(o, "M", page.px(sd.x0), page.sz(sd.z0));
  put_point(o, "L", page.px(sd.x1), page.sz(sd.z1));
}

// Each depth's cuts as one path in its colour; draw adds a cut to the path, or as a shape of its
// own to the shapes after it.
template <class Ordered, class Draw>
void put_by_depth(std::string& o, const Page& page, const Ordered& ordered, Draw draw) {
  for (std::size_t i = 0; i < ordered.size();) {
    double z = ordered[i].first;
    std::string colour = page.cut_colour(z);
    std::string shapes;
    o += "<path stroke=\"" + colour + "\" d=\"";
    for (; i < ordered.size() && ordered[i].first == z; ++i)
      draw(ordered[i].second, colour, shapes);
    o += "\"/>\n";
    o += shapes;
  }
}

// The plan's drawing, over the stock's relief where there is one: the moves in the air, the
// cuts, the rapids, the feature numbers and the markers; the plan's group closed.
void put_plan_moves(std::string& o, const Page& page, const ToolpathStrokes& strokes,
                    const StockView* stock) {
  auto plan_place = [](const Stroke& p) { return std::tie(p.x0, p.y0, p.x1, p.y1, p.cx, p.cy); };
  auto stroke = [&](const Stroke& st) { put_stroke(o, page, st); };
  if (stock && stock->map) put_relief(o, *stock->map, page.plan, page.scale_floor);
  // Moves in the air, thin and grey.
  put_thin(o, strokes.plan().air, kAir, nullptr, plan_place, stroke);
  o += "<g id=\"cuts\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
       "stroke-width=\"";
  put(o, page.cut_width);
  o += "\">\n";
  // The cuts, shallow first, so that deeper passes lie over them; where the tool only went
  // down, a dot as wide as the tool.
  auto plan_cut_place = [](const Stroke& p) {
    return std::tie(p.shape, p.x0, p.y0, p.x1, p.y1, p.cx, p.cy);
  };
  put_by_depth(o, page, shallow_first(strokes.plan().cuts, plan_cut_place),
               [&](const Stroke& st, const std::string& colour, std::string& dots) {
                 if (st.shape != Stroke::point) {
                   stroke(st);
                   return;
                 }
                 dots += "<circle fill=\"" + colour + "\" stroke=\"none\"";
                 put_attribute(dots, "cx", page.px(st.x0));
                 put_attribute(dots, "cy", page.py(st.y0));
                 put_attribute(dots, "r", page.cut_width / 2);
                 dots += "/>";
               });
  o += "</g>\n";
  put_thin(o, strokes.plan().rapids, kRapid, "6 4", plan_place, stroke);
  // Feature numbers at their first cut.
  for (const FeatureLabel& label : strokes.labels()) {
    put_text_at(o, page.px(label.x) + 6, page.py(label.y) - 6);
    o += " font-size=\"14\" font-weight=\"bold\" fill=\"" + std::string(kInk) +
         "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" +
         std::to_string(label.number) + "</text>\n";
  }
  if (stock) put_finding_marks(o, stock->marks, page.plan);
  put_refused_marks(o, strokes.refused(), page.plan);
  o += "</g>\n";
}

// The legend's depth scale, from the surface to the scale's floor, with a tick at each level the
// side view shows where there are few.
void put_depth_scale(std::string& o, const Page& page, const ToolpathStrokes& strokes,
                     const ToolpathSummary& summary, double lx, double bar_top, double bar_h) {
  o += "<rect";
  put_attribute(o, "x", lx);
  put_attribute(o, "y", bar_top);
  o += " width=\"22\"";
  put_attribute(o, "height", bar_h);
  o += " fill=\"url(#depth)\" stroke=\"#888\"/>\n";
  put_text_at(o, lx + 30, bar_top + 10);
  o += ">surface Z 0</text>\n";
  if (!summary.deepest && !page.floor_deeper) return;
  put_text_at(o, lx + 30, bar_top + bar_h);
  o += ">Z " + decimal_text(page.scale_floor) + "</text>\n";
  if (page.floor_deeper) {
    put_text_at(o, lx + 30, bar_top + bar_h + 15);
    o += ">the floor asked for</text>\n";
  }
  std::size_t levels = strokes.side_levels().size();
  if (levels == 0 || levels > 12) return;
  for (const auto& [z, intervals] : strokes.side_levels()) {
    if (z == page.scale_floor || z >= 0) continue;
    double y = bar_top + bar_h * (z / page.scale_floor);
    put_point(o, "<path d=\"M", lx + 22, y);
    o += "h5\" stroke=\"#888\"/>";
  }
  o += "\n";
}

// The legend: the depth scale, the thin lines, the grid's step and the markers.
void put_legend(std::string& o, const Page& page, const ToolpathStrokes& strokes,
                const ToolpathSummary& summary, const StockView* stock) {
  double lx = kLegendLeft, ly = page.plan.top;
  o += "<g id=\"legend\" font-size=\"12\" fill=\"" + std::string(kInk) + "\">\n";
  o += "<defs><linearGradient id=\"depth\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
  for (int i = 0; i <= 8; ++i) {
    o += "<stop offset=\"" + decimal_text(i / 8.0) + "\" stop-color=\"" + depth_colour(i / 8.0) +
         "\"/>";
  }
  o += "</linearGradient></defs>\n";
  put_text_at(o, lx, ly + 10);
  o += " font-weight=\"bold\">depth</text>\n";
  double bar_top = ly + 20, bar_h = 200;
  put_depth_scale(o, page, strokes, summary, lx, bar_top, bar_h);
  double ky = bar_top + bar_h + 30;
  put_point(o, "<path d=\"M", lx, ky);
  o += "h28\" stroke=\"" + std::string(kRapid) + "\" stroke-dasharray=\"6 4\"/>";
  put_text_at(o, lx + 34, ky + 4);
  o += ">rapid (G00)</text>\n";
  put_point(o, "<path d=\"M", lx, ky + 20);
  o += "h28\" stroke=\"" + std::string(kAir) + "\"/>";
  put_text_at(o, lx + 34, ky + 24);
  o += ">feed in the air</text>\n";
  put_text_at(o, lx, ky + 48);
  o += page.grid.drawn
           ? ">grid " + decimal_text(page.grid.step) + " " + unit_name(summary) + "</text>\n"
           : ">no grid</text>\n";
  // The markers, when there are any: the stock's findings and the refused lines, in red.
  double mark_y = ky + 72;
  if (stock && !stock->marks.empty()) mark_y = put_finding_legend(o, lx, mark_y);
  if (!strokes.refused().empty()) {
    o += std::string("<g fill=\"none\" stroke=\"") + kMarkColour + "\" stroke-width=\"3\">";
    put_cross(o, lx + 14, mark_y, 6);
    o += "</g>";
    put_text_at(o, lx + 34, mark_y + 4);
    o += ">refused line</text>\n";
  }
  o += "</g>\n";
}

// The side view: X as in the plan, Z up, with the surface, the deepest cut, the levels cut
// along, the moves and the rapids through material.
void put_side_view(std::string& o, const Page& page, const ToolpathStrokes& strokes,
                   const ToolpathSummary& summary, const StockView* stock) {
  const double left = page.plan.left, side_top = page.side.top;
  o += "<g id=\"side\">\n";
  put_text_at(o, left, side_top - 10);
  o += " font-size=\"13\" fill=\"" + std::string(kInk) + "\">side view (X, Z)";
  double stretch = page.side.scale / page.plan.scale;
  if (stretch > 1.05) o += ", Z drawn " + decimal_text(stretch, 1) + " times larger";
  o += "</text>\n";
  put_frame(o, left, side_top, page.plan_w, page.side_h);
  o += " fill=\"none\" stroke=\"#bbbbbb\"/>\n";
  put_rule(o, left, page.sz(0), "H", left + page.plan_w);
  o += " stroke=\"#777\" stroke-width=\"1\"/>";
  o += "<g font-size=\"11\" fill=\"#666\" text-anchor=\"end\">";
  put_text_at(o, left - 6, page.sz(0) + 4);
  o += ">Z 0</text>";
  if (summary.deepest) {
    put_text_at(o, left - 6, page.sz(page.deepest) + 4);
    o += ">" + decimal_text(page.deepest) + "</text>";
  }
  o += "</g>\n";
  auto side_path = [&](const SideMove& sd) { put_side_move(o, page, sd); };
  auto side_place = [](const SideMove& a) { return std::tie(a.x0, a.z0, a.x1, a.z1); };
  put_thin(o, strokes.side().air, kAir, nullptr, side_place, side_path);
  o += "<g fill=\"none\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n";
  for (auto it = strokes.side_levels().rbegin(); it != strokes.side_levels().rend(); ++it) {
    o += "<path stroke=\"" + page.cut_colour(it->first) + "\" d=\"";
    for (const auto& [a, b] : it->second) side_path({a, it->first, b, it->first});
    o += "\"/>\n";
  }
  put_by_depth(o, page, shallow_first(strokes.side().cuts, side_place),
               [&](const SideMove& sd, const std::string&, std::string&) { side_path(sd); });
  o += "</g>\n";
  put_thin(o, strokes.side().rapids, kRapid, "6 4", side_place, side_path);
  if (stock) put_finding_side_marks(o, stock->marks, page.plan, page.side);
  o += "</g>\n";
}

}  // namespace

std::string write_svg(std::ostream& out, const ToolpathStrokes& strokes,
                      const ToolpathSummary& summary, const PictureTitle& title,
                      const StockView* stock) {
  const Page page = lay_out(strokes, summary, title, stock);
  std::string o;
  o.reserve(1 << 20);
  put_document(o, page);
  put_title(o, page, strokes, summary, title);
  put_plan_frame(o, page);
  put_plan_moves(o, page, strokes, stock);
  put_legend(o, page, strokes, summary, stock);
  put_side_view(o, page, strokes, summary, stock);
  o += "</svg>\n";
  out << o;
  return page.grid.note;
}

}  // namespace wux::readback
