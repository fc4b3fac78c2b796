// The loading overlay (its animations, where it lands, showing it once, the time-out) and the
// sound service (the file table, the "bgm" and "effect" settings, preloading, stopping).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Sound.h"
#include "src/ui/loading/Loading.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

using LoadingTest = UiServicesTest;
using SoundTest = UiServicesTest;

// Children of `layer` that are loading overlays (layers holding the two looping sprites).
std::vector<bz::Node*> overlaysOn(const bz::Node* layer) {
  // The match is by pointer against the overlay recorded in appInfo, so the result tells whether
  // that one hangs on `layer`. Tests that must rule out other leftovers count the layer's children
  // instead.
  std::vector<bz::Node*> found;
  for (bz::Node* child : layer->getChildren()) {
    if (child == appInfo.loading_layer) found.push_back(child);
  }
  return found;
}

TEST_F(LoadingTest, SixAnimationsOfThirteenFramesCutFromOneSheet) {
  // Called twice on purpose: the same pointer afterwards shows that the second call kept the
  // animations and did not build new ones.
  setLoadingAni();
  bz::Animation* first = loadingAni[0];
  setLoadingAni();
  EXPECT_EQ(loadingAni[0], first) << "built once";

  for (int a = 0; a < LOADING_ANI_CNT; ++a) {
    ASSERT_NE(loadingAni[a], nullptr);
    EXPECT_EQ(loadingAni[a]->getFrames().size(), 13u) << a;
    EXPECT_FLOAT_EQ(loadingAni[a]->getDelayPerUnit(), 0.1f);
  }
  // Frames run left to right in cells of the frame's size. Animation 0 has seven in a row, so
  // frame 6 is at x = 6 * 71 = 426 and frame 7 starts the next row at y = 264 + 71 = 335, one more
  // than the frame height. Animation 4 breaks after eight: frame 7 is at x = 350, frame 8 at x = 0
  // and y = 125 + 47 = 172. Animations 1 and 5 keep all thirteen in one row, as 12 * 38 = 456 and
  // 12 * 39 = 468 show.
  const struct {
    int a, f;
    bz::Rect rect;
  } cases[] = {
      {0, 0, {0, 264, 71, 70}},  {0, 6, {426, 264, 71, 70}},  {0, 7, {0, 335, 71, 70}},  {0, 12, {355, 335, 71, 70}},
      {1, 12, {456, 0, 38, 39}}, {2, 3, {111, 40, 37, 42}},   {3, 5, {175, 84, 35, 41}}, {4, 7, {350, 125, 50, 46}},
      {4, 8, {0, 172, 50, 46}},  {5, 12, {468, 219, 39, 44}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loadingAni[c.a]->getFrames()[c.f]->getRect(), c.rect) << c.a << "/" << c.f;
  }
}

TEST_F(LoadingTest, OverlayLayerLoopsTwoAnimationsAtTheCentre) {
  // No parent takes this layer, so the RefPtr holds it for the length of the test.
  bz::RefPtr<bz::Layer> overlay(getLoadingLayer());
  ASSERT_EQ(overlay->getChildrenCount(), 2u);
  auto* base = dynamic_cast<bz::Sprite*>(overlay->getChildren()[0]);
  auto* top = dynamic_cast<bz::Sprite*>(overlay->getChildren()[1]);
  // Stops here if a child is not a sprite, since both pointers are used below.
  ASSERT_TRUE(base && top);
  EXPECT_EQ(base->getPosition(), bz::Vec2(160, 240));
  EXPECT_EQ(top->getPosition(), bz::Vec2(160, 250));
  EXPECT_EQ(base->getTextureRect(), bz::Rect(0, 264, 71, 70));
  // The second sprite starts on frame 0 of one of animations 1..5.
  bool fromOneOfThem = false;
  // Which of the five is used is not fixed, so a match with any first frame is accepted. Animation
  // 0 is left out because it belongs to the lower sprite.
  for (int a = 1; a < LOADING_ANI_CNT; ++a)
    fromOneOfThem |= top->getTextureRect() == loadingAni[a]->getFrames()[0]->getRect();
  EXPECT_TRUE(fromOneOfThem);
}

TEST_F(LoadingTest, ShownOnceLocksTheButtonsAndOneRemoveTakesItAway) {
  FakeSceneLayer* hub = runScene(SCENE_KIND_HUB);
  // A leftover time that is not zero, so the check for 0 below shows that loadingAdd resets the
  // timer.
  appInfo.loading_timer = 12;
  std::vector<std::string> logLines;
  bz::setLogSink([&logLines](const std::string& line) { logLines.push_back(line); });
  loadingAdd();
  // The sink refers to a local vector and the fixture's TearDown does not clear it, so it is
  // removed as soon as the call is over.
  bz::setLogSink(nullptr);
  bz::Node* overlay = appInfo.loading_layer;
  ASSERT_NE(overlay, nullptr);
  // The log line names no heap address.
  char address[32];
  // The cast keeps the low 32 bits, at most eight hex digits. A full 64-bit address in lower-case
  // hex ends in the same digits, so the search finds both forms.
  std::snprintf(address, sizeof address, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(overlay)));
  // With no line at all the loop below would pass without having checked anything.
  ASSERT_FALSE(logLines.empty());
  for (const std::string& line : logLines) EXPECT_EQ(line.find(address), std::string::npos) << line;
  // The second add must leave the first overlay in place: same pointer and still a single one on
  // the layer.
  loadingAdd();
  EXPECT_EQ(appInfo.loading_layer, overlay);
  EXPECT_EQ(overlaysOn(hub).size(), 1u);
  EXPECT_EQ(overlay->getParent(), hub);
  EXPECT_EQ(overlay->getZOrder(), LOADING_OVERLAY_Z);
  EXPECT_FLOAT_EQ(appInfo.loading_timer, 0);
  EXPECT_TRUE(isButtonLock());
  tapSceneButton();
  // The tap lands on the scene's button, but the lock set by the overlay keeps it from counting.
  EXPECT_EQ(hub->presses, 0);

  // The animation runs frame by frame.
  auto* base = dynamic_cast<bz::Sprite*>(overlay->getChildren()[0]);
  // At 0.1 s a frame, 0.25 s is two and a half frames, so frame 2 is showing with half a frame to
  // spare on either side.
  fixture.stepSeconds(0.25f);
  EXPECT_EQ(base->getTextureRect(), loadingAni[0]->getFrames()[2]->getRect());

  loadingRemove();
  EXPECT_FALSE(appInfo.loading_shown);
  EXPECT_EQ(appInfo.loading_layer, nullptr);
  // Only the child the fake layer had before is left, so no overlay stays behind.
  EXPECT_EQ(hub->getChildrenCount(), 1u);
  EXPECT_FALSE(isButtonLock());
  loadingRemove();  // a second remove has nothing to do
  tapSceneButton();
  EXPECT_EQ(hub->presses, 1);
}

TEST_F(LoadingTest, BeforeTheFirstSceneRunsItLandsOnThatScenesLayer) {
  // Making the scene is enough to set appInfo.scene_layer, which is where the overlay goes while
  // no scene is running.
  bz::Scene* first = makeFakeScene(SCENE_KIND_TITLE);  // initialised, not yet running
  loadingAdd();
  ASSERT_TRUE(appInfo.loading_shown);
  EXPECT_EQ(appInfo.loading_layer->getParent(), appInfo.scene_layer);

  fixture.run(first);
  fixture.step();
  // The overlay has to survive the start of the scene: its parent is now the layer that is found
  // through the running scene.
  EXPECT_EQ(appInfo.loading_layer->getParent(), runningSceneLayer());
}

TEST_F(LoadingTest, NothingBeforeAnySceneAndOverlayOnLayerOnce) {
  loadingAdd();  // no scene kind yet
  EXPECT_FALSE(appInfo.loading_shown);

  runScene(SCENE_KIND_HUB);
  // This scene is never run, so the RefPtr keeps it and its layer alive. Making it already changes
  // the current kind, while the director still runs the hub; that is why runningSceneLayer finds
  // nothing.
  bz::RefPtr<bz::Scene> next(makeFakeScene(SCENE_KIND_SHOP_RESULT));  // made, waiting to replace the hub
  EXPECT_EQ(runningSceneLayer(), nullptr);
  loadingAdd();  // the running scene has no layer of the new kind: the new scene's layer
  EXPECT_EQ(appInfo.loading_layer->getParent(), appInfo.scene_layer);
  loadingRemove();

  FakeSceneLayer* title = runScene(SCENE_KIND_TITLE);
  bz::RefPtr<bz::Scene> later(makeFakeScene(SCENE_KIND_TITLE));
  // There are two title scenes now, one running and one waiting. If their layers were the same,
  // the check of the parent below could not tell them apart.
  ASSERT_NE(appInfo.scene_layer, title);
  // Asks for the waiting scene's layer although the running scene has one of the right kind. The
  // request holds for one add, which sets it back to 0.
  appInfo.overlay_on_layer = 1;
  appInfo.scene_type = SCENE_KIND_TITLE;
  loadingAdd();
  EXPECT_EQ(appInfo.loading_layer->getParent(), appInfo.scene_layer);
  EXPECT_EQ(appInfo.overlay_on_layer, 0);
}

TEST_F(LoadingTest, OverlayThatWentWithItsSceneDoesNotBlockTheNext) {
  runScene(SCENE_KIND_HUB);
  loadingAdd();
  // No loadingRemove comes before this, so the next loadingAdd has to notice by itself that the
  // earlier overlay is gone.
  FakeSceneLayer* title = runScene(SCENE_KIND_TITLE);  // the hub and its overlay are gone
  loadingAdd();
  ASSERT_NE(appInfo.loading_layer, nullptr);
  EXPECT_EQ(appInfo.loading_layer->getParent(), title);
  loadingRemove();
  EXPECT_EQ(title->getChildrenCount(), 1u);
}

TEST_F(LoadingTest, TimesOutAfterSixtySecondsShown) {
  // While nothing is shown the 100 seconds must not be added to the timer, or the next overlay
  // could time out early.
  EXPECT_FALSE(loadingTimedOut(100));  // not shown: nothing counts
  EXPECT_FLOAT_EQ(appInfo.loading_timer, 0);
  runScene(SCENE_KIND_HUB);
  loadingAdd();
  // Whole seconds add up exactly in a float, so 59 steps and one more reach exactly 60, which is
  // still allowed; the half second after that goes over the limit.
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(loadingTimedOut(1));
  EXPECT_FALSE(loadingTimedOut(1)) << "60 s is not yet more than 60";
  EXPECT_TRUE(loadingTimedOut(0.5f));
}

TEST_F(SoundTest, MusicHonoursTheBgmSetting) {
  struct Case {
    int bgm;
    int id;
    const char* file;  // nullptr: silent
  };
  // With "bgm" at 0 or 1 the id alone picks the file; 2 silences all music, whichever id is asked
  // for. Id 0 has no music even when it is on.
  const Case cases[] = {
      {0, 1, "bgm02.ogg"}, {1, 2, "bgm01.ogg"}, {0, 4, "bgm_play.ogg"}, {1, 3, "bgm_warning.ogg"},
      {2, 1, nullptr},     {2, 3, nullptr},     {2, 4, nullptr},        {0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bgm " << c.bgm << " id " << c.id);
    persistedSetInt("bgm", c.bgm);
    appInfo.music_started = 0;
    // Each case has to start with no music and the flag at 0, so that both results come from its
    // own playSound. The stop comes before clearCalls, which drops the call it makes.
    bz::Audio::shared().stopBackgroundMusic();
    audio->clearCalls();
    playSound(c.id);
    if (c.file) {
      EXPECT_EQ(audio->calls(),
                (std::vector<std::string>{"setMusicVolume 1.00", std::string("playMusic ") + c.file + " loop"}));
      EXPECT_EQ(appInfo.music_started, 1);
    } else {
      EXPECT_TRUE(audio->calls().empty());
      EXPECT_EQ(appInfo.music_started, 0);
    }
  }
}

// The hub's and the result view's music: "bgm" + 1, and a damaged "bgm" reads as the first track
// instead of overflowing the sum.
TEST_F(SoundTest, MenuMusicIsTheBgmSettingPlusOneWithinItsRange) {
  // Only 0 to 2 are in range, giving ids 1 to 3; 3 and -1 are the first values outside and fall
  // back to 1. For 2 the id is still 3, though playSound stays silent at that setting.
  const struct { int bgm, id; } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-1, 1}, {INT_MAX, 1}, {INT_MIN, 1}};
  for (const auto& c : cases) {
    persistedSetInt("bgm", c.bgm);
    EXPECT_EQ(menuMusicSoundId(), c.id) << "bgm " << c.bgm;
  }
  persistedSetInt("bgm", INT_MAX);
  audio->clearCalls();
  // The damaged setting is not 2, so it does not count as music off, and the first track is heard.
  playSound(menuMusicSoundId());
  EXPECT_EQ(audioCalls("playMusic bgm02.ogg loop"), 1);
}

TEST_F(SoundTest, EffectsHonourTheEffectSettingButMusicStillPlays) {
  playSound(SOUND_BUTTON);
  EXPECT_EQ(audio->calls(), (std::vector<std::string>{"setEffectsVolume 1.00", "playEffect 1 button.ogg once"}));

  // Here 0 means effects on and 1 means off, and the switch leaves the music alone.
  persistedSetInt("effect", 1);
  audio->clearCalls();
  playSound(SOUND_BUTTON);
  playSound(SOUND_NEW_HIGHSCORE);
  EXPECT_TRUE(audio->calls().empty());
  playSound(SOUND_BGM_PLAY);
  EXPECT_EQ(audioCalls("playMusic bgm_play.ogg"), 1);

  // No file for 5, and nothing outside the table.
  persistedSetInt("effect", 0);
  // Effects are on again at this point, so the silence below comes from the ids and not from the
  // setting.
  audio->clearCalls();
  playSound(SOUND_EFFECT_NONE);
  playSound(-1);
  playSound(SOUND_CNT);
  EXPECT_TRUE(audio->calls().empty());
}

TEST_F(SoundTest, PreloadsEveryEffectFileInIdOrder) {
  soundPreLoad();
  std::vector<std::string> expected;
  // Ids 6 to 35 are the effects, thirty files. The music ids 1 to 4 and id 5, which has no file,
  // are not preloaded.
  for (int id = 6; id <= 35; ++id) expected.push_back(std::string("preloadEffect ") + soundFileNameList[id]);
  EXPECT_EQ(audio->calls(), expected);
  EXPECT_EQ(expected.front(), "preloadEffect exp_mini.ogg");
  EXPECT_EQ(expected.back(), "preloadEffect new_highscore.ogg");
  EXPECT_EQ(audioCalls("_none"), 0);
  // The block sounds sit in a row, with block n at id 12 + n: block_01 at 13 and block_11 at 23. A
  // shift in the table would play the wrong one.
  EXPECT_STREQ(soundFileNameList[13], "block_01.ogg");
  EXPECT_STREQ(soundFileNameList[23], "block_11.ogg");
  EXPECT_STREQ(soundFileNameList[SOUND_BUTTON], "button.ogg");
}

TEST_F(SoundTest, StopsClearMusicStartedOnlyWhenTheyStopMusic) {
  playSound(SOUND_BGM_HUB_1);
  audio->clearCalls();
  playSoundStopEffect();
  EXPECT_EQ(audio->calls(), std::vector<std::string>{"stopEffects"});
  // The music is still playing, so the flag must stay set when only the effects are stopped.
  EXPECT_EQ(appInfo.music_started, 1);

  audio->clearCalls();
  playSoundStopBgm();
  EXPECT_EQ(audio->calls(), std::vector<std::string>{"stopMusic"});
  EXPECT_EQ(appInfo.music_started, 0);

  // Started again because the stop above cleared the flag; otherwise the check after
  // playSoundStopAll would pass without it doing anything.
  playSound(SOUND_BGM_HUB_1);
  audio->clearCalls();
  playSoundStopAll();
  EXPECT_EQ(audio->calls(), (std::vector<std::string>{"stopEffects", "stopMusic"}));
  EXPECT_EQ(appInfo.music_started, 0);
  EXPECT_FALSE(bz::Audio::shared().isBackgroundMusicPlaying());
}

}  // namespace
