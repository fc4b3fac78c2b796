// Offline play from the command line: the play scene straight away, and after a finished game the
// next one. While the game scene is not part of the build, the board preview stands in.
#pragma once

#include <string>

// Registers the play scene kind (when built in), marks the session as offline play and puts the
// first game on screen. False when no scene could be made.
bool playStart();

// Whether the real game scene is part of this build.
bool playSceneBuiltIn();

// The running game as text: state, clock, score and the board's kinds by cell (see the README's
// headless section), or the preview's board while no game scene is built in.
std::string dumpState();
// The running scene's node tree, one node a line, indented by depth.
std::string dumpTree();
