/*
 * Plays music and effects by id through the shared audio service, after checking the player's
 * settings. Ids below SOUND_FIRST_EFFECT take the music path and the rest take the effect path.
 * appInfo.music_started follows the music: playSound sets it and the two stops that end music
 * clear it.
 */
#include "src/ui/base/Sound.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/Audio.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"

// Indexed by sound id, so the order must match soundType: SOUND_BLOCK_01 is 13 and entry 13 is
// "block_01.ogg".
const char* const soundFileNameList[SOUND_CNT] = {
    "_none",        "bgm02.ogg",       "bgm01.ogg",     "bgm_warning.ogg", "bgm_play.ogg",  "_none",
    "exp_mini.ogg", "exp_medium.ogg",  "exp_max.ogg",   "exp_8.ogg",       "exp_cross.ogg", "exp_samecolor.ogg",
    "multi.ogg",    "block_01.ogg",    "block_02.ogg",  "block_03.ogg",    "block_04.ogg",  "block_05.ogg",
    "block_06.ogg", "block_07.ogg",    "block_08.ogg",  "block_09.ogg",    "block_10.ogg",  "block_11.ogg",
    "confirm.ogg",  "button.ogg",      "ready.ogg",     "go.ogg",          "time_over.ogg", "time_stop.ogg",
    "one_more.ogg", "item_select.ogg", "last_dash.ogg", "level_up.ogg",    "get_score.ogg", "new_highscore.ogg",
};

namespace {
constexpr int kBgmOff = 2;
constexpr int kEffectOff = 1;

bool namesNoFile(int id) { return std::strcmp(soundFileNameList[id], "_none") == 0; }
}  // namespace

void soundPreLoad() {
  bz::Audio& audio = bz::Audio::shared();
  // Starts one past SOUND_FIRST_EFFECT because that entry is "_none", and nothing in the loop
  // skips such a name.
  for (int id = SOUND_FIRST_EFFECT + 1; id < SOUND_CNT; ++id) audio.preloadEffect(soundFileNameList[id]);
}

void playSound(int id) {
  if (id < 0 || id >= SOUND_CNT) {
    bz::log("playSound: no sound %d", id);
    return;
  }
  bz::Audio& audio = bz::Audio::shared();
  // When muted, this returns without stopping music that already plays.
  if (id < SOUND_FIRST_EFFECT) {
    // "bgm" + 1 asks for the warning track when music is off; the mute check refuses it here.
    if (persistedInt("bgm") == kBgmOff || namesNoFile(id)) return;
    appInfo.music_started = 1;
    audio.setBackgroundMusicVolume(1.0f);
    audio.playBackgroundMusic(soundFileNameList[id], true);
    return;
  }
  if (persistedInt("effect") == kEffectOff || namesNoFile(id)) return;
  audio.setEffectsVolume(1.0f);
  audio.playEffect(soundFileNameList[id], false);
}

int menuMusicSoundId() {
  const int bgm = persistedInt("bgm");
  // "bgm" 0 gives id 1, "bgm02.ogg"; 1 gives id 2, "bgm01.ogg"; 7 counts as 0.
  return (bgm >= 0 && bgm <= kBgmOff ? bgm : 0) + 1;
}

void playSoundStopBgm() {
  appInfo.music_started = 0;
  bz::Audio::shared().stopBackgroundMusic();
}

void playSoundStopAll() {
  appInfo.music_started = 0;
  bz::Audio::shared().stopAllEffects();
  bz::Audio::shared().stopBackgroundMusic();
}

void playSoundStopEffect() { bz::Audio::shared().stopAllEffects(); }
