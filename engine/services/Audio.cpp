/*
 * Audio updates its own state first and then forwards to the backend if one is installed, so music
 * state, volumes and effect ids advance the same way in silence. Music moves between Stopped,
 * Playing and Paused, and pause, resume or stop calls that do not fit the current state never
 * reach the backend. Effects are not tracked beyond the next id, so their calls are passed
 * straight on. The recording backend turns each forwarded call into a line of text.
 */
#include "engine/services/Audio.h"

#include <algorithm>
#include <cstdio>

namespace bz {
namespace {
float clampVolume(float v) { return v != v ? 0.f : std::clamp(v, 0.f, 1.f); }  // NaN is silence

std::string volumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

void RecordingAudioBackend::playMusic(const std::string& file, bool loop) {
  calls_.push_back("playMusic " + file + (loop ? " loop" : " once"));
}
void RecordingAudioBackend::stopMusic() { calls_.push_back("stopMusic"); }
void RecordingAudioBackend::pauseMusic() { calls_.push_back("pauseMusic"); }
void RecordingAudioBackend::resumeMusic() { calls_.push_back("resumeMusic"); }
void RecordingAudioBackend::setMusicVolume(float volume) { calls_.push_back("setMusicVolume " + volumeText(volume)); }
void RecordingAudioBackend::preloadMusic(const std::string& file) { calls_.push_back("preloadMusic " + file); }
void RecordingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
  calls_.push_back("playEffect " + std::to_string(id) + " " + file + (loop ? " loop" : " once"));
}
void RecordingAudioBackend::stopEffect(unsigned id) { calls_.push_back("stopEffect " + std::to_string(id)); }
void RecordingAudioBackend::pauseEffects() { calls_.push_back("pauseEffects"); }
void RecordingAudioBackend::resumeEffects() { calls_.push_back("resumeEffects"); }
void RecordingAudioBackend::stopEffects() { calls_.push_back("stopEffects"); }
void RecordingAudioBackend::setEffectsVolume(float volume) {
  calls_.push_back("setEffectsVolume " + volumeText(volume));
}
void RecordingAudioBackend::preloadEffect(const std::string& file) { calls_.push_back("preloadEffect " + file); }
void RecordingAudioBackend::unloadEffect(const std::string& file) { calls_.push_back("unloadEffect " + file); }

Audio& Audio::shared() {
  static Audio audio;
  return audio;
}

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) {
  // The old backend is silenced explicitly because another shared_ptr may keep it alive and
  // playing. Music does not carry over to the new one, which gets only the volumes, before any
  // play call.
  if (backend_) {
    backend_->stopMusic();
    backend_->stopEffects();
  }
  backend_ = std::move(backend);
  musicState_ = MusicState::Stopped;
  music_.clear();
  if (backend_) {
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
  }
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  if (file.empty()) return;
  // Paused music is stopped too. Playing a and then b sends playMusic a, stopMusic, playMusic b;
  // asking for the current file again restarts it.
  if (musicState_ != MusicState::Stopped && backend_) backend_->stopMusic();
  music_ = file;
  musicState_ = MusicState::Playing;
  if (backend_) backend_->playMusic(file, loop);
}

void Audio::stopBackgroundMusic() {
  if (musicState_ == MusicState::Stopped) return;
  musicState_ = MusicState::Stopped;
  music_.clear();
  if (backend_) backend_->stopMusic();
}

void Audio::pauseBackgroundMusic() {
  if (musicState_ != MusicState::Playing) return;
  musicState_ = MusicState::Paused;
  if (backend_) backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
  if (musicState_ != MusicState::Paused) return;
  musicState_ = MusicState::Playing;
  if (backend_) backend_->resumeMusic();
}

void Audio::preloadBackgroundMusic(const std::string& file) {
  if (!file.empty() && backend_) backend_->preloadMusic(file);
}

void Audio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  if (backend_) backend_->setMusicVolume(musicVolume_);
}

unsigned Audio::playEffect(const std::string& file, bool loop) {
  if (file.empty()) return 0;
  // An id is used up even with no backend, so callers get the same numbers with or without sound.
  unsigned id = nextEffectId_++;
  // Unsigned overflow wraps to 0, which is reserved for "no effect", so counting goes on from 1.
  if (nextEffectId_ == 0) nextEffectId_ = 1;
  if (backend_) backend_->playEffect(id, file, loop);
  return id;
}

void Audio::stopEffect(unsigned id) {
  if (id != 0 && backend_) backend_->stopEffect(id);
}

void Audio::pauseAllEffects() {
  if (backend_) backend_->pauseEffects();
}

void Audio::resumeAllEffects() {
  if (backend_) backend_->resumeEffects();
}

void Audio::stopAllEffects() {
  if (backend_) backend_->stopEffects();
}

void Audio::preloadEffect(const std::string& file) {
  if (!file.empty() && backend_) backend_->preloadEffect(file);
}

void Audio::unloadEffect(const std::string& file) {
  if (!file.empty() && backend_) backend_->unloadEffect(file);
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void Audio::pauseAll() {
  // Music is filtered by its state but effects are not: two pauseAll calls in a row while music
  // plays send one pauseMusic and two pauseEffects.
  pauseBackgroundMusic();
  pauseAllEffects();
}

void Audio::resumeAll() {
  resumeBackgroundMusic();
  resumeAllEffects();
}

void Audio::stopAll() {
  stopBackgroundMusic();
  stopAllEffects();
}

void Audio::reset() {
  // Unlike setBackend(nullptr), this lets go of the backend without sending it any stop calls, so
  // a recording held by a test gains no extra lines.
  backend_.reset();
  music_.clear();
  musicState_ = MusicState::Stopped;
  musicVolume_ = effectsVolume_ = 1;
  nextEffectId_ = 1;
}

}  // namespace bz
