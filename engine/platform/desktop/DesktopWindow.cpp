/*
 * Opens an SDL window with a GL ES 2 context and answers questions about its size, state and
 * driver. open() works in a fixed order: video subsystem, GL attributes, window, context. Each
 * step that succeeds is recorded in a member, so an early return destroys the half-built object
 * and the destructor undoes just the steps that were reached. The other methods use window_
 * without a check, relying on open() to hand out complete objects.
 */
#include "engine/platform/desktop/DesktopWindow.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace bz {

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowConfig& config) {
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  // A normal-priority hint: an SDL_VIDEO_X11_FORCE_EGL in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("DesktopWindow: no video (%s); try SDL_VIDEODRIVER=offscreen", SDL_GetError());
    return nullptr;
  }
  // Set after the subsystem has started, so a failed start is not matched by a quit in the
  // destructor.
  w->videoStarted_ = true;

  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both. The reset clears values left by an earlier window.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    log("DesktopWindow: cannot open a %dx%d window: %s", config.width, config.height, SDL_GetError());
    return nullptr;
  }
  // A player can shrink the window, never so far that the design collapses.
  if (config.resizable) SDL_SetWindowMinimumSize(w->window_, 160, 240);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    log("DesktopWindow: no GL ES 2 context: %s (Mesa: libgl1-mesa-dri and libegl-mesa0 are needed)", SDL_GetError());
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
    log("DesktopWindow: cannot make the GL context current: %s", SDL_GetError());
    return nullptr;
  }
  if (config.vsync) SDL_GL_SetSwapInterval(1);  // refused by some drivers; the runner paces itself anyway
  return w;
}

DesktopWindow::~DesktopWindow() {
  // Reverse order of creation: the context belongs to the window, and the window to the video
  // subsystem.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size DesktopWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Size DesktopWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopWindow::swap() { SDL_GL_SwapWindow(window_); }

bool DesktopWindow::recreateContext() {
  if (context_) {
    // Unbound first, so the context being deleted is no longer the current one.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    log("DesktopWindow: no new GL ES 2 context: %s", SDL_GetError());
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    log("DesktopWindow: cannot make the new GL context current: %s", SDL_GetError());
    return false;
  }
  return true;
}

bool DesktopWindow::isMinimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

std::string DesktopWindow::videoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

Vec2 windowToFramePixels(Vec2 p, Size window, Size drawable) {
  if (window.width <= 0 || window.height <= 0) return p;
  // Each axis scales separately: in a 640 wide window with a 1280 wide drawable, x = 100 becomes
  // 200.
  return {p.x * drawable.width / window.width, p.y * drawable.height / window.height};
}

}  // namespace bz
