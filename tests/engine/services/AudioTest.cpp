/*
 * Drives the shared Audio object and compares the text log of a recording backend with the calls
 * each operation should cause. Audio keeps the state (current track, paused or playing, volumes),
 * and the backend hears only about real changes. The fixture installs a fresh recorder for each
 * test, and take() splits the log into steps, so each expectation covers only what happened since
 * the previous one.
 */
#include "engine/services/Audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bz {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  // Audio is shared by the whole process, so it is reset before the recorder goes in. Installing a
  // backend sends it the current volumes; clearing the log afterwards keeps those calls out of the
  // first expectation.
  void SetUp() override {
    Audio::shared().reset();
    rec_ = std::make_shared<RecordingAudioBackend>();
    audio().setBackend(rec_);
    rec_->clearCalls();
  }
  void TearDown() override { Audio::shared().reset(); }
  Audio& audio() { return Audio::shared(); }
  // Returns the log and empties it, so calling it twice in a row gives an empty second list.
  std::vector<std::string> take() {
    auto calls = rec_->calls();
    rec_->clearCalls();
    return calls;
  }
  std::shared_ptr<RecordingAudioBackend> rec_;
};

using Calls = std::vector<std::string>;

TEST_F(AudioTest, MusicReplacesPausesAndResumesOnlyWhenItMakesSense) {
  audio().playBackgroundMusic("bgm01.ogg");
  EXPECT_EQ(take(), (Calls{"playMusic bgm01.ogg loop"}));
  audio().playBackgroundMusic("bgm_play.ogg");  // replaces the first one
  EXPECT_EQ(take(), (Calls{"stopMusic", "playMusic bgm_play.ogg loop"}));
  EXPECT_EQ(audio().currentMusic(), "bgm_play.ogg");
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());

  // The second pause and the second resume change nothing, so the log below holds one of each.
  audio().pauseBackgroundMusic();
  audio().pauseBackgroundMusic();
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  audio().resumeBackgroundMusic();
  audio().resumeBackgroundMusic();
  EXPECT_EQ(take(), (Calls{"pauseMusic", "resumeMusic"}));

  audio().pauseBackgroundMusic();
  audio().playBackgroundMusic("bgm_warning.ogg");  // a paused track is replaced too
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  audio().stopBackgroundMusic();
  audio().stopBackgroundMusic();
  audio().resumeBackgroundMusic();  // nothing to resume after a stop
  EXPECT_EQ(take(), (Calls{"pauseMusic", "stopMusic", "playMusic bgm_warning.ogg loop", "stopMusic"}));
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(AudioTest, EffectsVolumesAndTheWholeSet) {
  audio().preloadEffect("button.ogg");
  unsigned a = audio().playEffect("button.ogg");
  unsigned b = audio().playEffect("go.ogg", true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  // Zero is the id for "nothing was played", which an empty name returns without reaching the
  // backend; real ids are therefore never zero here.
  EXPECT_EQ(audio().playEffect(""), 0u);
  audio().stopEffect(a);
  EXPECT_EQ(take(), (Calls{"preloadEffect button.ogg", "playEffect " + std::to_string(a) + " button.ogg once",
                           "playEffect " + std::to_string(b) + " go.ogg loop", "stopEffect " + std::to_string(a)}));

  // Volumes are held to the range 0 to 1: 1.5 becomes 1, -2 becomes 0, and NaN is stored as 0
  // instead of slipping through the comparisons.
  const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {1.5f, 1.f}, {-2.f, 0.f}, {NAN, 0.f}};
  for (auto [given, kept] : volumes) {
    audio().setBackgroundMusicVolume(given);
    audio().setEffectsVolume(given);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), kept);
    EXPECT_EQ(audio().getEffectsVolume(), kept);
  }
  // Drops the volume calls logged by the loop so that the next expectation starts empty.
  take();

  audio().playBackgroundMusic("bgm02.ogg");
  audio().pauseAll();
  audio().resumeAll();
  audio().stopAll();
  EXPECT_EQ(take(), (Calls{"playMusic bgm02.ogg loop", "pauseMusic", "pauseEffects", "resumeMusic", "resumeEffects",
                           "stopMusic", "stopEffects"}));
}

TEST_F(AudioTest, ANewBackendStartsFromTheCurrentVolumesAndNoBackendIsSilent) {
  audio().setEffectsVolume(0.25f);
  audio().playBackgroundMusic("bgm01.ogg");
  auto next = std::make_shared<RecordingAudioBackend>();
  audio().setBackend(next);
  // The outgoing backend is told to stop its music and effects, otherwise its sounds would go on
  // with nobody controlling them.
  EXPECT_EQ(take(), (Calls{"setEffectsVolume 0.25", "playMusic bgm01.ogg loop", "stopMusic", "stopEffects"}));
  // Both volumes are handed over, including the music volume that was never changed from its
  // default of 1.
  EXPECT_EQ(next->calls(), (Calls{"setMusicVolume 1.00", "setEffectsVolume 0.25"}));
  // The track is not restarted on the new backend, so the playing state is cleared as well.
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());

  audio().setBackend(nullptr);
  audio().playBackgroundMusic("bgm01.ogg");  // state is still kept without a backend
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_NE(audio().playEffect("go.ogg"), 0u);
}

}  // namespace
}  // namespace bz
