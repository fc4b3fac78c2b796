// How the runners start the game, and what their scripts and tests can read of it.
//
// The runners start online, title first, as the phone does (against the development server in the
// same process unless --server names another). --offline starts in offline play on the ranking hub
// (seven characters to beat; play leads through the item shop into a game and back); --play goes
// straight into an offline game.
#pragma once

#include <string>
#include <vector>

class GameScene;

enum class RunnerStartMode {
  Online,       // the default
  OfflineHub,   // --offline
  OfflineGame,  // --play
};

// --play wins: a game at once is always offline.
RunnerStartMode runnerStartMode(bool play, bool offline);

// The application's start-up (after runnerServicesSetUp) for `mode`. False when no first scene
// could be made.
bool runnerStart(RunnerStartMode mode);

// The game on screen (also while it fades in), or nullptr when another scene runs.
GameScene* runningGameScene();

// The running scene as text (see the README's headless section): for a game its state, clock,
// score and the board's kinds by cell; for the hub, the shop and the title what a script checks.
std::string dumpState();
// What the game holds of the player's account (the server's answers and the Java side's calls):
// login, figures, this and last week's ranking, the mailbox, the shop's prices.
std::string dumpPlayer();
// The running scene's node tree, one node a line, indented by depth.
std::string dumpTree();

// A button a script can press: a menu item that is shown (it and every parent visible).
struct VisibleButton {
  int tag = 0;
  float x = 0, y = 0;   // its centre, design points
  bool enabled = true;  // the item and its menu take touches
  int depth = 0;        // in the scene tree
};
// In drawing order: the last one with a tag is the top-most.
std::vector<VisibleButton> visibleButtons();
// The running scene's name as "dump state" gives it ("title", "hub", "shop", "play", ...);
// "" while a scene fades in or none runs.
std::string runningSceneName();

// Whether the game waits on the game server: a request has not been answered yet or the loading
// overlay is up.
bool runnerWaitsOnNetwork();
