// How the runners start the game, and what their scripts and tests can read of it.
//
// A desktop player has no game server to log in to, so the runners start in offline play on the
// ranking hub (seven characters to beat; play leads through the item shop into a game and back).
// --play goes straight into a game; a game server (--server) starts online, title first, as the
// phone does.
#pragma once

#include <string>

class GameScene;

enum class RunnerStartMode {
  OfflineHub,   // the default
  OfflineGame,  // --play
  Online,       // --server URL
};

// --play wins over --server: a game at once is always offline.
RunnerStartMode runnerStartMode(bool play, const std::string& serverBase);

// The application's start-up (after runnerServicesSetUp) for `mode`. False when no first scene
// could be made.
bool runnerStart(RunnerStartMode mode);

// The game on screen (also while it fades in), or nullptr when another scene runs.
GameScene* runningGameScene();

// The running scene as text (see the README's headless section): for a game its state, clock,
// score and the board's kinds by cell; for the hub, the shop and the title what a script checks.
std::string dumpState();
// The running scene's node tree, one node a line, indented by depth.
std::string dumpTree();
