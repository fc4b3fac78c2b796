// The opaque background sprite on the recording renderer: drawn with blending off, blending on
// again for what follows, and made only from a picture that exists.
#include "src/ui/sprites/SpriteBG.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/HeadlessFixture.h"
#include "tests/ui/sprites/SpriteBGTestSupport.h"

namespace {

// Draws background sprites and plain sprites in turn and reads the blend state of each recorded
// quad. SetUp writes the test picture and makes its folder the resource root, so it must run
// before a test creates a sprite from it. TearDown drops that root before deleting the folder.
class SpriteBGTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = spritebg_test::writePictures("brimzo_spritebg_"); }
  void TearDown() override {
    bz::FileUtils::shared().setResourceRoots({});
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(SpriteBGTest, DrawsWithBlendingOffAndLeavesItOnForTheRest) {
  bz::HeadlessFixture fx;
  bz::Scene* scene = bz::Scene::create();
  fx.run(scene);
  SpriteBG* bg = SpriteBG::create(spritebg_test::kHalfClearPicture);
  ASSERT_NE(bg, nullptr);
  bg->setPosition(160, 240);
  scene->addChild(bg, 0, 1);
  scene->addChild(bz::Sprite::create(spritebg_test::kHalfClearPicture), 1, 2);
  // A second background after a plain sprite shows that blending is switched off for each
  // background, not just once a frame.
  scene->addChild(SpriteBG::create(spritebg_test::kHalfClearPicture), 2, 3);
  scene->addChild(bz::Sprite::create("hud.png"), 3, 4);
  fx.step();
  ASSERT_EQ(fx.drawList().size(), 4u);
  // Indexed by tag - 1; the tags follow the z order, so this is also the drawing order.
  const bool blending[] = {false, true, false, true};
  for (int tag = 1; tag <= 4; ++tag) {
    SCOPED_TRACE(tag);
    auto quads = fx.quadsWithTag(tag);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->blendEnabled, blending[tag - 1]);
  }
  const bz::RecordedQuad& quad = *fx.quadsWithTag(1)[0];
  // The picture is 4 by 4 and centred on the position, so it starts 2 points to the left and
  // below.
  EXPECT_EQ(quad.bounds(), bz::Rect(160 - 2, 240 - 2, 4, 4)) << "the whole picture, where the sprite is";
}

TEST_F(SpriteBGTest, NoBackgroundFromAPictureThatIsMissing) {
  bz::HeadlessFixture fx;  // its end empties the texture cache, placeholders included
  EXPECT_EQ(SpriteBG::create("no_such_background.png"), nullptr);
  // An empty name must also give null, not a sprite with a placeholder texture.
  EXPECT_EQ(SpriteBG::create(""), nullptr);
}

}  // namespace
