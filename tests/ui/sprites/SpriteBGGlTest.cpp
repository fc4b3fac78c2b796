// The opaque background sprite on real pixels (offscreen GL ES 2): its picture's transparency is
// ignored, and a sprite drawn after it blends as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/ui/sprites/SpriteBG.h"
#include "tests/engine/render/gl/support/OffscreenGl.h"
#include "tests/ui/sprites/SpriteBGTestSupport.h"

namespace {

using bz::testing::OffscreenGl;
using bz::testing::rgbNear;

TEST(SpriteBGGl, TransparentPixelsAreDrawnAsTheyAreAndBlendingComesBack) {
  const std::string dir = spritebg_test::writePictures("brimzo_spritebg_gl_");
  {
    OffscreenGl gl(64, 64);
    BZ_REQUIRE_GL(gl);
    bz::Scene* scene = bz::Scene::create();
    SpriteBG* bg = SpriteBG::create(spritebg_test::kHalfClearPicture);
    ASSERT_NE(bg, nullptr);
    bg->setScale(8);  // 32 x 32 points over the left half
    bg->setPosition(16, 32);
    scene->addChild(bg);
    bz::Sprite* veil = bz::Sprite::create(spritebg_test::kHalfClearPicture);
    veil->setScale(8);
    veil->setPosition(48, 32);  // the right half: over the clear colour, blended
    scene->addChild(veil);

    gl.renderer().beginFrame({64, 64}, {1, 0, 0, 1});
    scene->visit(gl.renderer(), bz::AffineTransform::identity(), 255, bz::Color3B::white());
    gl.renderer().endFrame();
    gl.read();
    // Half-opaque green loads premultiplied (0, 128, 0, 128): with blending off the red below is
    // replaced by it; blended, half of the red shows through.
    EXPECT_TRUE(rgbNear(gl.pixel(16, 32), {0, 128, 0, 255})) << "background";
    EXPECT_TRUE(rgbNear(gl.pixel(48, 32), {127, 128, 0, 255})) << "sprite after it";
    bz::AutoreleasePool::current().drain();
  }
  bz::FileUtils::shared().setResourceRoots({});
  std::filesystem::remove_all(dir);
}

}  // namespace
