// The tutorial steps (RulesCore::tutorialStep). The rules read a few of them (which bomb blast
// freezes, which kinds the bomb games refill with); the tutorial and the scene drive them. 0 is no
// tutorial step.
#pragma once

namespace bz::rules {

enum TutorialStep : int {
  TUTORIAL_STEP_NONE = 0,
  // "playcnt" 0: connect the highlighted run.
  TUTORIAL_STEP_BASIC = 1,
  // "playcnt" 1, 2, 3: connect 5, 6, 7 (CONNECT), the bomb drops (DROPPED), set it off
  // (BLOW_UP), its blast is explained while it stays frozen (EXPLAINED).
  TUTORIAL_STEP_SQUARE_CONNECT = 2,
  TUTORIAL_STEP_SQUARE_DROPPED = 3,
  TUTORIAL_STEP_SQUARE_BLOW_UP = 4,
  TUTORIAL_STEP_SQUARE_EXPLAINED = 5,
  TUTORIAL_STEP_CROSS_CONNECT = 6,
  TUTORIAL_STEP_CROSS_DROPPED = 7,
  TUTORIAL_STEP_CROSS_BLOW_UP = 8,
  TUTORIAL_STEP_CROSS_EXPLAINED = 9,
  TUTORIAL_STEP_COLOR_CONNECT = 10,
  TUTORIAL_STEP_COLOR_DROPPED = 11,
  TUTORIAL_STEP_COLOR_BLOW_UP = 12,
  TUTORIAL_STEP_COLOR_EXPLAINED = 13,
  // "playcnt" 4: the bonus-time lesson on an empty-looking board.
  TUTORIAL_STEP_BONUS_TIME = 14,
  // The one-time messages of later games: the first full back board, the first multiplier block.
  TUTORIAL_STEP_BONUS_TIME_MESSAGE = 15,
  TUTORIAL_STEP_MULTIPLIER_MESSAGE = 16,
};

// The first step of the tutorial game for "playcnt" 0..4 (one lesson a game); TUTORIAL_STEP_NONE
// for any other count. The scene starts the game there and the tutorial begins from it.
constexpr int firstTutorialStep(int playCount) {
  switch (playCount) {
    case 0:
      return TUTORIAL_STEP_BASIC;
    case 1:
      return TUTORIAL_STEP_SQUARE_CONNECT;
    case 2:
      return TUTORIAL_STEP_CROSS_CONNECT;
    case 3:
      return TUTORIAL_STEP_COLOR_CONNECT;
    case 4:
      return TUTORIAL_STEP_BONUS_TIME;
    default:
      return TUTORIAL_STEP_NONE;
  }
}

// The tutorial moves each bomb game on by one step at a time.
constexpr bool stepsFollow(int connect, int dropped, int blowUp, int explained) {
  return dropped == connect + 1 && blowUp == dropped + 1 && explained == blowUp + 1;
}
static_assert(stepsFollow(TUTORIAL_STEP_SQUARE_CONNECT, TUTORIAL_STEP_SQUARE_DROPPED, TUTORIAL_STEP_SQUARE_BLOW_UP,
                          TUTORIAL_STEP_SQUARE_EXPLAINED) &&
                  stepsFollow(TUTORIAL_STEP_CROSS_CONNECT, TUTORIAL_STEP_CROSS_DROPPED, TUTORIAL_STEP_CROSS_BLOW_UP,
                              TUTORIAL_STEP_CROSS_EXPLAINED) &&
                  stepsFollow(TUTORIAL_STEP_COLOR_CONNECT, TUTORIAL_STEP_COLOR_DROPPED, TUTORIAL_STEP_COLOR_BLOW_UP,
                              TUTORIAL_STEP_COLOR_EXPLAINED),
              "a bomb game's steps follow one another: connect, dropped, blow up, explained");

}  // namespace bz::rules
