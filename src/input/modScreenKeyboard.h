// The keyboard on screen in desktop mode: its pages of keys (the session's layout, then digits,
// symbols and accented letters), the highlight the pad moves over them (repeating while a
// direction is held) and what each of the pad's buttons does while it is open; it types into
// the window that has the focus. Needs: platform screen keyboard; core's desktop mode flag.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace input {

enum class KeyboardPage { Letters, Symbols };

// The keys as they are shown now and the highlighted one.
struct ScreenKeyboardView {
  KeyboardPage page = KeyboardPage::Letters;
  bool shift = false;
  std::vector<std::vector<std::string>> rows;
  std::size_t row = 0, column = 0;
};

bool ScreenKeyboardOpen();
const ScreenKeyboardView& ScreenKeyboardKeys();

// Guide, or Back with Y, in desktop mode: opens it, or closes it when open. False when the
// session has no keyboard on screen (with the reason in error).
bool ToggleScreenKeyboard(std::string* error);
// Closes it, letting go of everything it holds (leaving desktop mode, the pad unplugged, the
// program's end).
void CloseScreenKeyboard();

// The buttons while it is open.
enum class KeyboardDirection { Up, Down, Left, Right };
void KeyboardDirectionDown(KeyboardDirection d);
void KeyboardDirectionUp(KeyboardDirection d);
void KeyboardTypeHighlighted();  // A
void KeyboardBackspace();        // B
void KeyboardSpace();            // X
void KeyboardEnter();            // Start
void KeyboardShift();            // left shoulder: the other case
void KeyboardSymbols();          // right shoulder: the other page
// Each frame: the left stick (x right, y up, -1 to 1) as a direction held.
void KeyboardStick(double x, double y);
// A trigger's new value (0 to 255): pulled past half way, the text cursor moves a step (the left
// trigger left, the right one right).
void KeyboardTrigger(bool left, std::uint8_t value);

}  // namespace input
