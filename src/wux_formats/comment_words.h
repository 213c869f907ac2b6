// WUX's comment vocabulary: the words of the comments in the G-code WUX writes that are read
// again (the file's header, the feature numbers and their ends, the pockets' titles and header
// lines, the tool's diameter, the depth steps), one table that the writing side writes from and
// the reading side reads by.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wux {

enum class CommentWord {
  feature_number,           // "(THIS IS FEATURE #  3 )": the feature's first line
  feature_end,              // "(END OF FEATURE # 3 )": its last
  feature_title,            // "(THIS FEATURE IS A HORIZONTAL LINE)": what follows names it
  rectangular_pocket,       // "(THIS FEATURE IS A RECTANGULAR POCKET)"
  circular_pocket,          // "(THIS FEATURE IS A  INSIDE  DIAMETER )": the title's last word
  centre_of_diameter,       // the header lines of the pockets, each with its numbers
  start_diameter,
  end_diameter,
  lower_left_corner,
  upper_right_corner,
  start_depth,
  end_depth,
  radial_increment,
  y_increment,
  depth_increment,
  mill_diameter,            // "(MILL DIAMETER  .25 )": the tool, in the file's units
  partial_depth_increment,  // the depth steps: "(PARTIAL DEPTH INCREMENT)" or "(FULL DEPTH
  full_depth_increment,     // INCREMENT)", then "(NEW DEPTH = .1 )" or "(NEW DEPTH IS .100 )"
  new_depth,
};

// A row of the table: the words, and for a header line of a pocket what stands between them and
// its first number and, with two numbers, between those, as WUX writes them.
struct CommentWords {
  CommentWord word;
  std::string_view text;
  int numbers = 0;               // the numbers of a pocket's header line
  std::string_view before = "";  // between the words and the first number
  std::string_view between = ""; // between the first number and the second
};

// In the order of CommentWord.
inline constexpr std::array<CommentWords, 19> kCommentWords{{
    {CommentWord::feature_number, "THIS IS FEATURE #"},
    {CommentWord::feature_end, "END OF FEATURE #"},
    {CommentWord::feature_title, "THIS FEATURE IS A"},
    {CommentWord::rectangular_pocket, "RECTANGULAR POCKET"},
    {CommentWord::circular_pocket, "DIAMETER"},
    {CommentWord::centre_of_diameter, "CENTER OF DIAMETER X,Y", 2, " ", "  "},
    {CommentWord::start_diameter, "START DIAMETER", 1, " "},
    {CommentWord::end_diameter, "END DIAMETER", 1, " "},
    {CommentWord::lower_left_corner, "LOWER LEFT CORNER IS  X,Y", 2, " ", " "},
    {CommentWord::upper_right_corner, "UPPER RIGHT CORNER IS X,Y", 2, " ", " "},
    {CommentWord::start_depth, "START DEPTH", 1, " "},
    {CommentWord::end_depth, "END DEPTH", 1, " "},
    {CommentWord::radial_increment, "RADIAL INCREMENT", 1, " "},
    {CommentWord::y_increment, "Y INCREMENT", 1, " "},
    {CommentWord::depth_increment, "DEPTH INCREMENT", 1, ""},
    {CommentWord::mill_diameter, "MILL DIAMETER", 1, " "},
    {CommentWord::partial_depth_increment, "PARTIAL DEPTH INCREMENT"},
    {CommentWord::full_depth_increment, "FULL DEPTH INCREMENT"},
    {CommentWord::new_depth, "NEW DEPTH"},
}};

constexpr const CommentWords& comment_row(CommentWord word) {
  return kCommentWords[static_cast<std::size_t>(word)];
}
constexpr std::string_view comment_words(CommentWord word) { return comment_row(word).text; }

// The header lines of each pocket after its title, in the order WUX writes them.
inline constexpr std::array<CommentWord, 8> kCircularPocketLines{
    CommentWord::centre_of_diameter, CommentWord::start_diameter, CommentWord::end_diameter,
    CommentWord::start_depth,        CommentWord::end_depth,      CommentWord::radial_increment,
    CommentWord::depth_increment,    CommentWord::mill_diameter};
inline constexpr std::array<CommentWord, 7> kRectangularPocketLines{
    CommentWord::lower_left_corner, CommentWord::upper_right_corner, CommentWord::start_depth,
    CommentWord::end_depth,         CommentWord::y_increment,        CommentWord::depth_increment,
    CommentWord::mill_diameter};

// The file's header is its first two comments: the output file's name, then the day it was
// written, "MM-DD-YYYY" in digits.
std::string header_date(int year, int month, int day);

// Whether two comments are that header: a name, and a date in that form (in digits, or those
// letters themselves, as in a job written with no calendar).
bool wux_header(std::string_view name, std::string_view date);

// Whether a comment's text begins with the word's words.
bool begins_with_words(std::string_view comment, CommentWord word);

// The number of a feature_number or feature_end comment: its words, blanks, then digits.
std::optional<long> feature_number(const std::string& comment, CommentWord word);

// Whether a comment is the title of a rectangular pocket, "THIS FEATURE IS A RECTANGULAR
// POCKET", exactly.
bool rectangular_pocket_title(std::string_view comment);

// Whether a comment is the title of a circular pocket, "THIS FEATURE IS A  INSIDE  DIAMETER",
// read with or without its trailing blanks.
bool circular_pocket_title(std::string_view comment);

}  // namespace wux
