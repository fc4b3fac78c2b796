// The rules core plays sounds by the sound table's ids but may not include the sound service
// (it stays engine-free), so RulesSound repeats the numbers. This file sees both tables and stops
// the build when they drift apart; it holds nothing else.
#include "src/play/rules/RulesHost.h"
#include "src/ui/base/Sound.h"

namespace RulesSound = bz::rules::RulesSound;

static_assert(RulesSound::ExpMini == SOUND_EXP_MINI, "RulesSound::ExpMini is not the sound table's");
static_assert(RulesSound::ExpMedium == SOUND_EXP_MEDIUM, "RulesSound::ExpMedium is not the sound table's");
static_assert(RulesSound::ExpMax == SOUND_EXP_MAX, "RulesSound::ExpMax is not the sound table's");
static_assert(RulesSound::ExpSquare == SOUND_EXP_8, "RulesSound::ExpSquare is not the sound table's");
static_assert(RulesSound::ExpCross == SOUND_EXP_CROSS, "RulesSound::ExpCross is not the sound table's");
static_assert(RulesSound::ExpSameColor == SOUND_EXP_SAMECOLOR, "RulesSound::ExpSameColor is not the sound table's");
static_assert(RulesSound::Multi == SOUND_MULTI, "RulesSound::Multi is not the sound table's");
// Notes 1..11 are the eleven block sounds from SOUND_BLOCK_01 on; the next id is no note.
static_assert(RulesSound::blockNote(1) == SOUND_BLOCK_01, "block note 1 is not SOUND_BLOCK_01");
static_assert(RulesSound::blockNote(11) == SOUND_BLOCK_01 + 10, "block note 11 is not the last block sound");
static_assert(RulesSound::blockNote(11) + 1 == SOUND_CONFIRM, "the block sounds are not eleven ids");
