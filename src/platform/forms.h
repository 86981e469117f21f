// The program's own windows (forms): created hidden, shown, painted from a simple picture
// description, destroyed; their mouse and close events delivered on the message loop.
// Back ends (platform/services.h): x11 (SDL windows with OpenGL, registered as in
// platform/sdl_windows.h, so that the GL window (platform/gl_window.h) can draw on them; Cairo and
// Pango paint pictures), wayland (layer-shell surfaces) and fake (platform/fake/fake_forms.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

enum class FormKind {
  Splash,  // a small fixed window without decoration
  Main,    // borderless, below every other window, on every workspace, in no task list
};

// Mouse buttons as the forms report them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
// Shift states.
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

struct FormEvents {
  // Button, shift state, position in the window's pixels. A left press that completes a
  // double click raises DblClick instead of MouseDown (its release still raises MouseUp).
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  std::function<void(int button, int shift, int x, int y)> MouseUp;
  std::function<void()> DblClick;
  // The window manager asked the window to close; for the main form also the session asking
  // the program to end (SIGTERM, SIGINT, SIGHUP).
  std::function<void()> Close;
  // Part of a window without a picture was uncovered and shows nothing until it is drawn
  // again (forms with a picture repaint it themselves).
  std::function<void()> Paint;
};

// Colours are 0xRRGGBB.
struct FormLabel {
  std::string text;
  int x = 0, y = 0, width = 0;
  int fontPixels = 12;
  bool bold = false;
  std::uint32_t colour = 0;
};
struct FormBox {
  int x = 0, y = 0, width = 0, height = 0;
  std::uint32_t colour = 0;
  bool filled = true;  // false: a one-pixel outline
};
// Painted in order: background, boxes, labels.
struct FormPicture {
  std::uint32_t background = 0xFFFFFF;
  std::vector<FormBox> boxes;
  std::vector<FormLabel> labels;
};

class FormBackend {
 public:
  virtual ~FormBackend() = default;
  virtual HWND CreateForm(FormKind kind, const std::string& caption, int x, int y, int width,
                          int height, FormEvents events) = 0;
  virtual bool ShowForm(HWND form) = 0;
  virtual bool PaintForm(HWND form, const FormPicture& picture) = 0;
  virtual void DestroyForm(HWND form) = 0;
  // Whether nothing of the form can be seen; a back end that cannot tell says false.
  virtual bool FormHidden(HWND /*form*/) { return false; }
  virtual bool FrameWanted(HWND form) { return !FormHidden(form); }
  // Why no form can be made in this session ("cannot open the X display ..."); empty when
  // forms can be made.
  virtual std::string Unavailable() { return {}; }
};

FormBackend& Forms();

// Creates a hidden form at (x, y) of width x height pixels; 0 when no window can be made.
HWND CreateForm(FormKind kind, const std::string& caption, int x, int y, int width, int height,
                FormEvents events);
// Maps the form (without giving it the focus) and waits until it is on screen.
bool ShowForm(HWND form);
// Paints the picture into the form at once.
bool PaintForm(HWND form, const FormPicture& picture);
void DestroyForm(HWND form);
// True while nothing of the form can be seen: it is unmapped, minimised, hidden
// (_NET_WM_STATE_HIDDEN) or covered whole by other windows. Under a compositing window manager
// the server cannot tell coverage; there only the other states count.
bool FormHidden(HWND form);
// True when a frame drawn into the form now would be shown: it is not hidden and, where the
// compositor paces frames (Wayland), it has asked for the next one since the last (it asks only
// for surfaces it shows, as often as it shows them) or the form's size changed since.
bool FrameWanted(HWND form);
// Why no form can be made here, for the user; empty when forms can be made.
std::string FormsUnavailable();

}  // namespace platform
