// The keyboard on screen as every session shows it: its place over the lower part of the
// monitor under the pointer, and its picture drawn with Cairo and Pango.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen_keyboard.h"
#include "platform/types.h"

typedef struct _cairo cairo_t;

namespace platform::linux_shared {

// Where it goes on the monitor under the pointer (screen pixels; the first monitor, else
// fallback, when none is under it).
RECT KeyboardPlace(const RECT& fallback);

// Draws the keys, the highlighted one lit, and the line of help, filling width x height.
void PaintKeyboard(cairo_t* cr, int width, int height, const ScreenKeyboardPicture& picture);
// The same as width x height pixels, 0xAARRGGBB in the native word (row 0 at the top).
std::vector<std::uint32_t> KeyboardPixels(int width, int height,
                                          const ScreenKeyboardPicture& picture);

}  // namespace platform::linux_shared
