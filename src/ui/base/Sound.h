// Music and sound effects by id, honouring the player's "bgm" and "effect" settings.
//
// Ids 0..4 are music (looping, one at a time), ids from 5 on are effects (played once). Ids 0 and
// 5 name no file and play nothing.
#pragma once

enum soundType : int {
  SOUND_BGM_NONE = 0,
  SOUND_BGM_HUB_1 = 1,    // hub and shop music, choice 1
  SOUND_BGM_HUB_2 = 2,    // hub and shop music, choice 2
  SOUND_BGM_WARNING = 3,  // play music in the last seconds
  SOUND_BGM_PLAY = 4,
  SOUND_EFFECT_NONE = 5,
  SOUND_EXP_MINI = 6,
  SOUND_EXP_MEDIUM = 7,
  SOUND_EXP_MAX = 8,
  SOUND_EXP_8 = 9,
  SOUND_EXP_CROSS = 10,
  SOUND_EXP_SAMECOLOR = 11,
  SOUND_MULTI = 12,
  SOUND_BLOCK_01 = 13,  // .. SOUND_BLOCK_01 + 10 is "block_11.ogg"
  SOUND_CONFIRM = 24,
  SOUND_BUTTON = 25,  // every button press
  SOUND_READY = 26,
  SOUND_GO = 27,
  SOUND_TIME_OVER = 28,
  SOUND_TIME_STOP = 29,
  SOUND_ONE_MORE = 30,
  SOUND_ITEM_SELECT = 31,
  SOUND_LAST_DASH = 32,
  SOUND_LEVEL_UP = 33,
  SOUND_GET_SCORE = 34,
  SOUND_NEW_HIGHSCORE = 35,
};
inline constexpr int SOUND_CNT = 36;
inline constexpr int SOUND_FIRST_EFFECT = 5;

extern const char* const soundFileNameList[SOUND_CNT];

// Preloads the effect files of ids 6..35, in id order.
void soundPreLoad();

// Music: nothing when "bgm" is 2; otherwise sets appInfo.music_started, full volume, loops the
// file (replacing any music). Effect: nothing when "effect" is 1; otherwise full volume, once.
// Ids outside 0..35 play nothing (log line).
void playSound(int id);

// The music the hub and the result view start: sound id "bgm" + 1 (with "bgm" 2, music off, the
// id is one playSound refuses). A "bgm" outside 0..2, from a damaged or edited settings file,
// reads as 0, so the sum can never overflow.
int menuMusicSoundId();

// Clears appInfo.music_started and stops the music.
void playSoundStopBgm();
// Clears appInfo.music_started, stops every effect and the music.
void playSoundStopAll();
// Stops every effect.
void playSoundStopEffect();
