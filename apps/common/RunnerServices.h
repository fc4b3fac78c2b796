// What both runners (the window and the headless one) set up before the first scene: where
// pictures and sounds are found, the player's data directory and settings, the stand-in for the
// Java activity, the game-server override, the records and the language.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bz {
class JavaStandIn;
}

struct RunnerSetup {
  // Settings and caches; created when missing. Ends with '/' once set up.
  std::string dataDir;
  // Searched first, in order, before the generated assets of the build.
  std::vector<std::string> resourceDirs;
  // Online play (the title first, as on a phone). With no serverBase the development server is
  // started in this process (EmbeddedServer.h); otherwise the game talks to serverBase.
  bool online = true;
  // "" for the development server in this process; otherwise an https base.
  std::string serverBase;
  // A PEM file the game server's certificate is checked against ("" keeps BRIMZO_SERVER_CA or the
  // system store). The in-process server's own certificate needs none.
  std::string serverCaFile;
  // 1 connected, 0 not, -1 ask the machine (an interface other than loopback is up).
  int networkState = -1;
  // Index 0..7 of the phone's language; -1 takes it from the locale.
  int phoneLanguage = -1;
  // Count the tutorial games as played.
  bool skipTutorial = false;
};

// Sets up everything listed above. False, with `error`, when the data directory cannot be made
// or written, or the server base is refused: the runner then says so and stops before drawing.
bool runnerServicesSetUp(RunnerSetup& setup, std::string& error);

// Stops what runnerServicesSetUp started (the in-process server) after writing the settings. The
// game's own exit (a restart after an account switch) goes through it too.
void runnerServicesTearDown();

// The stand-in activity installed by runnerServicesSetUp (its calls can be read back).
bz::JavaStandIn* runnerJavaStandIn();

// The language index of a locale name such as "de_DE.UTF-8" (0 kr, 1 en, 2 jp, 3 de, 4 fr, 5 es,
// 6 it, 7 ch); English for anything else. Looks at LC_ALL, LC_MESSAGES and LANG, in that order,
// when given the environment's values (nullptr for unset).
int languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// Whether an interface other than loopback is up with an address: the desktop's stand-in for
// the phone's connectivity check. Sends nothing.
bool machineHasNetwork();

// The generated assets folder the build wrote (its iphonehd/ holds the pictures).
std::string builtAssetsDir();
