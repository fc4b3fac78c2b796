// The status displays the hub and the item shop both show along the top of the screen: the
// player's wobblets as five hearts with the refill countdown or the ticket time and a "+N" counter
// above five, the coin box that widens with the digits, and the level number with its experience
// bar. Each scene holds its own set and says where the pieces go; the rules are the same.
//
// The countdowns keep their elapsed time in appInfo (life_timer, ticket_timer), so moving between
// the hub and the shop continues the same count; every answer with new times resets them.
#pragma once

namespace bz {
class Node;
class Sprite;
}  // namespace bz

// A sprite of `uiId` with anchor (0, 0) at (x, y): a UI picture placed by its lower-left corner.
bz::Sprite* uiAt(int uiId, float x, float y);

// Whole seconds of a remaining time worked out in double: the server's counts may be as large as an
// int32 holds, where a float cast would overflow. Kept within the int32 range.
int wholeSecondsLeft(double seconds);

class StatusDisplays {
 public:
  // Hearts, the refill/ticket box and the "+N" counter, added to `parent` at z 1.
  void buildWobbletDisplay(bz::Node* parent);
  // Shows appUserInfo.life and advances the ticket and refill timers by `dt`.
  void showWobblets(float dt);
  // The coin box at the top left of a screen `screenHeight` high, added to `parent` at `z`.
  void buildCoinDisplay(bz::Node* parent, int z, float screenHeight);
  // Shows appUserInfo.coin; the coin "+" button `plus` (may be none) follows the box's end and is
  // shown only when online.
  void showCoins(bz::Node* plus, float screenHeight);
  // The level number and the experience bar at the top right of the screen, added to `parent`.
  void buildLevelDisplay(bz::Node* parent, float screenWidth, float screenHeight);
  // Shows `level` (no digits outside 0..999).
  void showLevel(int level);
  // The experience bar at `percent` (kept within 0..100).
  void showExp(int percent);

  bz::Sprite* fullHearts[5] = {};
  bz::Sprite* emptyHearts[5] = {};
  bz::Sprite* timerBox = nullptr;
  bz::Sprite* ticketIcon = nullptr;
  bz::Sprite* ticketTime = nullptr;
  bz::Sprite* timerColon = nullptr;
  bz::Sprite* timerDigits[4] = {};
  bz::Sprite* extraLife = nullptr;
  bz::Sprite* extraDigits[6] = {};
  int displayedLife = 0;
  float lifeRemainSec = 0;
  bz::Sprite* coinBox = nullptr;
  bz::Sprite* coinMiddle = nullptr;
  bz::Sprite* coinEnd = nullptr;
  bz::Sprite* coinDigits[10] = {};
  bz::Sprite* levelNumber = nullptr;
  bz::Sprite* levelDigits[3] = {};
  bz::Sprite* expBar = nullptr;
};
