// The key decoder feeding the line editor, as at the terminal: after every key the line holds at
// most 255 characters and the cursor stands within it; when the line ends (Enter, Break or the
// end of the keys) the display, modelled from the bytes sent, shows the prompt and the line
// broken every 80 columns, nothing below it, no sequence the display would not know, and the
// cursor where the editor says.
// Input: one byte for the prompt's length (0 to 99 columns, so that a prompt may fill its row),
// then the terminal's bytes; a 0x00 byte is a pause long enough to end an Esc wait.
#include "error_table/error_stop.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/line_editor.h"
#include "fuzz_support.h"
#include "support/vt_screen.h"

namespace {

using namespace wux_fuzz;

class ScriptedBytes : public wux::ByteSource {
 public:
  ScriptedBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int next_byte(int timeout_ms) override {
    while (at_ < size_) {
      const std::uint8_t b = data_[at_++];
      if (b != 0) return b;
      if (timeout_ms >= 0) return kTimeout;  // a pause; a wait without end lets it pass
    }
    return kEnd;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::string prompt(data[0] % 100, 'P');
  wux_test::VtScreen vt;
  // Raw mode keeps the terminal's output processing: a line feed reaches the display as CR LF.
  wux::Screen screen(
      [&vt](std::string_view bytes) {
        for (char c : bytes) vt.feed(c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1));
      },
      true);
  screen.write_chars(prompt);
  ScriptedBytes bytes(data + 1, size - 1);
  wux::KeyDecoder keys(bytes);
  wux::LineEditor editor(screen);
  bool entered = false;
  bool broke = false;
  try {
    while (std::optional<wux::Key> key = keys.next_key()) {
      entered = editor.press(*key);
      check(editor.text().size() <= 255, "the line holds at most 255 characters");
      check(editor.cursor() <= editor.text().size(), "the cursor stands within the line");
      if (entered) break;
    }
  } catch (const wux::ErrorStop& stop) {
    check(stop.is_break(), "only Break stops the editor");
    broke = true;
  }
  screen.flush();

  // The prompt (filling whole rows where it is longer than one) and the line from row 0 on.
  const std::string all = prompt + editor.text();
  const int last_row = all.empty() ? 0 : static_cast<int>(all.size() - 1) / 80;
  for (int r = 0; r <= last_row; ++r) {
    std::string want = all.substr(static_cast<std::size_t>(r) * 80, 80);
    while (!want.empty() && want.back() == ' ') want.pop_back();
    check(vt.row(r) == want, "the display shows the prompt and the line",
          "row " + std::to_string(r) + ": \"" + vt.row(r) + "\", expected \"" + want + "\"");
  }
  check(vt.row(last_row + 1).empty(), "nothing below the line", vt.row(last_row + 1));
  check(vt.unknown().empty(), "only sequences the display knows");
  if (!entered) {
    // Break leaves the cursor at the end of the line; otherwise it is where the editor has it.
    const std::size_t at = prompt.size() + (broke ? editor.text().size() : editor.cursor());
    const bool held_wrap = at > 0 && at % 80 == 0 && vt.cursor_column() == 79;
    if (!held_wrap && !(at == prompt.size() && prompt.size() % 80 == 0)) {
      check(vt.cursor_row() == static_cast<int>(at / 80) && vt.cursor_column() == static_cast<int>(at % 80),
            "the cursor where the editor has it",
            "at " + std::to_string(at) + ", shown at row " + std::to_string(vt.cursor_row()) + " column " +
                std::to_string(vt.cursor_column()));
    }
  } else {
    check(vt.cursor_column() == 0, "after Enter the cursor starts a new row");
  }
  return 0;
}
