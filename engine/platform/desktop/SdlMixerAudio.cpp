/*
 * Plays music and effects through SDL_mixer, decoding each file on first use and keeping the
 * result by full path. A play call resolves the name, fetches or decodes the sound, then starts
 * it; a failure at one of these steps ends the call quietly after logging. Effects also record
 * their id against the mixer channel they got, and later calls search that table to find the sound
 * again. The mixer is global to the process, so g_open admits one backend at a time, and the
 * destructor releases it for the next.
 */
#include "engine/platform/desktop/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

constexpr int kInitialChannels = 16;
// A burst of effects beyond this is dropped rather than growing the mixer without end.
constexpr int kMaxChannels = 64;

bool g_open = false;  // SDL_mixer is one global device

// Maps 0..1 to the mixer's integer range: 0.5 gives 64, and values above 1 are held at 128.
int mixerVolume(float volume) {
  if (!(volume >= 0)) return 0;  // NaN too
  return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<SdlMixerAudio> SdlMixerAudio::open() {
  if (g_open) {
    log("SdlMixerAudio: the mixer is already open");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("SdlMixerAudio: no audio (%s); running silent", SDL_GetError());
    return nullptr;
  }
  // A missing decoder is not fatal: the device still opens, and other formats can play.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    log("SdlMixerAudio: no ogg decoder (%s); ogg sounds will be silent", Mix_GetError());
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("SdlMixerAudio: cannot open the audio device (%s); running silent", Mix_GetError());
    // Undoes the two earlier steps by hand, since no object exists yet whose destructor would do
    // it.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
  // One entry per channel the mixer really allocated; 0 marks a channel that has had no effect
  // yet.
  audio->channelEffect_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  g_open = true;
  return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
  // Playback stops before the sounds are freed, and they are freed while the mixer is still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  for (auto& [path, music] : music_) {
    if (music) Mix_FreeMusic(music);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

std::string SdlMixerAudio::resolve(const std::string& file, const char* what) {
  std::string path = FileUtils::shared().fullPathForFilename(file);
  // The insert succeeds once per name, so a sound requested repeatedly logs a single line. Names
  // that are found are not added.
  if (path.empty() && reported_.insert(file).second) log("SdlMixerAudio: %s file %s not found", what, file.c_str());
  return path;
}

_Mix_Music* SdlMixerAudio::loadMusic(const std::string& path) {
  auto it = music_.find(path);
  if (it != music_.end()) return it->second;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (!music) log("SdlMixerAudio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
  // A null result is stored too, so a broken file is neither decoded nor logged again on the next
  // request.
  music_[path] = music;
  return music;
}

Mix_Chunk* SdlMixerAudio::loadChunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) log("SdlMixerAudio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
  chunks_[path] = chunk;
  return chunk;
}

void SdlMixerAudio::playMusic(const std::string& file, bool loop) {
  // The old music stops before the new file is looked up. If that file is missing or broken, the
  // result is silence and an empty musicPath_, not the previous tune.
  Mix_HaltMusic();
  musicPath_.clear();
  std::string path = resolve(file, "music");
  if (path.empty()) return;
  Mix_Music* music = loadMusic(path);
  if (!music) return;
  if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
    log("SdlMixerAudio: cannot play %s: %s", path.c_str(), Mix_GetError());
    return;
  }
  musicPath_ = path;
}

void SdlMixerAudio::stopMusic() {
  Mix_HaltMusic();
  musicPath_.clear();
}

void SdlMixerAudio::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerAudio::resumeMusic() { Mix_ResumeMusic(); }
void SdlMixerAudio::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

void SdlMixerAudio::preloadMusic(const std::string& file) {
  std::string path = resolve(file, "music");
  if (!path.empty()) loadMusic(path);
}

void SdlMixerAudio::playEffect(unsigned id, const std::string& file, bool loop) {
  std::string path = resolve(file, "effect");
  if (path.empty()) return;
  Mix_Chunk* chunk = loadChunk(path);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // No free channel: double the count and try once more, 16 to 32 to 64. At 64 the effect is
  // dropped.
  if (channel < 0 && static_cast<int>(channelEffect_.size()) < kMaxChannels) {
    int more = std::min(kMaxChannels, static_cast<int>(channelEffect_.size()) * 2);
    channelEffect_.resize(static_cast<size_t>(Mix_AllocateChannels(more)), 0);
    // Added channels start at the mixer's full volume, so the current setting is applied again.
    Mix_Volume(-1, effectsVolume_);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) return;  // every channel busy
  Mix_Volume(channel, effectsVolume_);
  // Overwrites the id of the sound that used this channel before, which is what makes an old id
  // stop matching.
  channelEffect_[static_cast<size_t>(channel)] = id;
}

int SdlMixerAudio::channelOf(unsigned id) const {
  if (id == 0) return -1;
  for (size_t ch = 0; ch < channelEffect_.size(); ++ch) {
    // Ids stay in the table after their sound ends, so a match counts just while the channel is
    // active. A paused channel still counts as playing.
    if (channelEffect_[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
  }
  return -1;
}

void SdlMixerAudio::stopEffect(unsigned id) {
  int channel = channelOf(id);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudio::pauseEffects() { Mix_Pause(-1); }
void SdlMixerAudio::resumeEffects() { Mix_Resume(-1); }
void SdlMixerAudio::stopEffects() { Mix_HaltChannel(-1); }

void SdlMixerAudio::setEffectsVolume(float volume) {
  effectsVolume_ = mixerVolume(volume);
  Mix_Volume(-1, effectsVolume_);
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
  std::string path = resolve(file, "effect");
  if (!path.empty()) loadChunk(path);
}

void SdlMixerAudio::unloadEffect(const std::string& file) {
  // Looked up directly instead of through resolve(), so unloading an unknown file logs nothing.
  std::string path = FileUtils::shared().fullPathForFilename(file);
  auto it = chunks_.find(path);
  if (path.empty() || it == chunks_.end()) return;
  if (Mix_Chunk* chunk = it->second) {
    // A chunk must not be freed under a channel still mixing it.
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch) {
      if (Mix_GetChunk(static_cast<int>(ch)) == chunk) Mix_HaltChannel(static_cast<int>(ch));
    }
    Mix_FreeChunk(chunk);
  }
  // Dropping the entry, even a null one, lets the next load try the file again.
  chunks_.erase(it);
}

// Mix_PlayingMusic stays true during a pause, hence the second test.
bool SdlMixerAudio::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
bool SdlMixerAudio::isMusicPaused() const { return Mix_PlayingMusic() && Mix_PausedMusic(); }
// A volume of -1 queries the setting without changing it.
int SdlMixerAudio::musicVolume() const { return Mix_VolumeMusic(-1); }

bool SdlMixerAudio::isEffectLoaded(const std::string& file) const {
  auto it = chunks_.find(FileUtils::shared().fullPathForFilename(file));
  return it != chunks_.end() && it->second;
}

}  // namespace bz
