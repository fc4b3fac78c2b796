// Connects the protocol to the rest of the game: the loading overlay, the popups, the social
// calls, the activity's alerts and the scene switch, and gives the network error popup's retry
// button the way back to packetRequest. Called once at start-up.
//
// A target of its own above both the protocol and the UI, so neither has to know the other.
#pragma once

void netHooksInstallGame();
