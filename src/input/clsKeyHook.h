// The key events of the keyboard hook: each operation raises the event of its name with the
// prefix "On"; the main form handles them.
#pragma once
#include <functional>

namespace input {

class clsKeyHook {
 public:
  using Event = std::function<void()>;
  Event OnKeyWDown, OnKeyWUp, OnKeyADown, OnKeyAUp, OnKeySDown, OnKeySUp, OnKeyDDown, OnKeyDUp,
      OnKeyEscDown, OnKeyEscUp;

  void KeyWDown() { Raise(OnKeyWDown); }
  void KeyWUp() { Raise(OnKeyWUp); }
  void KeyADown() { Raise(OnKeyADown); }
  void KeyAUp() { Raise(OnKeyAUp); }
  void KeySDown() { Raise(OnKeySDown); }
  void KeySUp() { Raise(OnKeySUp); }
  void KeyDDown() { Raise(OnKeyDDown); }
  void KeyDUp() { Raise(OnKeyDUp); }
  void KeyEscDown() { Raise(OnKeyEscDown); }
  void KeyEscUp() { Raise(OnKeyEscUp); }

 private:
  static void Raise(const Event& e) {
    if (e) e();
  }
};

}  // namespace input
