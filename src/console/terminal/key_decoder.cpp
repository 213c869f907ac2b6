#include "console/terminal/key_decoder.h"

namespace wux {

namespace {

constexpr int kEsc = 0x1B;

Key control_key(int byte) {
  switch (byte) {
    case 0x0D:  // Enter
    case 0x0A:  // Ctrl-J, which some terminals send for Enter
      return Key::of(KeyKind::enter);
    case 0x08:
    case 0x7F: return Key::of(KeyKind::backspace);
    case 0x09: return Key::of(KeyKind::tab);
    case 0x03: return Key::of(KeyKind::break_key);
    case 0x14: return Key::of(KeyKind::ignored);
    case 0x0B: return Key::of(KeyKind::home);
    case 0x0E: return Key::of(KeyKind::end);
    case 0x02: return Key::of(KeyKind::word_left);
    case 0x06: return Key::of(KeyKind::word_right);
    case 0x05: return Key::of(KeyKind::erase_to_end);
    case 0x15: return Key::of(KeyKind::erase_line);
    case 0x12: return Key::of(KeyKind::insert);
    default: return Key::of(KeyKind::refused);
  }
}

// The keys of "ESC [ params final" and "ESC O params final".
Key sequence_key(bool ss3, const std::string& params, int final_byte) {
  if (params.empty()) {
    switch (final_byte) {
      case 'C': return Key::of(KeyKind::right);
      case 'D': return Key::of(KeyKind::left);
      case 'H': return Key::of(KeyKind::home);
      case 'F': return Key::of(KeyKind::end);
      default: return Key::of(KeyKind::refused);
    }
  }
  if (ss3) return Key::of(KeyKind::refused);
  if (params == "1;5") {
    switch (final_byte) {
      case 'C': return Key::of(KeyKind::word_right);
      case 'D': return Key::of(KeyKind::word_left);
      case 'F': return Key::of(KeyKind::erase_to_end);
      default: return Key::of(KeyKind::refused);
    }
  }
  if (final_byte == '~') {
    if (params == "1" || params == "7") return Key::of(KeyKind::home);
    if (params == "4" || params == "8") return Key::of(KeyKind::end);
    if (params == "2") return Key::of(KeyKind::insert);
    if (params == "3") return Key::of(KeyKind::del);
  }
  return Key::of(KeyKind::refused);
}

}  // namespace

int KeyDecoder::next_byte(int timeout_ms) {
  if (held_ != kNothingHeld) {
    int b = held_;
    held_ = kNothingHeld;
    return b;
  }
  return source_.next_byte(timeout_ms);
}

std::optional<Key> KeyDecoder::next_key() {
  int b = next_byte(-1);
  if (b == ByteSource::kEnd || b == ByteSource::kTimeout) return std::nullopt;
  if (b == kEsc) return escape();
  if (b >= 0x20 && b < 0x7F) return Key::character(static_cast<char>(b));
  if (b < 0x20 || b == 0x7F) return control_key(b);
  return multibyte(b);
}

Key KeyDecoder::escape() {
  int b = next_byte(kEscapeWaitMs);
  if (b == '[') return control_sequence(false);
  if (b == 'O') return control_sequence(true);
  if (b == ByteSource::kTimeout) return Key::of(KeyKind::erase_line);
  if (b == ByteSource::kEnd || b == kEsc) {
    // A second Esc (or the end) begins the next key; this one stands alone.
    held_ = b;
    return Key::of(KeyKind::erase_line);
  }
  // Esc with another key (Alt held down).
  return Key::of(KeyKind::refused);
}

Key KeyDecoder::control_sequence(bool ss3) {
  std::string params;
  int b = next_byte(kEscapeWaitMs);
  if (!ss3 && b == '[') {
    // The Linux console's F1 to F5: "ESC [ [" and one letter.
    b = next_byte(kEscapeWaitMs);
    if ((b < 0x40 || b > 0x7E) && b != ByteSource::kTimeout) held_ = b;
    return Key::of(KeyKind::refused);
  }
  while (b >= 0x30 && b <= 0x3F) {
    params += static_cast<char>(b);
    b = next_byte(kEscapeWaitMs);
  }
  bool intermediate = false;
  while (b >= 0x20 && b <= 0x2F) {
    intermediate = true;
    b = next_byte(kEscapeWaitMs);
  }
  if (b >= 0x40 && b <= 0x7E) {
    if (intermediate) return Key::of(KeyKind::refused);
    return sequence_key(ss3, params, b);
  }
  // Broken off: a byte that cannot belong to the sequence begins the next key.
  if (b != ByteSource::kTimeout) held_ = b;
  return Key::of(KeyKind::refused);
}

// A character beyond ASCII arrives as a UTF-8 sequence; it is read whole and refused, since the
// screen model counts one column per byte.
Key KeyDecoder::multibyte(int lead) {
  int more = lead >= 0xF0 && lead <= 0xF7 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
           : lead >= 0xC0 && lead <= 0xDF ? 1 : 0;
  for (int i = 0; i < more; ++i) {
    int b = next_byte(kEscapeWaitMs);
    if (b < 0x80 || b > 0xBF) {
      if (b != ByteSource::kTimeout) held_ = b;
      break;
    }
  }
  return Key::of(KeyKind::refused);
}

}  // namespace wux
