// Music and sound effects: one interface for the game, one backend per platform.
//
// The front (Audio) keeps the state the game asks about — what music is current, whether it is
// paused, the two volumes, the effect ids — so every backend behaves alike. Backends only make
// noise: the SDL_mixer one comes with the desktop runner; RecordingAudioBackend writes down each
// call for tests; with no backend installed nothing is heard.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bz {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // `file` is the name the game used; backends resolve it through FileUtils.
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual void preloadMusic(const std::string& file) = 0;
  virtual void playEffect(unsigned id, const std::string& file, bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseEffects() = 0;
  virtual void resumeEffects() = 0;
  virtual void stopEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual void preloadEffect(const std::string& file) = 0;
  virtual void unloadEffect(const std::string& file) = 0;
};

// Writes every call down as one line, e.g. "playMusic bgm_play.ogg loop", "setMusicVolume 1.00",
// "playEffect 3 button.ogg once", "stopEffects".
class RecordingAudioBackend : public AudioBackend {
 public:
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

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

 private:
  std::vector<std::string> calls_;
};

class Audio {
 public:
  static Audio& shared();

  // nullptr: silence. The new backend starts from the current volumes.
  void setBackend(std::shared_ptr<AudioBackend> backend);
  AudioBackend* backend() const { return backend_.get(); }

  // Replaces whatever music was current (playing or paused).
  void playBackgroundMusic(const std::string& file, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();   // only while playing
  void resumeBackgroundMusic();  // only while paused
  // True while music is current and not paused.
  bool isBackgroundMusicPlaying() const { return musicState_ == MusicState::Playing; }
  const std::string& currentMusic() const { return music_; }
  void preloadBackgroundMusic(const std::string& file);
  // Volumes are clamped to 0..1.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  // Returns the effect's id (never 0), or 0 for an empty file name.
  unsigned playEffect(const std::string& file, bool loop = false);
  void stopEffect(unsigned id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }

  // Background and foreground: music and effects together.
  void pauseAll();
  void resumeAll();
  void stopAll();

  // Tests: back to no backend, no music, full volumes.
  void reset();

 private:
  enum class MusicState { Stopped, Playing, Paused };
  std::shared_ptr<AudioBackend> backend_;
  std::string music_;
  MusicState musicState_ = MusicState::Stopped;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  unsigned nextEffectId_ = 1;
};

}  // namespace bz
