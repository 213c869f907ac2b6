#include "console/terminal/key_decoder.h"

#include "console/screen/terminal_protocol.h"

namespace wux {

namespace {

using namespace terminal;

Key control_key(int byte) {
  for (const ControlKey& key : kControlKeys) {
    if (key.byte == byte) return Key::of(key.kind);
  }
  return Key::of(KeyKind::refused);
}

// The key of a whole sequence: introducer, parameters and final byte.
Key sequence_key(bool ss3, const std::string& params, int final_byte) {
  std::string after_esc(1, static_cast<char>(ss3 ? kSs3Introducer : kCsiIntroducer));
  after_esc += params;
  after_esc += static_cast<char>(final_byte);
  for (const SequenceKey& key : kSequenceKeys) {
    if (key.after_esc == after_esc) return Key::of(key.kind);
  }
  return Key::of(KeyKind::refused);
}

bool within(int b, int first, int last) { return b >= first && b <= last; }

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
  if (within(b, kFirstPrintable, kLastPrintable)) return Key::character(static_cast<char>(b));
  if (b < kFirstPrintable || b == kDel) return control_key(b);
  return multibyte(b);
}

Key KeyDecoder::escape() {
  int b = next_byte(kEscapeWaitMs);
  if (b == kCsiIntroducer) return control_sequence(false);
  if (b == kSs3Introducer) return control_sequence(true);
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
  if (!ss3 && b == kCsiIntroducer) {
    // The Linux console's F1 to F5: "ESC [ [" and one letter.
    b = next_byte(kEscapeWaitMs);
    if (!within(b, kFirstFinal, kLastFinal) && b != ByteSource::kTimeout) held_ = b;
    return Key::of(KeyKind::refused);
  }
  while (within(b, kFirstParameter, kLastParameter)) {
    params += static_cast<char>(b);
    b = next_byte(kEscapeWaitMs);
  }
  bool intermediate = false;
  while (within(b, kFirstIntermediate, kLastIntermediate)) {
    intermediate = true;
    b = next_byte(kEscapeWaitMs);
  }
  if (within(b, kFirstFinal, kLastFinal)) {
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
