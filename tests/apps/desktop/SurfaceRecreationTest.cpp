// A game on the GL renderer whose context is destroyed and made anew mid-game, as a phone's
// surface is: the recreated surface's entry rebuilds the renderer's shader, buffers and textures,
// and the next frame is the same picture as the one before the loss.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "apps/common/PlayStart.h"
#include "apps/common/RunnerServices.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Audio.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/GraphicInfo.h"
#include "src/bridge/entry/NativeEntry.h"
#include "src/play/presentation/BlockArt.h"
#include "tests/engine/render/gl/support/OffscreenGl.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;

class SurfaceRecreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bz::setLogSink([](const std::string&) {});
    dataDir_ = ::testing::TempDir() + "/brimzo-surface-" + std::to_string(getpid());
    std::filesystem::create_directories(dataDir_);
  }
  void TearDown() override {
    fixture_.reset();
    bz::play::releaseBlockFaceAni();
    bz::TextureCache::shared().removeAllTextures();
    appDelegateResetForTests();
    bz::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // The frame drawn by one Director frame, read back.
  bz::Image frame(bz::testing::OffscreenGl& gl) {
    fixture_->step(1);
    bz::Image shot;
    EXPECT_TRUE(gl.renderer().readPixels(shot));
    gl.window().swap();
    return shot;
  }

  std::string dataDir_;
  std::unique_ptr<bz::HeadlessFixture> fixture_;
};

TEST_F(SurfaceRecreationTest, TheGameLooksTheSameAfterItsContextIsMadeAnew) {
  bz::testing::OffscreenGl gl(kWidth, kHeight);
  BZ_REQUIRE_GL(gl);
  bz::installFontHooks();
  bz::HeadlessFixture::Options fo;
  fo.frameSize = bz::Size(kWidth, kHeight);
  fo.designSize = bz::Size(DESIGN_WIDTH, DESIGN_HEIGHT);
  fo.contentScaleFactor = 2;
  fixture_ = std::make_unique<bz::HeadlessFixture>(fo);
  fixture_->director().setRenderer(&gl.renderer());
  appGraphicInfoSet(fo.frameSize, fo.designSize);
  bz::Audio::shared().setBackend(nullptr);
  RunnerSetup setup;
  setup.dataDir = dataDir_;
  setup.online = false;  // offline play: no development server in this process
  setup.networkState = 0;
  setup.phoneLanguage = 1;
  setup.skipTutorial = true;
  std::string error;
  ASSERT_TRUE(runnerServicesSetUp(setup, error)) << error;
  ASSERT_TRUE(runnerStart(RunnerStartMode::OfflineGame));
  for (int i = 0; i < 240; ++i) frame(gl);  // into play: board, HUD, digits and labels on screen

  // Frozen, so that the frame after the loss must match the one before it pixel for pixel.
  fixture_->director().pause();
  const bz::Image before = frame(gl);
  ASSERT_TRUE(gl.window().recreateContext());
  nativeInit(kWidth, kHeight);  // the renderer's start entry for the new surface
  const bz::Image after = frame(gl);

  ASSERT_EQ(after.width(), before.width());
  ASSERT_EQ(after.height(), before.height());
  size_t differing = 0;
  for (size_t i = 0; i < before.rgba().size(); ++i) differing += before.rgba()[i] != after.rgba()[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  // And it is a picture, not a cleared screen: the game's many colours are there.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < after.rgba().size(); i += 4 * 97) {
    colours.insert(static_cast<uint32_t>(after.rgba()[i]) << 16 | after.rgba()[i + 1] << 8 | after.rgba()[i + 2]);
  }
  EXPECT_GT(colours.size(), 50u);
  fixture_->director().resume();
}

}  // namespace
