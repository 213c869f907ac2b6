// The keyboard: a key as the line editor gets it, and the decoder that turns the bytes and
// escape sequences of an xterm / VT220-style terminal into keys. A lone Esc is told from the
// start of a sequence by a short wait; a sequence it does not know is read whole.
#pragma once

#include <optional>
#include <string>

#include "console/screen/terminal_protocol.h"

namespace wux {

struct Key {
  KeyKind kind = KeyKind::refused;
  char ch = 0;

  static Key of(KeyKind kind) { return Key{kind, 0}; }
  static Key character(char c) { return Key{KeyKind::character, c}; }
  bool operator==(const Key&) const = default;
};

// Where the bytes come from: the terminal, or a test's script.
class ByteSource {
 public:
  static constexpr int kTimeout = -1;  // nothing came within the wait
  static constexpr int kEnd = -2;      // the input has ended or failed

  virtual ~ByteSource() = default;
  // The next byte (0 to 255), waiting at most timeout_ms milliseconds (for ever if negative).
  virtual int next_byte(int timeout_ms) = 0;
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence.
  static constexpr int kEscapeWaitMs = 50;

  explicit KeyDecoder(ByteSource& source) : source_(source) {}

  // The next key; nothing once the input has ended.
  std::optional<Key> next_key();

 private:
  static constexpr int kNothingHeld = -3;

  int next_byte(int timeout_ms);
  Key escape();
  Key control_sequence(bool ss3);
  Key multibyte(int lead);

  ByteSource& source_;
  int held_ = kNothingHeld;  // a byte read ahead that begins the next key
};

}  // namespace wux
