// The keyboard hook on fake key sources: which keys raise which events, what is passed on,
// and the handle rules of installing and removing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shared_state.h"
#include "input/modKeyHook.h"
#include "platform/fake/fake_hooks.h"

namespace {

using platform::fake::FakeHooks;

class KeyHook : public ::testing::Test {
 protected:
  void SetUp() override {
    auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
    kh.OnKeyWDown = record("WDown");
    kh.OnKeyWUp = record("WUp");
    kh.OnKeyADown = record("ADown");
    kh.OnKeyAUp = record("AUp");
    kh.OnKeySDown = record("SDown");
    kh.OnKeySUp = record("SUp");
    kh.OnKeyDDown = record("DDown");
    kh.OnKeyDUp = record("DUp");
    kh.OnKeyEscDown = record("EscDown");
    kh.OnKeyEscUp = record("EscUp");
    input::KeyHookReceiver = &kh;
  }
  void TearDown() override {
    input::RemoveKeyHook();
    if (laterHook != 0) platform::UnhookWindowsHookEx(laterHook);
    input::KeyHookReceiver = nullptr;
    passedOn = nullptr;
  }

  // A hook installed before ours: what our hook passes on reaches it.
  static platform::LRESULT EarlierHook(int, platform::WPARAM message, platform::LPARAM record) {
    if (passedOn != nullptr)
      passedOn->push_back({static_cast<std::uint32_t>(message),
                           reinterpret_cast<const platform::KBDLLHOOKSTRUCT*>(record)->vkCode});
    return 0;
  }
  static inline std::vector<std::pair<std::uint32_t, std::uint32_t>>* passedOn = nullptr;

  FakeHooks hooks;
  input::clsKeyHook kh;
  std::vector<std::string> events;
  platform::HHOOK laterHook = 0;
};

TEST_F(KeyHook, FiveKeysRaiseTheirEventsAndEveryKeyIsPassedOn) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  passedOn = &seen;
  laterHook = platform::SetWindowsHookExA(platform::WH_KEYBOARD_LL, &EarlierHook, 0, 0);
  ASSERT_NE(laterHook, 0u);
  input::InstallKeyHook();
  ASSERT_NE(input::KeyHookHandle(), 0u);

  struct Case {
    std::uint32_t vk;
    bool down, alt;
    const char* event;  // nullptr: none
  };
  const Case cases[] = {
      {'W', true, false, "WDown"}, {'W', true, false, "WDown"},  // auto-repeat: again
      {'W', false, false, "WUp"},  {'A', true, false, "ADown"},  {'A', false, false, "AUp"},
      {'S', true, false, "SDown"}, {'S', false, false, "SUp"},   {'D', true, false, "DDown"},
      {'D', false, false, "DUp"},  {27, true, false, "EscDown"}, {27, false, false, "EscUp"},
      {'W', true, true, "WDown"},  {'W', false, true, "WUp"},  // Alt+W counts as W
      {'Q', true, false, nullptr}, {'Q', false, false, nullptr}, {0xA0, true, false, nullptr},
      {'w', true, false, nullptr},  // not a key code: lower case is no key
  };
  for (const Case& c : cases) {
    events.clear();
    seen.clear();
    hooks.Key(c.vk, c.down, c.alt);
    SCOPED_TRACE(std::to_string(c.vk) + (c.down ? " down" : " up"));
    EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    std::uint32_t message = c.alt ? (c.down ? platform::WM_SYSKEYDOWN : platform::WM_SYSKEYUP)
                                  : (c.down ? platform::WM_KEYDOWN : platform::WM_KEYUP);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{message, c.vk}}));
    EXPECT_EQ(input::LastKeyRecord().vkCode, c.vk);
  }
}

TEST_F(KeyHook, TheBoundWalkingKeysRaiseTheWalkingEventsInPlaceOfWASD) {
  const std::int32_t bound[] = {core::KeyForward, core::KeyBack, core::KeyLeft, core::KeyRight};
  core::KeyForward = 38;  // the arrow keys
  core::KeyBack = 40;
  core::KeyLeft = 37;
  core::KeyRight = 39;
  input::InstallKeyHook();
  const std::pair<std::uint32_t, const char*> cases[] = {
      {38, "WDown"},  {40, "SDown"},  {37, "ADown"},  {39, "DDown"}, {27, "EscDown"},
      {'W', nullptr}, {'A', nullptr}, {'S', nullptr}, {'D', nullptr}};
  for (const auto& [vk, event] : cases) {
    SCOPED_TRACE(vk);
    events.clear();
    hooks.Key(vk, true);
    EXPECT_EQ(events, event ? std::vector<std::string>{event} : std::vector<std::string>{});
  }
  core::KeyForward = bound[0];
  core::KeyBack = bound[1];
  core::KeyLeft = bound[2];
  core::KeyRight = bound[3];
}

TEST_F(KeyHook, AFailingHandlerStillPassesTheKeyOn) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  passedOn = &seen;
  laterHook = platform::SetWindowsHookExA(platform::WH_KEYBOARD_LL, &EarlierHook, 0, 0);
  input::InstallKeyHook();
  kh.OnKeyWDown = [] { throw std::runtime_error("handler failed"); };
  hooks.Key('W', true);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(KeyHook, InstallRemoveAndTheirFailures) {
  input::InstallKeyHook();
  EXPECT_TRUE(hooks.KeysObserved());
  input::RemoveKeyHook();
  EXPECT_EQ(input::KeyHookHandle(), 0u);
  EXPECT_FALSE(hooks.KeysObserved());
  input::RemoveKeyHook();  // a second removal does nothing
  EXPECT_EQ(input::KeyHookHandle(), 0u);
  hooks.Key('W', true);
  EXPECT_TRUE(events.empty());

  hooks.keysAvailable = false;  // no key source: no handle, no events
  input::InstallKeyHook();
  EXPECT_EQ(input::KeyHookHandle(), 0u);
  hooks.Key('W', true);
  EXPECT_TRUE(events.empty());

  hooks.keysAvailable = true;  // installing again after a failure works
  input::InstallKeyHook();
  hooks.Key('W', true);
  EXPECT_EQ(events, std::vector<std::string>{"WDown"});
}

TEST(HookChain, RefusesOtherHookKindsAndThreads) {
  FakeHooks hooks;
  auto proc = [](int, platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 0; };
  EXPECT_EQ(platform::SetWindowsHookExA(2, proc, 0, 0), 0u);  // WH_KEYBOARD
  EXPECT_EQ(platform::SetWindowsHookExA(platform::WH_KEYBOARD_LL, proc, 0, 1234), 0u);
  EXPECT_EQ(platform::SetWindowsHookExA(platform::WH_KEYBOARD_LL, nullptr, 0, 0), 0u);
  EXPECT_FALSE(hooks.KeysObserved());
  EXPECT_FALSE(platform::UnhookWindowsHookEx(0x12345));
}

}  // namespace
