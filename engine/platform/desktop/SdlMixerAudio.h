// The desktop sound backend: SDL_mixer plays the music (ogg, looping) and the effects.
//
// Files are the names the game uses, found through FileUtils. Music and effects are decoded once and
// kept until unloaded or the backend goes; a missing or undecodable file is logged once and stays
// silent. Effects play on the first free mixer channel; an effect id maps to the channel it was
// started on only until that channel is reused, so stopping an old id never cuts a newer sound.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace bz {

class SdlMixerAudio : public AudioBackend {
 public:
  // Opens the default audio device (SDL_AUDIODRIVER chooses the driver). nullptr, with a log line,
  // when there is no device or another SdlMixerAudio is open: the game then runs silent.
  static std::shared_ptr<SdlMixerAudio> open();
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;
  void preloadMusic(const std::string& file) override;
  void playEffect(unsigned id, const std::string& file, bool loop) override;
  void stopEffect(unsigned id) override;
  void pauseEffects() override;
  void resumeEffects() override;
  void stopEffects() override;
  void setEffectsVolume(float volume) override;
  void preloadEffect(const std::string& file) override;
  void unloadEffect(const std::string& file) override;

  // What the mixer is doing, for diagnostics and tests.
  bool isMusicPlaying() const;  // started and not paused or finished
  bool isMusicPaused() const;
  // The full path of the music last started ("" after stopMusic or a missing file).
  const std::string& musicPath() const { return musicPath_; }
  // The channel effect `id` is sounding on, or -1 when it is not sounding (finished, stopped, or
  // its channel reused).
  int channelOf(unsigned id) const;
  bool isEffectLoaded(const std::string& file) const;
  // Mixer volume 0..128 of music and of effect channels.
  int musicVolume() const;
  int effectsVolume() const { return effectsVolume_; }

 private:
  SdlMixerAudio() = default;
  std::string resolve(const std::string& file, const char* what);
  _Mix_Music* loadMusic(const std::string& path);
  Mix_Chunk* loadChunk(const std::string& path);

  std::map<std::string, _Mix_Music*> music_;  // by full path; nullptr for a file that would not decode
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<unsigned> channelEffect_;  // the effect id last started on each channel
  std::set<std::string> reported_;       // names already logged as missing or broken
  std::string musicPath_;
  int effectsVolume_ = 128;
};

}  // namespace bz
