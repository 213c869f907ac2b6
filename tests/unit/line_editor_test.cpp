#include "console/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "error_table/error_stop.h"
#include "support/vt_screen.h"

namespace wux {
namespace {

using wux_test::VtScreen;

// Keys written as text: characters stand for themselves, "{Name}" for an editing key.
std::vector<Key> keys(std::string_view script) {
  static const std::map<std::string, KeyKind, std::less<>> names = {
      {"Enter", KeyKind::enter},      {"BS", KeyKind::backspace},
      {"Del", KeyKind::del},          {"Left", KeyKind::left},
      {"Right", KeyKind::right},      {"Home", KeyKind::home},
      {"End", KeyKind::end},          {"WordLeft", KeyKind::word_left},
      {"WordRight", KeyKind::word_right}, {"EraseEnd", KeyKind::erase_to_end},
      {"Esc", KeyKind::erase_line},   {"Ins", KeyKind::insert},
      {"Tab", KeyKind::tab},          {"Break", KeyKind::break_key},
      {"CtrlT", KeyKind::ignored},    {"Up", KeyKind::refused},
  };
  std::vector<Key> result;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      std::size_t close = script.find('}', i);
      result.push_back(Key::of(names.at(std::string(script.substr(i + 1, close - i - 1)))));
      i = close;
    } else {
      result.push_back(Key::character(script[i]));
    }
  }
  return result;
}

// A terminal screen in raw mode whose bytes feed a model of the display, through the output
// processing that raw mode keeps: a line feed reaches the display as CR LF.
struct Terminal {
  VtScreen vt;
  Screen screen{[this](std::string_view bytes) {
                  for (char c : bytes) vt.feed(c == '\n' ? std::string_view("\r\n")
                                                         : std::string_view(&c, 1));
                },
                true};

  void show(std::string_view text) { screen.write_chars(text); }
  // Presses the keys; true if one of them was Enter.
  bool type(LineEditor& editor, std::string_view script) {
    bool ended = false;
    for (const Key& key : keys(script)) ended = editor.press(key) || ended;
    screen.flush();
    return ended;
  }
};

// The display holds the prompt and the line from start_row on, broken every 80 columns, with
// the cursor on the cursor's character, and the screen model's column agrees with it.
void expect_shown(const Terminal& t, const LineEditor& editor, const std::string& prompt,
                  int start_row = 0) {
  const std::string all = prompt + editor.text();
  const int cursor_at = static_cast<int>(prompt.size() + editor.cursor());
  const int last_row = static_cast<int>(all.size()) / 80;
  for (int r = 0; r <= last_row; ++r) {
    std::string expected = all.substr(static_cast<std::size_t>(r) * 80, 80);
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(t.vt.row(start_row + r), expected) << "row " << r << " of \"" << all << "\"";
  }
  EXPECT_EQ(t.vt.row(start_row + last_row + 1), "") << "below \"" << all << "\"";
  EXPECT_EQ(t.vt.cursor_row(), start_row + cursor_at / 80);
  EXPECT_EQ(t.vt.cursor_column(), cursor_at % 80);
  EXPECT_EQ(t.screen.column(), cursor_at % 80);
  EXPECT_EQ(t.vt.unsettled_moves(), 0);
  EXPECT_TRUE(t.vt.unknown().empty());
}

struct EditCase {
  const char* script;
  const char* text;
  std::size_t cursor;
  bool insert;
  int bells;
};

TEST(LineEditor, EditingKeys) {
  const EditCase cases[] = {
      {"PART1", "PART1", 5, false, 0},
      // overwrite, insert and the keys that end insert mode
      {"ABCDE{Home}xy", "xyCDE", 2, false, 0},
      {"ABCDE{Home}{Ins}xy", "xyABCDE", 2, true, 0},
      {"ABC{Home}{Ins}{Ins}x", "xBC", 1, false, 0},
      {"ABC{Ins}{Left}x", "ABx", 3, false, 0},
      {"ABC{Home}{Ins}{End}{Left}x", "ABx", 3, false, 0},
      {"AB CD{Home}{Ins}{WordRight}x", "AB xD", 4, false, 0},
      {"AB CD{Ins}{WordLeft}x", "AB xD", 4, false, 0},
      {"ABCDE{Left}{Left}{Ins}{EraseEnd}", "ABC", 3, false, 0},
      {"ABC{Ins}{Esc}x", "x", 1, false, 0},
      // Backspace, Del
      {"ABC{BS}", "AB", 2, false, 0},
      {"ABC{Left}{BS}", "AC", 1, false, 0},
      {"ABC{Home}{BS}", "BC", 0, false, 0},
      {"{BS}{Del}", "", 0, false, 0},
      {"ABC{Left}{Ins}{BS}x", "AxC", 2, true, 0},
      {"ABC{Home}{Del}", "BC", 0, false, 0},
      {"ABC{Del}", "ABC", 3, false, 0},
      {"ABC{Home}{Ins}{Del}x", "xBC", 1, true, 0},
      // cursor keys
      {"A{Left}{Left}", "A", 0, false, 0},
      {"ABC{Home}{Right}", "ABC", 1, false, 0},
      {"AB{Right}{Right}C", "AB  C", 5, false, 0},
      {"AB{Ins}{Right}C", "AB C", 4, false, 0},
      {"ABC{Home}{End}", "ABC", 3, false, 0},
      // words are runs of letters and digits
      {"AB  CD,E9{WordLeft}", "AB  CD,E9", 7, false, 0},
      {"AB  CD,E9{WordLeft}{WordLeft}", "AB  CD,E9", 4, false, 0},
      {"AB  CD,E9{WordLeft}{WordLeft}{WordLeft}{WordLeft}", "AB  CD,E9", 0, false, 0},
      {"ABC DEF{Left}{WordLeft}", "ABC DEF", 4, false, 0},
      {"x-1.5\"z{WordLeft}{WordLeft}", "x-1.5\"z", 4, false, 0},
      {"ab=(cd{Home}{WordRight}", "ab=(cd", 4, false, 0},
      {"  AB{Home}{Right}{WordLeft}", "  AB", 1, false, 0},
      {"AB  CD,E9{Home}{WordRight}", "AB  CD,E9", 4, false, 0},
      {"AB  CD,E9{Home}{WordRight}{WordRight}{WordRight}", "AB  CD,E9", 7, false, 0},
      {"AB  {Home}{WordRight}", "AB  ", 0, false, 0},
      // erasing
      {"ABCDE{Home}{Right}{Right}{EraseEnd}", "AB", 2, false, 0},
      {"ABCDE{Home}{Right}{Esc}", "", 0, false, 0},
      // Tab: blanks to the next multiple of 8, entered like typed characters
      {"{Tab}x", "        x", 9, false, 0},
      {"ABC{Tab}x", "ABC     x", 9, false, 0},
      {"ABCDEFGH{Tab}", "ABCDEFGH        ", 16, false, 0},
      {"ABCDEFGHIJ{Home}{Tab}", "        IJ", 8, false, 0},
      {"AB{Home}{Ins}{Tab}", "        AB", 8, true, 0},
      // keys that do nothing: Ctrl-T quietly, the others with the bell
      {"AB{CtrlT}C", "ABC", 3, false, 0},
      {"AB{Ins}{Up}C{Up}", "ABC", 3, true, 2},
  };
  const std::string prompt = "         NAME? ";
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.script);
    Terminal t;
    t.show(prompt);
    LineEditor editor(t.screen);
    EXPECT_FALSE(t.type(editor, c.script));
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(editor.insert_mode(), c.insert);
    EXPECT_EQ(t.vt.bells(), c.bells);
    expect_shown(t, editor, prompt);
  }
}

TEST(LineEditor, EnterHandsBackTheLineAndGoesToTheNextScreenLine) {
  Terminal t;
  const std::string prompt = "         CHOOSE 0-9? ";
  t.show(prompt);
  LineEditor editor(t.screen);
  EXPECT_TRUE(t.type(editor, "1{Ins}2{Home}{Enter}"));
  EXPECT_EQ(editor.text(), "12");
  EXPECT_FALSE(editor.insert_mode());
  t.show("NEXT");
  t.screen.flush();
  EXPECT_EQ(t.vt.all_rows(), prompt + "12\nNEXT");
}

TEST(LineEditor, LongLineContinuesOnTheNextScreenLineAndIsEditedAcrossTheBreak) {
  Terminal t;
  const std::string prompt(75, 'P');
  t.show(prompt);
  LineEditor editor(t.screen);
  t.type(editor, "0123456789");
  expect_shown(t, editor, prompt);
  EXPECT_EQ(t.vt.row(1), "56789");

  // Inserting in front pushes characters over the break, deleting pulls them back.
  t.type(editor, "{Home}{Ins}ab");
  EXPECT_EQ(t.vt.row(0), prompt + "ab012");
  expect_shown(t, editor, prompt);
  t.type(editor, "{Del}{Del}{Del}{Del}");
  EXPECT_EQ(editor.text(), "ab456789");
  expect_shown(t, editor, prompt);

  // The cursor crosses the break both ways; a character typed in the last column moves it to
  // the start of the next screen line.
  t.type(editor, "{End}{Left}{Left}{Left}{Left}");
  EXPECT_EQ(t.vt.cursor_row(), 0);
  EXPECT_EQ(t.vt.cursor_column(), 79);
  t.type(editor, "X");
  EXPECT_EQ(editor.text(), "ab45X789");
  expect_shown(t, editor, prompt);
  EXPECT_EQ(t.vt.cursor_row(), 1);
  EXPECT_EQ(t.vt.cursor_column(), 0);
  t.type(editor, "{BS}");
  EXPECT_EQ(editor.text(), "ab45789");
  EXPECT_EQ(t.vt.row(0), prompt + "ab457");
  expect_shown(t, editor, prompt);
  t.type(editor, "{EraseEnd}");
  expect_shown(t, editor, prompt);
  EXPECT_EQ(t.vt.row(1), "");

  // Enter in the middle of a wrapped line: the next text begins below all of it.
  t.type(editor, "{End}{Tab}{Tab}ZZ{Home}{Enter}");
  t.show("NEXT");
  t.screen.flush();
  EXPECT_EQ(t.vt.all_rows(), prompt + "ab45\n" + std::string(11, ' ') + "ZZ\nNEXT");
}

TEST(LineEditor, LinesThatFillTheScreenLineExactly) {
  {
    // Typed text that ends in the last column: Enter leaves no empty screen line.
    Terminal t;
    LineEditor editor(t.screen);
    const std::string full(80, 'x');
    EXPECT_TRUE(t.type(editor, full + "{Enter}"));
    EXPECT_EQ(t.screen.column(), 0);
    t.show("NEXT");
    t.screen.flush();
    EXPECT_EQ(t.vt.all_rows(), full + "\nNEXT");
    EXPECT_EQ(t.vt.unsettled_moves(), 0);
  }
  {
    // A prompt that fills the screen line: typing starts on the next one.
    Terminal t;
    const std::string prompt(80, 'P');
    t.show(prompt);
    LineEditor editor(t.screen);
    t.type(editor, "AB{Left}");
    expect_shown(t, editor, prompt);
    t.type(editor, "{Esc}");
    expect_shown(t, editor, prompt);
    t.type(editor, "{Enter}");
    t.show("NEXT");
    t.screen.flush();
    EXPECT_EQ(t.vt.all_rows(), prompt + "\nNEXT");
  }
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
  Terminal t;
  const std::string prompt = "         INPUT OUTPUT FILENAME? ";
  t.show(prompt);
  LineEditor editor(t.screen);
  const std::string full(255, 'a');
  t.type(editor, full);
  EXPECT_EQ(t.vt.bells(), 0);
  expect_shown(t, editor, prompt);

  t.type(editor, "b");  // the 256th character
  EXPECT_EQ(editor.text(), full);
  EXPECT_EQ(t.vt.bells(), 1);
  t.type(editor, "{Right}");  // would add a blank
  EXPECT_EQ(editor.text(), full);
  EXPECT_EQ(t.vt.bells(), 2);
  t.type(editor, "{Home}{Ins}c");  // would insert one
  EXPECT_EQ(editor.text(), full);
  EXPECT_EQ(t.vt.bells(), 3);
  expect_shown(t, editor, prompt);

  // Overwriting keeps the length and is allowed; after a deletion there is room for one again.
  t.type(editor, "{Home}d{BS}{Ins}ef");
  EXPECT_EQ(editor.text(), std::string("e").append(full.substr(1)));  // not "e" + ...: g++ 12 at -O3 warns falsely (-Wrestrict)
  EXPECT_EQ(t.vt.bells(), 4);
  expect_shown(t, editor, prompt);

  // Tab enters what fits and rings once.
  t.type(editor, "{End}{BS}{BS}{BS}{BS}{BS}{Tab}");
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(editor.text().substr(248), "aa     ");
  EXPECT_EQ(t.vt.bells(), 5);
  expect_shown(t, editor, prompt);
}

TEST(LineEditor, BreakPutsTheCursorAtTheEndOfTheText) {
  for (const std::string& script : {std::string("ABC{Home}"), std::string("ABC{Left}{Ins}"),
                                    std::string(70, 'x') + "{Left}"}) {
    SCOPED_TRACE(script);
    Terminal t;
    const std::string prompt = "         CHOOSE 0-9? ";
    t.show(prompt);
    LineEditor editor(t.screen);
    t.type(editor, script);
    const std::string text = editor.text();
    try {
      editor.press(Key::of(KeyKind::break_key));
      ADD_FAILURE() << "no Break";
    } catch (const ErrorStop& stop) {
      EXPECT_TRUE(stop.is_break());
    }
    // What follows is written right behind the text.
    t.show("*Break*");
    t.screen.flush();
    const std::string all = prompt + text + "*Break*";
    EXPECT_EQ(t.vt.all_rows(), all.size() > 80 ? all.substr(0, 80) + "\n" + all.substr(80) : all);
  }
}

TEST(LineEditor, RedrawAfterTheProcessWentOn) {
  Terminal t;
  const std::string prompt = "         ENTER X,Y AT START? ";
  t.show(prompt);
  LineEditor editor(t.screen);
  const std::string long_text = "1.5," + std::string(60, '7');
  t.type(editor, long_text + "{Home}{Right}");
  editor.park();
  t.screen.flush();
  EXPECT_EQ(t.vt.cursor_row(), 2);
  EXPECT_EQ(t.vt.cursor_column(), 0);
  // What a shell shows while the process is stopped, and after "fg".
  t.vt.feed("[1]+  Stopped                 wux\r\n$ fg\r\nwux\r\n");
  editor.redraw();
  t.screen.flush();
  expect_shown(t, editor, prompt, 5);
  t.type(editor, "{Del}{Del}{Del}{Del}");
  EXPECT_EQ(editor.text(), std::string("1").append(59, '7'));
  expect_shown(t, editor, prompt, 5);
}

TEST(LineEditor, ScreenThatIsNoTerminalGetsTheFinishedLineAsText) {
  std::string shown;
  Screen screen([&](std::string_view bytes) { shown += bytes; }, false);
  screen.write_chars("? ");
  LineEditor editor(screen);
  for (const Key& key : keys("AB{Left}X{Up}C{Enter}")) editor.press(key);
  screen.flush();
  EXPECT_EQ(editor.text(), "AXC");
  EXPECT_EQ(shown, "? AXC\n");
}

}  // namespace
}  // namespace wux
