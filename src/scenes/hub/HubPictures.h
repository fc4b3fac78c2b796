// The pictures the ranking hub is built from (language pictures in the current language), so
// start-up can have them decoded in the background before the hub is built after a game.
#pragma once

#include <string>
#include <vector>

// The pictures the hub scene itself draws.
std::vector<std::string> hubScenePictureFiles();
// Those and every picture of the UI table (status displays, popups, buttons).
std::vector<std::string> hubPictureFiles();
