// A GL ES 2 context with no display for tests: an SDL window on the offscreen video driver (EGL on
// Mesa's llvmpipe), a GlRenderer drawing into it, and pixel reads in GL's bottom-left coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GlRenderer.h"

namespace bz::testing {

class OffscreenGl {
 public:
  OffscreenGl(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.resizable = false;
    config.vsync = false;
    window_ = DesktopWindow::open(config);
    if (!window_) return;
    renderer_ = GlRenderer::create();
    if (!renderer_) return;
    Size d = window_->drawableSize();
    renderer_->setFramebufferSize(static_cast<int>(d.width), static_cast<int>(d.height));
  }
  ~OffscreenGl() {
    renderer_.reset();  // its GL objects go while the context is still current
    window_.reset();
  }

  bool ok() const { return renderer_ != nullptr; }
  DesktopWindow& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }

  // Reads the framebuffer now; pixel() then looks at that picture.
  void read() {
    image_ = Image();
    ASSERT_TRUE(renderer_->readPixels(image_));
  }
  // (x, y) in framebuffer pixels, y from the bottom as GL counts.
  Color4B pixel(int x, int y) const {
    int row = image_.height() - 1 - y;
    const uint8_t* p = image_.rgba().data() + (static_cast<size_t>(row) * image_.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  Image image_;
};

// Colour channels within `tolerance` (GPU rounding); alpha ignored.
inline ::testing::AssertionResult rgbNear(Color4B actual, Color4B expected, int tolerance = 2) {
  auto off = [&](int a, int e) { return a - e > tolerance || e - a > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), want (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bz::testing

// Every machine we build on has Mesa; a missing context is an environment fault worth naming.
#define BZ_REQUIRE_GL(gl)                                                                       \
  if (!(gl).ok())                                                                               \
  GTEST_SKIP() << "no GL ES 2 context could be created offscreen (SDL_VIDEODRIVER=offscreen); " \
                  "install libgl1-mesa-dri libegl-mesa0 libgles2"
