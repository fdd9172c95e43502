// The GL rendering context of one window: double-buffered RGBA, 24 depth
// bits, 8 stencil bits, compatibility profile.
#pragma once

struct SDL_Window;

namespace quib {

class KRenderContext {
 public:
  KRenderContext() = default;
  // Creates the context for the window and makes it current; empty on
  // failure (the reason is logged).
  explicit KRenderContext(SDL_Window* window);
  virtual ~KRenderContext() { release(); }
  KRenderContext(const KRenderContext&) = delete;
  KRenderContext& operator=(const KRenderContext&) = delete;
  KRenderContext(KRenderContext&& other) noexcept;
  KRenderContext& operator=(KRenderContext&& other) noexcept;

  bool makeCurrent();
  void release();
  // Shows the back buffer. Off screen no display refresh paces the frames,
  // and the driver would queue frame after frame (with their memory) and
  // run them in bursts: there the swap waits until the frame is done.
  void swapBuffers();
  bool finishesEachFrame() const { return finishEachFrame_; }
  bool empty() const { return context_ == nullptr; }

  // Sets the pixel-format attributes; call before the window is created.
  static void requestPixelFormat();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool finishEachFrame_ = false;
};

}  // namespace quib
