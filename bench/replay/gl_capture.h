// Records the OpenGL calls the program's graphics layer makes while it draws one frame, and
// replays exactly those calls in a tight loop without the layer: the same buffers, programs,
// textures, samplers, framebuffers and states, with the uniform and streamed data the frame
// uploaded. The floor a frame of the layer is measured against. Works on libepoxy's entry
// points, so the layer needs no change; call Start after the frame drew at least once (the
// entry points are resolved then).
#pragma once
#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

class GlCapture {
 public:
  // Records every GL call from here until Stop (and still makes it).
  void Start();
  void Stop();
  // The recorded calls, then SDL_GL_SwapWindow(window): one replayed frame.
  void Replay(SDL_Window* window) const;
  std::size_t Calls() const { return calls_.size(); }

 private:
  std::vector<std::function<void()>> calls_;
};

}  // namespace bench
