// The terminal protocol, whole: every byte and escape sequence WUX reads from the keyboard of an
// xterm / VT220-style terminal, and every one it sends to the screen. The key decoder, the screen
// and the line editor name what they read and write from here and hold no codes of their own.
#pragma once

#include <string>
#include <string_view>

namespace wux {

// The keys the line editor knows, each from a byte or a sequence of the tables below.
enum class KeyKind {
  character,     // a printable character, in Key::ch
  enter,
  backspace,
  del,
  left,
  right,
  home,          // Home, Ctrl-K
  end,           // End, Ctrl-N
  word_left,     // Ctrl-Left, Ctrl-B
  word_right,    // Ctrl-Right, Ctrl-F
  erase_to_end,  // Ctrl-End, Ctrl-E
  erase_line,    // Esc, Ctrl-U
  insert,        // Ins, Ctrl-R
  tab,
  break_key,     // Ctrl-C
  ignored,       // Ctrl-T: there is no function-key line to switch
  refused,       // any other key or sequence: the bell
};

}  // namespace wux

namespace wux::terminal {

// ---- Read: single bytes -------------------------------------------------------------------
inline constexpr int kEsc = 0x1B;       // alone (nothing within 50 ms): erase the line;
                                        // otherwise the start of a sequence below
inline constexpr int kCtrlC = 0x03;     // Break
inline constexpr int kFirstPrintable = 0x20;  // 0x20 to 0x7E: a character of the line
inline constexpr int kLastPrintable = 0x7E;
inline constexpr int kDel = 0x7F;       // what most terminals send for Backspace
                                        // 0x80 and above: a UTF-8 character, read whole and
                                        // refused (the screen counts a column per byte)

struct ControlKey {
  int byte;      // the byte the terminal sends
  KeyKind kind;  // the key it is to the line editor
};

// Control bytes that are keys; every other byte below 0x20 is refused with the bell.
inline constexpr ControlKey kControlKeys[] = {
    {0x0D, KeyKind::enter},         // Enter (CR)
    {0x0A, KeyKind::enter},         // Ctrl-J, which some terminals send for Enter
    {0x08, KeyKind::backspace},     // Ctrl-H
    {kDel, KeyKind::backspace},     // Backspace
    {0x09, KeyKind::tab},           // Tab
    {kCtrlC, KeyKind::break_key},   // Ctrl-C
    {0x14, KeyKind::ignored},       // Ctrl-T: there is no function-key line to switch
    {0x0B, KeyKind::home},          // Ctrl-K
    {0x0E, KeyKind::end},           // Ctrl-N
    {0x02, KeyKind::word_left},     // Ctrl-B
    {0x06, KeyKind::word_right},    // Ctrl-F
    {0x05, KeyKind::erase_to_end},  // Ctrl-E
    {0x15, KeyKind::erase_line},    // Ctrl-U
    {0x12, KeyKind::insert},        // Ctrl-R
};

// ---- Read: escape sequences ---------------------------------------------------------------
// After Esc: "[" begins a control sequence (CSI), "O" a single-shift one (SS3). Then parameter
// bytes 0x30 to 0x3F, intermediate bytes 0x20 to 0x2F, and one final byte 0x40 to 0x7E. A
// sequence not in the table (with intermediates, Up, Down, function keys) is read whole and
// refused with the bell. "ESC [ [" and one letter is the Linux console's F1 to F5.
inline constexpr int kCsiIntroducer = '[';
inline constexpr int kSs3Introducer = 'O';
inline constexpr int kFirstParameter = 0x30, kLastParameter = 0x3F;
inline constexpr int kFirstIntermediate = 0x20, kLastIntermediate = 0x2F;
inline constexpr int kFirstFinal = 0x40, kLastFinal = 0x7E;

struct SequenceKey {
  std::string_view after_esc;  // the bytes after Esc: introducer, parameters, final byte
  KeyKind kind;
};

inline constexpr SequenceKey kSequenceKeys[] = {
    {"[C", KeyKind::right},          {"OC", KeyKind::right},          // Right arrow
    {"[D", KeyKind::left},           {"OD", KeyKind::left},           // Left arrow
    {"[H", KeyKind::home},           {"OH", KeyKind::home},           // Home
    {"[1~", KeyKind::home},          {"[7~", KeyKind::home},          // Home (VT220, rxvt)
    {"[F", KeyKind::end},            {"OF", KeyKind::end},            // End
    {"[4~", KeyKind::end},           {"[8~", KeyKind::end},           // End (VT220, rxvt)
    {"[2~", KeyKind::insert},                                         // Ins
    {"[3~", KeyKind::del},                                            // Del
    {"[1;5D", KeyKind::word_left},                                    // Ctrl-Left
    {"[1;5C", KeyKind::word_right},                                   // Ctrl-Right
    {"[1;5F", KeyKind::erase_to_end},                                 // Ctrl-End
};

// ---- Sent ---------------------------------------------------------------------------------
inline constexpr char kBell = '\a';                        // only to a terminal
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";  // cursor home, erase all
// The terminal's output processing makes a line feed CR LF, in raw mode too: WUX writes no CR
// of its own before it, which would go out doubled.
inline constexpr std::string_view kLineEnd = "\n";         // the terminal adds the CR itself
inline constexpr char kToColumnZero = '\r';                // cursor to the start of its line
inline constexpr char kDownOneRow = '\n';                  // down to column 0, scrolling at the end
inline constexpr std::string_view kEraseBelow = "\x1b[J";  // erase from the cursor to the end
inline constexpr char kCursorUp = 'A';                     // with kCsi and a count: "ESC [ n A"
inline constexpr char kCursorRight = 'C';                  // "ESC [ n C"
inline constexpr char kCursorLeft = 'D';                   // "ESC [ n D"
inline constexpr std::string_view kCsi = "\x1b[";

// "ESC [ count direction": the cursor moved count cells up, right or left.
inline std::string cursor_move(int count, char direction) {
  return std::string(kCsi) + std::to_string(count) + direction;
}

}  // namespace wux::terminal
