// The keyboard on screen's window and typing: a window that stays above the others and never
// takes the focus, showing the keys it is given, and key strokes for any character into the
// window that has the focus. Back end: x11 (an unmanaged window drawn with Cairo and Pango,
// XTest strokes, the layout read with xkbcommon); a session without one gives none.
#pragma once
#include <string>
#include <vector>

namespace platform {

// What the window shows: rows of key labels, the highlighted key and a line of help.
struct ScreenKeyboardPicture {
  std::vector<std::vector<std::string>> rows;
  std::size_t row = 0, column = 0;
  std::string help;
};

// The keys of the session's layout, as characters (UTF-8, empty where a key types none).
struct LayoutKey {
  std::string plain, shifted;
};

enum class EditKey { BackSpace, Return, Left, Right };

class ScreenKeyboardBackend {
 public:
  virtual ~ScreenKeyboardBackend() = default;
  // The layout's four rows of typing keys (digits, then the three rows of letters), each left to
  // right, from the session's keymap; empty when it cannot be read.
  virtual std::vector<std::vector<LayoutKey>> LayoutRows() = 0;
  // Shows the window (over the lower part of the monitor under the pointer) or redraws it.
  virtual bool Show(const ScreenKeyboardPicture& picture, std::string* error) = 0;
  virtual void Hide() = 0;
  // One stroke that types the character (UTF-8, one code point), also one the layout has no
  // key for; false when it cannot be typed.
  virtual bool Type(const std::string& character) = 0;
  virtual void Stroke(EditKey key) = 0;
  // Lets go of every key this back end holds and gives back the key codes it borrowed.
  virtual void ReleaseAll() = 0;
};

// The session's keyboard on screen, nullptr where the session has none.
ScreenKeyboardBackend* ScreenKeyboard();

}  // namespace platform
