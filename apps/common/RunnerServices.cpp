#include "apps/common/RunnerServices.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apps/common/DesktopActivity.h"
#include "apps/common/EmbeddedServer.h"
#include "server/DevFriends.h"
#include "src/app/core/AppExit.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaCall.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "src/net/ServerAddress.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"

#ifndef BRIMZO_ASSETS_DIR
#define BRIMZO_ASSETS_DIR "assets"
#endif

namespace {

std::shared_ptr<bz::JavaStandIn> gStandIn;

// Leaves "" alone, since adding a slash would turn a missing directory into the root. "data"
// becomes "data/", and "data/" stays as it is.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The error from creating is ignored, as the directory check after it decides. Writing is tested
// by making a probe file, and `dir` must end with '/' or the probe would land beside the
// directory.
bool writableDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return false;
  std::string probe = dir + ".write-test";
  bool ok = static_cast<bool>(std::ofstream(probe));
  std::filesystem::remove(probe, ec);
  return ok;
}

}  // namespace

std::string builtAssetsDir() { return BRIMZO_ASSETS_DIR; }

int languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* pick = nullptr;
  for (const char* v : {lcAll, lcMessages, lang}) {
    // A variable set to "" counts as unset, so the next one gets its turn.
    if (v && v[0]) {
      pick = v;
      break;
    }
  }
  if (!pick) return 1;
  std::string code;
  // Up to three letters are read so that a three-letter code is not cut into a two-letter one:
  // "kok_IN" gives "kok", which matches nothing and falls to English, where two letters would give
  // Korean. "de_DE.UTF-8" stops at the underscore with "de".
  for (const char* p = pick; *p && std::isalpha(static_cast<unsigned char>(*p)) && code.size() < 3; ++p) {
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  static const char* codes[8] = {"ko", "en", "ja", "de", "fr", "es", "it", "zh"};
  for (int i = 0; i < 8; ++i)
    if (code == codes[i]) return i;
  return 1;
}

bool machineHasNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface can be listed with no address, so the null check must come before the family is
    // read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

bz::JavaStandIn* runnerJavaStandIn() { return gStandIn.get(); }

void runnerServicesTearDown() {
  bz::Settings::shared().flush();
  embeddedServerStop();
}

bool runnerServicesSetUp(RunnerSetup& setup, std::string& error) {
  setup.dataDir = withSlash(setup.dataDir);
  if (setup.dataDir.empty() || !writableDir(setup.dataDir)) {
    error = "cannot create or write the data directory '" + setup.dataDir + "'";
    return false;
  }
  if (!setup.serverBase.empty()) {
    if (setup.serverBase.rfind("https://", 0) != 0 || setup.serverBase.size() <= 8) {
      error = "the server base must be an https address such as https://127.0.0.1:8443, not '" + setup.serverBase + "'";
      return false;
    }
    setServerBase(setup.serverBase);
  }
  if (!setup.serverCaFile.empty()) setServerCaFile(setup.serverCaFile);
  if (setup.online && setup.serverBase.empty()) {
    EmbeddedServerInfo server;
    if (!embeddedServerStart(setup.dataDir, server, error)) return false;
    setServerBase(server.base);
    setServerCaFile(server.caFile);
  }

  bz::FileUtils& files = bz::FileUtils::shared();
  std::vector<std::string> roots = setup.resourceDirs;
  roots.push_back(builtAssetsDir());
  files.setResourceRoots(roots);
  files.setSearchPaths({"iphonehd", ""});
  files.setWritablePath(setup.dataDir);
  bz::Settings::shared().open(setup.dataDir + "settings.txt");

  // The activity of a desktop player: a local profile for the social network (DesktopActivity.h),
  // no game service, the machine's network and language. Everything else answers 0 / "" and is
  // recorded.
  gStandIn = std::make_shared<bz::JavaStandIn>();
  int network = setup.networkState >= 0 ? setup.networkState : (machineHasNetwork() ? 1 : 0);
  // An index outside 0..7, such as -1 or 8, falls back to the locale.
  int language = setup.phoneLanguage >= 0 && setup.phoneLanguage < 8
                     ? setup.phoneLanguage
                     : languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  gStandIn->setIntAnswer("getNetworkState", network);
  gStandIn->setIntAnswer("isGameServiceLogin", 0);
  gStandIn->setIntAnswer("getCurrentLanguage", language);
  gStandIn->setIntAnswer("getTimeOffset", 0);
  bz::setJavaBackend(gStandIn);
  // The development server's bot accounts are the social network's friends of a desktop player.
  DesktopActivityConfig activity{setup.dataDir, {}};
  for (const brimzo_server::DevFriend& f : brimzo_server::kDevFriends) activity.friends.emplace_back(f.id, f.name);
  desktopActivityInstall(gStandIn, activity);

  appStateReset();
  persistedDefaultsApply();
  // Comes after the reset and the defaults, so neither can undo the skip.
  if (setup.skipTutorial) levelTutorialSkip(5, true);
  languageFirstStartChoose();
  languageAnnounce();
  // The game ends itself after an account switch (so the next start logs in anew): settings
  // written and the server stopped first.
  setAppExitHook([](int status) {
    runnerServicesTearDown();
    std::exit(status);
  });
  bz::log("runner: data in %s, network %d, language %d, server %s", setup.dataDir.c_str(), network, getLanguage(),
          serverBase().c_str());
  return true;
}
