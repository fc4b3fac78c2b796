// The SDL2 window with its GL ES 2 context.
//
// Under X an ES context needs EGL (SDL_VIDEO_X11_FORCE_EGL is set unless the environment says
// otherwise); with SDL_VIDEODRIVER=offscreen the same code renders with no display through EGL
// (Mesa's llvmpipe), which is what screenshots in CI and the GL tests use.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;

namespace bz {

struct WindowConfig {
  std::string title = "Brimzo";
  int width = 640;
  int height = 960;
  bool resizable = true;
  // Wait for the display's refresh when swapping (where the driver can).
  bool vsync = true;
};

class DesktopWindow {
 public:
  // Starts SDL's video, opens the window and makes its GL ES 2 context current. nullptr (and a log
  // line saying which step failed) when any step fails.
  static std::unique_ptr<DesktopWindow> open(const WindowConfig& config);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // What GL draws into, in pixels (larger than windowSize() on high-density screens).
  Size drawableSize() const;
  // The window in the coordinates mouse events use.
  Size windowSize() const;
  void swap();
  // Deletes the GL context and makes a new one current, as a phone does when its surface is
  // recreated (everything made in the old context is gone). False, with a log line, when no new
  // context can be made.
  bool recreateContext();
  bool isMinimized() const;
  // "offscreen", "x11", "wayland", ...
  std::string videoDriver() const;
  SDL_Window* sdlWindow() const { return window_; }

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
};

// A point in window coordinates (origin top-left) as drawable pixels (origin top-left), which is
// what the Director's touch input takes. A zero-sized window leaves the point as it is.
Vec2 windowToFramePixels(Vec2 windowPoint, Size windowSize, Size drawableSize);

}  // namespace bz
