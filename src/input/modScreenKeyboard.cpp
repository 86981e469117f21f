// The keyboard on screen's pages, highlight and buttons, over the platform's keyboard on screen.
#include "input/modScreenKeyboard.h"

#include <algorithm>
#include <memory>

#include "platform/screen_keyboard.h"
#include "timers/Timer.h"

namespace input {

namespace {

constexpr std::int32_t kRepeatDelayMs = 400;
constexpr std::int32_t kRepeatMs = 120;
// How far the stick or a trigger goes before it counts as pressed.
constexpr double kStickPress = 0.5;
constexpr std::uint8_t kTriggerPress = 128;

constexpr const char* kHelp =
    "A type   B delete   X space   Start enter   LB shift   RB symbols   triggers cursor   "
    "Guide / Back+Y close";

// The rows a layout that cannot be read gets (US).
const std::vector<std::vector<platform::LayoutKey>> kFallbackRows = {
    {{"`", "~"},
     {"1", "!"},
     {"2", "@"},
     {"3", "#"},
     {"4", "$"},
     {"5", "%"},
     {"6", "^"},
     {"7", "&"},
     {"8", "*"},
     {"9", "("},
     {"0", ")"},
     {"-", "_"},
     {"=", "+"}},
    {{"q", "Q"},
     {"w", "W"},
     {"e", "E"},
     {"r", "R"},
     {"t", "T"},
     {"y", "Y"},
     {"u", "U"},
     {"i", "I"},
     {"o", "O"},
     {"p", "P"},
     {"[", "{"},
     {"]", "}"}},
    {{"a", "A"},
     {"s", "S"},
     {"d", "D"},
     {"f", "F"},
     {"g", "G"},
     {"h", "H"},
     {"j", "J"},
     {"k", "K"},
     {"l", "L"},
     {";", ":"},
     {"'", "\""},
     {"\\", "|"}},
    {{"z", "Z"},
     {"x", "X"},
     {"c", "C"},
     {"v", "V"},
     {"b", "B"},
     {"n", "N"},
     {"m", "M"},
     {",", "<"},
     {".", ">"},
     {"/", "?"}},
};

// The symbol page: digits and the symbols of a US keyboard, then the accented letters.
const std::vector<std::vector<std::string>> kSymbolRows = {
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
    {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "?"},
    {"-", "_", "=", "+", "[", "]", "{", "}", ";", ":", "/", "\\"},
    {"'", "\"", ",", ".", "<", ">", "|", "`", "~", "€", "§"},
};
const std::vector<platform::LayoutKey> kAccents = {
    {"é", "É"}, {"è", "È"}, {"ê", "Ê"}, {"à", "À"}, {"â", "Â"}, {"ç", "Ç"}, {"ñ", "Ñ"},
    {"ä", "Ä"}, {"ö", "Ö"}, {"ü", "Ü"}, {"ß", "ẞ"}, {"å", "Å"}, {"ø", "Ø"}, {"æ", "Æ"}};

struct KeyboardState {
  bool open = false;
  ScreenKeyboardView view;
  std::vector<std::vector<platform::LayoutKey>> layout;
  std::vector<platform::LayoutKey> accents;  // the layout's own first
  bool held[4] = {};
  bool stickHeld[4] = {};
  bool triggerHeld[2] = {};
  std::shared_ptr<timers::Timer> repeat;
  KeyboardDirection repeating = KeyboardDirection::Up;
};
KeyboardState& S() {
  static KeyboardState s;
  return s;
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// The accented letters: the layout's letters beyond ASCII (with their capitals), then the
// usual ones it lacks.
std::vector<platform::LayoutKey> Accents(
    const std::vector<std::vector<platform::LayoutKey>>& rows) {
  std::vector<platform::LayoutKey> out;
  auto has = [&](const std::string& c) {
    return std::any_of(out.begin(), out.end(), [&](const auto& k) { return k.plain == c; });
  };
  for (const auto& row : rows)
    for (const auto& k : row)
      if (!IsAscii(k.plain) && !IsAscii(k.shifted) && k.plain != k.shifted && !has(k.plain))
        out.push_back(k);
  for (const auto& k : kAccents)
    if (!has(k.plain)) out.push_back(k);
  return out;
}

void Rebuild() {
  KeyboardState& s = S();
  ScreenKeyboardView& v = s.view;
  v.rows.clear();
  if (v.page == KeyboardPage::Letters) {
    for (const auto& row : s.layout) {
      std::vector<std::string> labels;
      for (const auto& k : row)
        labels.push_back(v.shift && !k.shifted.empty() ? k.shifted : k.plain);
      v.rows.push_back(labels);
    }
  } else {
    v.rows = kSymbolRows;
    std::vector<std::string> accents;
    for (const auto& k : s.accents) {
      accents.push_back(v.shift && !k.shifted.empty() ? k.shifted : k.plain);
      if (accents.size() == 12) {
        v.rows.push_back(accents);
        accents.clear();
      }
    }
    if (!accents.empty()) v.rows.push_back(accents);
  }
  v.row = std::min(v.row, v.rows.size() - 1);
  v.column = std::min(v.column, v.rows[v.row].size() - 1);
}

void Redraw() {
  platform::ScreenKeyboardBackend* b = platform::ScreenKeyboard();
  if (b == nullptr || !S().open) return;
  const ScreenKeyboardView& v = S().view;
  std::string error;
  b->Show({v.rows, v.row, v.column, kHelp}, &error);
}

void Move(KeyboardDirection d) {
  ScreenKeyboardView& v = S().view;
  if (v.rows.empty()) return;
  switch (d) {
    case KeyboardDirection::Up:
      if (v.row > 0) --v.row;
      break;
    case KeyboardDirection::Down:
      if (v.row + 1 < v.rows.size()) ++v.row;
      break;
    case KeyboardDirection::Left:
      if (v.column > 0) --v.column;
      break;
    case KeyboardDirection::Right:
      if (v.column + 1 < v.rows[v.row].size()) ++v.column;
      break;
  }
  v.column = std::min(v.column, v.rows[v.row].size() - 1);
  Redraw();
}

bool AnyHeld() {
  const KeyboardState& s = S();
  for (int i = 0; i < 4; ++i)
    if (s.held[i] || s.stickHeld[i]) return true;
  return false;
}

void StartRepeat(KeyboardDirection d) {
  KeyboardState& s = S();
  if (!s.repeat) {
    s.repeat = timers::Timer::Create();
    s.repeat->OnTimer = [] {
      KeyboardState& t = S();
      Move(t.repeating);
      t.repeat->Enabled(false);
      t.repeat->Interval = kRepeatMs;
      t.repeat->Enabled(true);
    };
  }
  s.repeating = d;
  s.repeat->Enabled(false);
  s.repeat->Interval = kRepeatDelayMs;
  s.repeat->Enabled(true);
}

void StopRepeatUnlessHeld() {
  KeyboardState& s = S();
  if (s.repeat && !AnyHeld()) s.repeat->Enabled(false);
}

void Press(bool* held, KeyboardDirection d, bool down) {
  bool& h = held[static_cast<int>(d)];
  if (h == down) return;
  h = down;
  if (down) {
    Move(d);
    StartRepeat(d);
  } else {
    StopRepeatUnlessHeld();
  }
}

platform::ScreenKeyboardBackend* Open() {
  return S().open ? platform::ScreenKeyboard() : nullptr;
}

}  // namespace

bool ScreenKeyboardOpen() {
  return S().open;
}

const ScreenKeyboardView& ScreenKeyboardKeys() {
  return S().view;
}

bool ToggleScreenKeyboard(std::string* error) {
  if (S().open) {
    CloseScreenKeyboard();
    return true;
  }
  platform::ScreenKeyboardBackend* b = platform::ScreenKeyboard();
  if (b == nullptr) {
    if (error) *error = "this session has no keyboard on screen";
    return false;
  }
  KeyboardState& s = S();
  s.layout = b->LayoutRows();
  const bool readable = std::count_if(s.layout.begin(), s.layout.end(),
                                      [](const auto& row) { return !row.empty(); }) == 4;
  if (!readable) s.layout = kFallbackRows;
  s.accents = Accents(s.layout);
  s.view = ScreenKeyboardView{};
  s.view.row = 1;
  Rebuild();
  const ScreenKeyboardView& v = s.view;
  if (!b->Show({v.rows, v.row, v.column, kHelp}, error)) return false;
  s.open = true;
  return true;
}

void CloseScreenKeyboard() {
  KeyboardState& s = S();
  if (!s.open) return;
  s.open = false;
  std::fill(std::begin(s.held), std::end(s.held), false);
  std::fill(std::begin(s.stickHeld), std::end(s.stickHeld), false);
  std::fill(std::begin(s.triggerHeld), std::end(s.triggerHeld), false);
  if (s.repeat) s.repeat->Enabled(false);
  if (platform::ScreenKeyboardBackend* b = platform::ScreenKeyboard()) b->Hide();
}

void KeyboardDirectionDown(KeyboardDirection d) {
  if (S().open) Press(S().held, d, true);
}

void KeyboardDirectionUp(KeyboardDirection d) {
  Press(S().held, d, false);
}

void KeyboardTypeHighlighted() {
  platform::ScreenKeyboardBackend* b = Open();
  if (b == nullptr) return;
  const ScreenKeyboardView& v = S().view;
  b->Type(v.rows[v.row][v.column]);
}

void KeyboardBackspace() {
  if (auto* b = Open()) b->Stroke(platform::EditKey::BackSpace);
}

void KeyboardSpace() {
  if (auto* b = Open()) b->Type(" ");
}

void KeyboardEnter() {
  if (auto* b = Open()) b->Stroke(platform::EditKey::Return);
}

void KeyboardShift() {
  if (!S().open) return;
  S().view.shift = !S().view.shift;
  Rebuild();
  Redraw();
}

void KeyboardSymbols() {
  if (!S().open) return;
  ScreenKeyboardView& v = S().view;
  v.page = v.page == KeyboardPage::Letters ? KeyboardPage::Symbols : KeyboardPage::Letters;
  Rebuild();
  Redraw();
}

void KeyboardStick(double x, double y) {
  KeyboardState& s = S();
  if (!s.open) return;
  Press(s.stickHeld, KeyboardDirection::Left, x < -kStickPress);
  Press(s.stickHeld, KeyboardDirection::Right, x > kStickPress);
  Press(s.stickHeld, KeyboardDirection::Up, y > kStickPress);
  Press(s.stickHeld, KeyboardDirection::Down, y < -kStickPress);
}

void KeyboardTrigger(bool left, std::uint8_t value) {
  KeyboardState& s = S();
  if (!s.open) return;
  bool& held = s.triggerHeld[left ? 0 : 1];
  const bool pulled = value >= kTriggerPress;
  if (pulled && !held)
    if (auto* b = Open()) b->Stroke(left ? platform::EditKey::Left : platform::EditKey::Right);
  held = pulled;
}

}  // namespace input
