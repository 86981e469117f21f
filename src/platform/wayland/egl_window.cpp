// A GL 3.3 core context through EGL on a form's Wayland surface. The EGL window takes the size
// the compositor configured at the start of the next frame. Swaps never wait in EGL for the
// compositor, which sends a covered surface nothing: each frame asks for the compositor's
// callback instead, and the frame loop draws the next one once it came (FrameWanted).
#include "platform/wayland/egl_window.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <wayland-egl.h>

#include <cstdio>
#include <vector>

#include "platform/wayland/wayland_forms.h"
#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

namespace {

std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

class EglWindow final : public GlWindow {
 public:
  EglWindow(HWND hwnd, EGLDisplay display) : hwnd_(hwnd), display_(display) {}
  ~EglWindow() override {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (window_ != nullptr) wl_egl_window_destroy(window_);
  }

  bool Create(std::string* error) {
    if (!SizeOf(hwnd_, &width_, &height_)) {
      *error = "window " + std::to_string(hwnd_) + " is not a surface of this program";
      return false;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return Fail(error, "no desktop OpenGL in EGL");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_WINDOW_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = ChooseConfig(configAttributes);
    if (config == nullptr) return Fail(error, "no EGL configuration for a window");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) return Fail(error, "no OpenGL 3.3 core context");
    window_ = wl_egl_window_create(SurfaceOf(hwnd_), width_, height_);
    if (window_ == nullptr) return Fail(error, "no EGL window on the surface");
    surface_ = eglCreateWindowSurface(display_, config,
                                      reinterpret_cast<EGLNativeWindowType>(window_), nullptr);
    if (surface_ == EGL_NO_SURFACE) return Fail(error, "no EGL surface on the window");
    if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE)
      return Fail(error, "the OpenGL context cannot be made current");
    if (epoxy_gl_version() < 33) {
      *error = "no OpenGL 3.3 core context (version " + std::to_string(epoxy_gl_version()) + ")";
      return false;
    }
    eglSwapInterval(display_, 0);
    return true;
  }

  // Asked before each frame's picture goes to the window: a size configured since the last
  // frame is taken now, so that this frame already fills it (resized after the picture, the
  // frame would fill only the old size's part of the new buffer).
  void DrawableSize(int* width, int* height) override {
    int w = width_, h = height_;
    if (SizeOf(hwnd_, &w, &h) && w > 0 && h > 0 && (w != width_ || h != height_)) {
      wl_egl_window_resize(window_, w, h, 0, 0);
      width_ = w;
      height_ = h;
    }
    *width = width_;
    *height = height_;
  }

  // Frames follow the compositor's callbacks whatever the interval: it shows no more than its
  // display does. Presenting unpaced is not offered.
  bool SetSwapInterval(int interval) override { return interval != 0; }

  void Swap() override {
    Presenting(hwnd_);
    eglSwapBuffers(display_, surface_);
  }

 private:
  // The first configuration with 8 bits of each colour: EGL lists deeper ones first, and where
  // the compositor takes 10-bit buffers (cage on a display device) the first was a 10-bit one,
  // in which Mesa's software renderer crashed at the first frame.
  EGLConfig ChooseConfig(const EGLint* attributes) {
    EGLint count = 0;
    if (eglChooseConfig(display_, attributes, nullptr, 0, &count) != EGL_TRUE || count < 1)
      return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (eglChooseConfig(display_, attributes, configs.data(), count, &count) != EGL_TRUE)
      return nullptr;
    for (EGLint i = 0; i < count; ++i) {
      EGLint red = 0, green = 0, blue = 0;
      eglGetConfigAttrib(display_, configs[i], EGL_RED_SIZE, &red);
      eglGetConfigAttrib(display_, configs[i], EGL_GREEN_SIZE, &green);
      eglGetConfigAttrib(display_, configs[i], EGL_BLUE_SIZE, &blue);
      if (red == 8 && green == 8 && blue == 8) return configs[i];
    }
    return nullptr;
  }

  bool Fail(std::string* error, const char* what) {
    *error = EglError(what);
    return false;
  }

  HWND hwnd_;
  EGLDisplay display_;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  wl_egl_window* window_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The session's EGL display, initialised once.
EGLDisplay Display(std::string* error) {
  static EGLDisplay display = [] {
    EGLDisplay d =
        epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_wayland")
            ? eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_EXT, Session().display, nullptr)
            : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(Session().display));
    if (d == EGL_NO_DISPLAY || eglInitialize(d, nullptr, nullptr) != EGL_TRUE)
      return EGL_NO_DISPLAY;
    return d;
  }();
  if (display == EGL_NO_DISPLAY) *error = EglError("no EGL display on the Wayland connection");
  return display;
}

}  // namespace

std::unique_ptr<GlWindow> CreateEglWindow(HWND hwnd, std::string* error) {
  EGLDisplay display = Display(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  auto window = std::make_unique<EglWindow>(hwnd, display);
  if (!window->Create(error)) return nullptr;
  return window;
}

}  // namespace platform::wayland
