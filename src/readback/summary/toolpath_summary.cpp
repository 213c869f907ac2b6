#include "readback/summary/toolpath_summary.h"

#include <cmath>
#include <cstdlib>

#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

constexpr std::size_t kFeaturesKept = 1000;
constexpr std::size_t kHeaderKept = 2;

std::optional<long> number_after(const std::string& text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  return std::strtol(text.c_str() + at, nullptr, 10);
}

}  // namespace

std::optional<FeatureComment> feature_comment(const std::string& comment) {
  for (const auto& [prefix, opens] : {std::pair<std::string, bool>{"THIS IS FEATURE #", true},
                                      std::pair<std::string, bool>{"END OF FEATURE #", false}}) {
    if (comment.compare(0, prefix.size(), prefix) == 0) {
      if (auto n = number_after(comment, prefix.size())) return FeatureComment{opens, *n};
    }
  }
  return std::nullopt;
}

std::optional<double> mill_diameter_comment(const std::string& comment) {
  const std::string prefix = "MILL DIAMETER";
  if (comment.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char* start = comment.c_str() + prefix.size();
  char* end = nullptr;
  double value = std::strtod(start, &end);
  if (end == start || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

void Extent::add(double value) {
  if (std::isnan(value)) return;
  if (!seen || value < low) low = value;
  if (!seen || value > high) high = value;
  seen = true;
}

double ToolpathSummary::rapid_rate(std::optional<double> given) const {
  if (given) return *given;
  return millimetres ? kDefaultRapidInch * kMillimetresPerInch : kDefaultRapidInch;
}

double ToolpathSummary::seconds(std::optional<double> rapid) const {
  return (feed_minutes + rapid_length / rapid_rate(rapid)) * 60 + dwell_seconds;
}

void SummaryBuilder::observe(const ReadLine& line, const ModalState& state) {
  ToolpathSummary& s = summary_;
  s.lines = line.number;
  s.millimetres = state.millimetres;
  s.dwell_seconds += line.dwell_seconds;
  for (const std::string& comment : line.comments) {
    if (!command_seen_ && s.header.size() < kHeaderKept) s.header.push_back(comment);
    if (auto feature = feature_comment(comment)) {
      if (s.features.size() < kFeaturesKept) s.features.insert(feature->number);
    }
    if (!s.mill_diameter) s.mill_diameter = mill_diameter_comment(comment);
  }
  if (line.has_command) command_seen_ = true;
  if (!line.move) return;
  const Move& move = *line.move;
  s.x.add(move.to.x);
  s.y.add(move.to.y);
  s.z.add(move.to.z);
  if (is_arc(move) && plane_known(move.from)) {
    arc_extremes(move, [&](double x, double y) {
      s.x.add(x);
      s.y.add(y);
    });
  }
  double length = move_length(move);
  bool measured = std::isfinite(length);
  if (move.motion == Motion::rapid) {
    if (measured) s.rapid_length += length;
    return;
  }
  double low = std::fmin(move.from.z, move.to.z);
  if (low < 0 && (!s.deepest || low < *s.deepest)) s.deepest = low;
  if (!measured) return;
  s.feed_length += length;
  if (move.feed > 0) {
    s.feed_minutes += length / move.feed;
  } else if (length > 0) {
    ++s.moves_without_feed;
  }
}

void write_summary(std::ostream& out, const std::string& name, const ToolpathSummary& s,
                   std::optional<double> rapid) {
  const char* unit = s.millimetres ? "mm" : "in";
  out << name << ": " << s.lines << (s.lines == 1 ? " line" : " lines") << ", ";
  out << s.features.size() << (s.features.size() == 1 ? " feature" : " features")
      << " named in comments";
  if (!s.features.empty()) {
    out << " (";
    std::size_t shown = 0;
    for (long n : s.features) {
      if (shown == 10) {
        out << ", ...";
        break;
      }
      out << (shown++ ? ", " : "") << n;
    }
    out << ")";
  }
  out << ", " << (s.millimetres ? "millimetres" : "inch") << "\n";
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
  out << "  time         " << duration_text(s.seconds(rapid)) << " (rapids at "
      << decimal_text(s.rapid_rate(rapid)) << " " << unit << "/min";
  if (s.moves_without_feed > 0) out << "; " << s.moves_without_feed << " moves with no feed rate not timed";
  out << ")\n";
}

}  // namespace wux::readback
