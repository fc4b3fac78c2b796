// The SDL_mixer backend on SDL's dummy audio device: real decoding (ogg and wav) and mixing, no
// speakers needed.
#include <unistd.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/desktop/SdlMixerAudio.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

constexpr int kRate = 22050;

// A quiet sine: 0.05 radians a sample at 22050 samples a second is about 175 Hz, and the peak of
// 0.3 stays far from clipping.
std::vector<float> tone(float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  return s;
}

void writeWav(const std::string& path, float seconds) {
  std::vector<float> s = tone(seconds);
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  // Two bytes a sample, so one second of tone gives 22050 * 2 = 44100 bytes.
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's header make 36, plus the samples.
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVE", 4);
  // A format chunk of 16 bytes: uncompressed PCM, one channel, the sample rate, bytes a second,
  // two bytes a frame and 16 bits a sample.
  f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  f.write("data", 4), u32(bytes);
  // The value is first made a signed 16-bit number; the second cast keeps its bits, so negative
  // samples are written correctly.
  for (float v : s) u16(static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
}

// A mono Vorbis stream, as the game's music and effects come.
void writeOgg(const std::string& path, float seconds) {
  std::vector<float> s = tone(seconds);
  std::ofstream f(path, std::ios::binary);
  vorbis_info vi;
  vorbis_info_init(&vi);
  // A fatal assertion leaves only this function, not the test suite's set-up that called it.
  ASSERT_EQ(vorbis_encode_init_vbr(&vi, 1, kRate, 0.1f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // A Vorbis stream has to open with these three packets in this order. They are flushed below
  // before any sound goes in, as the audio must begin on a new page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  auto writePage = [&] {
    f.write(reinterpret_cast<const char*>(page.header), page.header_len);
    f.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  while (ogg_stream_flush(&os, &page)) writePage();
  float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(s.size()));
  std::copy(s.begin(), s.end(), buffer[0]);
  vorbis_analysis_wrote(&vd, static_cast<int>(s.size()));
  // Writing zero samples marks the end of the stream. Without it the encoder would keep waiting
  // for more input and hold back the last blocks.
  vorbis_analysis_wrote(&vd, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    // A block may yield several packets or none, so the inner loop drains the encoder before the
    // next block is taken.
    while (vorbis_bitrate_flushpacket(&vd, &packet)) {
      ogg_stream_packetin(&os, &packet);
      while (ogg_stream_pageout(&os, &page)) writePage();
    }
  }
  while (ogg_stream_flush(&os, &page)) writePage();
  // Cleared in reverse order of set-up, as the block depends on the encoder state and that state
  // on the stream info. The pages point into the stream's own buffers, so they had to be written
  // out before this.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

class SdlMixerAudioTest : public ::testing::Test {
 protected:
  // Encoding is done once for the whole suite, which is why the directory is static. Later tests
  // need the two formats, a longer effect and a file whose name promises sound but whose content
  // has none.
  static void SetUpTestSuite() {
    dir_ = ::testing::TempDir() + "mixer_sounds_" + std::to_string(::getpid()) + "/";
    std::system(("mkdir -p " + dir_).c_str());
    writeOgg(dir_ + "bgm_a.ogg", 1.0f);
    writeWav(dir_ + "bgm_b.wav", 1.0f);
    writeOgg(dir_ + "pop.ogg", 2.0f);
    std::ofstream(dir_ + "broken.ogg") << "not a sound at all";
  }

  void SetUp() override {
    // SDL reads the variable when audio is opened, so it has to be set before open; the 1 replaces
    // any value already there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FileUtils::shared().setResourceRoots({dir_});
    FileUtils::shared().setSearchPaths({});
    audio_ = SdlMixerAudio::open();
    if (!audio_) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  }
  void TearDown() override {
    // The shared front may still hold a share of the mixer from setBackend. It is reset first,
    // because only one mixer can be open and a share left behind would make the next test's open
    // fail.
    Audio::shared().reset();
    audio_.reset();
    FileUtils::shared().setResourceRoots({});
  }

  static std::string dir_;
  std::shared_ptr<SdlMixerAudio> audio_;
};
std::string SdlMixerAudioTest::dir_;

TEST_F(SdlMixerAudioTest, MusicPlaysPausesAndIsReplaced) {
  SdlMixerAudio& a = *audio_;
  a.playMusic("bgm_a.ogg", true);
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_EQ(a.musicPath(), dir_ + "bgm_a.ogg");
  // Started while the first piece is still looping, so the path must change without a stop in
  // between.
  a.playMusic("bgm_b.wav", false);
  EXPECT_TRUE(a.isMusicPlaying());
  EXPECT_EQ(a.musicPath(), dir_ + "bgm_b.wav");
  a.pauseMusic();
  EXPECT_TRUE(a.isMusicPaused());
  EXPECT_FALSE(a.isMusicPlaying());
  a.resumeMusic();
  EXPECT_TRUE(a.isMusicPlaying());
  a.stopMusic();
  EXPECT_FALSE(a.isMusicPlaying());
  EXPECT_FALSE(a.isMusicPaused());
  EXPECT_EQ(a.musicPath(), "");
}

TEST_F(SdlMixerAudioTest, MissingOrBrokenMusicIsSilenceAndStopsTheOld) {
  SdlMixerAudio& a = *audio_;
  for (const char* bad : {"no_such.ogg", "broken.ogg"}) {
    // Good music is started again in each round. The silence checked below then proves that the
    // failed request ended it.
    a.playMusic("bgm_a.ogg", true);
    a.playMusic(bad, true);
    EXPECT_FALSE(a.isMusicPlaying()) << bad;
    EXPECT_EQ(a.musicPath(), "") << bad;
  }
  // Nothing to check for the preload except that it returns. The broken effect must leave its id
  // without a channel.
  a.preloadMusic("no_such.ogg");
  a.playEffect(1, "broken.ogg", false);
  EXPECT_EQ(a.channelOf(1), -1);
}

TEST_F(SdlMixerAudioTest, StoppingAnOldEffectNeverCutsANewerOne) {
  SdlMixerAudio& a = *audio_;
  // Looped, so neither effect can finish by itself and free its channel during the test.
  a.playEffect(1, "pop.ogg", true);
  a.playEffect(2, "pop.ogg", true);
  int first = a.channelOf(1);
  ASSERT_GE(first, 0);
  ASSERT_GE(a.channelOf(2), 0);
  EXPECT_NE(first, a.channelOf(2));
  a.stopEffect(1);
  EXPECT_EQ(a.channelOf(1), -1);
  EXPECT_GE(a.channelOf(2), 0);

  a.playEffect(3, "pop.ogg", true);  // takes the freed channel
  EXPECT_EQ(a.channelOf(3), first);
  // The caller may still hold an old id. Stopping by the remembered channel alone would silence
  // effect 3, so the id has to be matched as well.
  a.stopEffect(1);
  EXPECT_EQ(a.channelOf(3), first) << "id 1's channel now belongs to id 3";
  a.stopEffects();
  EXPECT_EQ(a.channelOf(2), -1);
  EXPECT_EQ(a.channelOf(3), -1);
}

TEST_F(SdlMixerAudioTest, ABurstOfEffectsGrowsTheMixerUpToItsLimit) {
  SdlMixerAudio& a = *audio_;
  // All of them loop, so no channel comes free: ids 1 to 64 take the places and the remaining 16
  // find none.
  for (unsigned id = 1; id <= 80; ++id) a.playEffect(id, "pop.ogg", true);
  EXPECT_GE(a.channelOf(1), 0);
  EXPECT_GE(a.channelOf(64), 0) << "sixty-four at once fit";
  EXPECT_EQ(a.channelOf(80), -1) << "past the limit an effect is dropped";
}

TEST_F(SdlMixerAudioTest, UnloadingAPlayingEffectStopsItFirst) {
  SdlMixerAudio& a = *audio_;
  a.preloadEffect("pop.ogg");
  EXPECT_TRUE(a.isEffectLoaded("pop.ogg"));
  a.playEffect(5, "pop.ogg", true);
  ASSERT_GE(a.channelOf(5), 0);
  // The mixer channel still reads from the loaded sound, so playback has to end before the memory
  // goes.
  a.unloadEffect("pop.ogg");
  EXPECT_EQ(a.channelOf(5), -1);
  EXPECT_FALSE(a.isEffectLoaded("pop.ogg"));
  a.playEffect(6, "pop.ogg", false);
  EXPECT_GE(a.channelOf(6), 0) << "loaded again on demand";
}

TEST_F(SdlMixerAudioTest, VolumesMapToTheMixerScale) {
  SdlMixerAudio& a = *audio_;
  struct Case {
    float volume;
    int mixer;
  };
  // Volume times 128, held to the range 0 to 1 first: 0.5 gives 64, -1 gives 0 and 7 gives 128. A
  // value that is not a number passes no ordinary range check, so it has its own case and must
  // give silence.
  const Case cases[] = {{1, 128}, {0.5f, 64}, {0, 0}, {-1, 0}, {7, 128}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    a.setMusicVolume(c.volume);
    a.setEffectsVolume(c.volume);
    EXPECT_EQ(a.musicVolume(), c.mixer) << c.volume;
    EXPECT_EQ(a.effectsVolume(), c.mixer) << c.volume;
  }
}

// Runs the backend through the interface the game uses, to show that each call on the front
// reaches the mixer. 0.25 * 128 = 32 on the mixer's scale.
TEST_F(SdlMixerAudioTest, TheGamesAudioFrontDrivesIt) {
  Audio& front = Audio::shared();
  front.setBackend(audio_);
  front.setBackgroundMusicVolume(0.25f);
  EXPECT_EQ(audio_->musicVolume(), 32);
  front.playBackgroundMusic("bgm_a.ogg");
  EXPECT_TRUE(audio_->isMusicPlaying());
  // Looped, so the missing channel at the end is due to stopAll and not to the sound running out.
  unsigned id = front.playEffect("pop.ogg", true);
  EXPECT_GE(audio_->channelOf(id), 0);
  front.pauseAll();
  EXPECT_TRUE(audio_->isMusicPaused());
  front.resumeAll();
  EXPECT_TRUE(audio_->isMusicPlaying());
  front.stopAll();
  EXPECT_FALSE(audio_->isMusicPlaying());
  EXPECT_EQ(audio_->channelOf(id), -1);
}

TEST(SdlMixerAudioOpen, OnlyOneMixerAtATime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto first = SdlMixerAudio::open();
  if (!first) GTEST_SKIP() << "SDL's dummy audio driver could not be opened";
  // The refused second open must leave the first mixer in place; only releasing that one makes
  // room.
  EXPECT_EQ(SdlMixerAudio::open(), nullptr);
  first.reset();
  EXPECT_NE(SdlMixerAudio::open(), nullptr) << "free again once the first is gone";
}

}  // namespace
}  // namespace bz
