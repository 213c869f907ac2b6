/*
 * Recognises G-code comments by comparing their text with the rows of kCommentWords. Lookups index
 * that table by enum value, so a compile-time check holds its rows to the enum's order. Both
 * pocket title tests go through after_title first, then differ in how strictly they read what
 * follows it.
 */
#include "wux_formats/comment_words.h"

#include <cstdio>
#include <cstdlib>

namespace wux {

namespace {

constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < kCommentWords.size(); ++i) {
    if (static_cast<std::size_t>(kCommentWords[i].word) != i) return false;
  }
  return true;
}
static_assert(rows_in_order(), "kCommentWords lists the words in the order of CommentWord");

// The rest of the comment after the feature title's words and one blank, if it begins so.
std::optional<std::string_view> after_title(std::string_view comment) {
  std::string_view title = comment_words(CommentWord::feature_title);
  // The blank is required: "THIS FEATURE IS ARC" begins with the title's words, but R follows the
  // A, so it gives nullopt.
  if (!comment.starts_with(title) || comment.size() <= title.size() ||
      comment[title.size()] != ' ') {
    return std::nullopt;
  }
  return comment.substr(title.size() + 1);
}

}  // namespace

std::string header_date(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
  return buf;
}

bool wux_header(std::string_view name, std::string_view date) {
  if (name.empty()) return false;
  if (date == "MM-DD-YYYY") return true;
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  // The length check above keeps these indexes in bounds. Form alone counts, so 99-99-0000 passes.
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return false;
  return true;
}

bool begins_with_words(std::string_view comment, CommentWord word) {
  return comment.starts_with(comment_words(word));
}

std::optional<long> feature_number(const std::string& comment, CommentWord word) {
  if (!begins_with_words(comment, word)) return std::nullopt;
  std::size_t at = comment_words(word).size();
  while (at < comment.size() && comment[at] == ' ') ++at;
  // A digit must stand here, so a sign or a missing number gives nullopt instead of reaching
  // strtol.
  if (at >= comment.size() || comment[at] < '0' || comment[at] > '9') return std::nullopt;
  return std::strtol(comment.c_str() + at, nullptr, 10);
}

bool rectangular_pocket_title(std::string_view comment) {
  std::optional<std::string_view> rest = after_title(comment);
  return rest && *rest == comment_words(CommentWord::rectangular_pocket);
}

bool circular_pocket_title(std::string_view comment) {
  if (!after_title(comment)) return false;
  std::string_view last = comment_words(CommentWord::circular_pocket);
  std::size_t end = comment.find_last_not_of(' ');
  // The last word with the blank before it, which may be the title's own blank.
  if (end == std::string_view::npos || end + 1 < last.size() + 1) return false;
  // For "THIS FEATURE IS A DIAMETER " end is 25 and at is 18, so the blank tested at 17 is the
  // title's own.
  std::size_t at = end + 1 - last.size();
  return comment[at - 1] == ' ' && comment.substr(at, last.size()) == last;
}

}  // namespace wux
