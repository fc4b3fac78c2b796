// brimzo-headless: the game with no window, on the recording renderer, driven by a script or by a
// bot playing one game with touches; or the rules core's bot on the bare rules. See --help and the
// README's headless section.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/common/BotGame.h"
#include "apps/common/PlayStart.h"
#include "apps/common/RunnerServices.h"
#include "apps/common/SceneBot.h"
#include "apps/headless/HeadlessScript.h"
#include "apps/headless/OnlineBot.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "src/app/core/GraphicInfo.h"

namespace {

// Printed whole by --help, on standard output with status 0; a usage error only points to it. The
// defaults named here (60 seconds, seed 1) are set separately in main, so change both together.
const char* kUsage =
    "Usage: brimzo-headless [options] (--script FILE | --bot | --online-bot | --rules-bot)\n"
    "\n"
    "The game with no window: the same scenes on the recording renderer, 1/60 s per frame. It starts\n"
    "online on the title, against the development game server started in this process (its database\n"
    "and certificate in DATA_DIR/server/). Frames run as fast as they can, except while the game\n"
    "waits on the server: then at 1/60 s of wall time each.\n"
    "\n"
    "Options:\n"
    "  --help, -h          show this text and exit\n"
    "  --script FILE       run the commands of FILE (\"-\" reads standard input); see the README\n"
    "  --bot               start a game (as --play, no tutorial) and let a bot play it to its end with\n"
    "                      touches; prints each turn and a summary\n"
    "  --online-bot        log in as a guest to the development server in this process, let the bot\n"
    "                      play one game from the item shop, and print what the server made of it\n"
    "  --rules-bot         the rules core's bot plays one timed game on the bare rules, no scene\n"
    "  --seconds S         length of the --rules-bot game in game seconds (default 60)\n"
    "  --seed N            srand48(N) before anything is made (default 1)\n"
    "  --data-dir DIR      settings and caches (default: a new folder under $TMPDIR, removed at exit)\n"
    "  --resources DIR     look for pictures and sounds in DIR first (repeatable)\n"
    "  --play              start a game at once (offline play) instead of the title\n"
    "  --offline           offline play: start on the ranking hub with its seven characters, no server\n"
    "  --server URL        play online against the game server at URL, e.g. https://127.0.0.1:8443\n"
    "  --server-ca FILE    trust the server certificates signed by FILE (PEM); checks stay on\n"
    "  --no-network        report no network to the game\n"
    "  --no-tutorial       count the tutorial games as played (the first game is a normal one)\n";

// Reads a whole decimal number within lo..hi, and leaves out untouched when it fails. strtol
// reports overflow through errno, which is why that is cleared first; end == s means no digits,
// and a character left at end means trailing text, so "12x" is refused.
bool parseLong(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

int usageError(const std::string& what) {
  std::fprintf(stderr, "brimzo-headless: %s (see --help)\n", what.c_str());
  return 2;
}

}  // namespace

// Parses and checks the options, plays the rules-only game if asked, then sets up the fixture and
// services for one bot game or script. The exit status is 0 for success, 1 when set-up fails, the
// script file cannot be read or the bot's game does not end, 2 for a wrong command line and 3 when
// script lines could not be run.
int main(int argc, char** argv) {
  std::string scriptPath, dataDir, serverBase, serverCa;
  std::vector<std::string> resources;
  bool bot = false, onlineBot = false, rulesBot = false, offline = false, noNetwork = false, skipTutorial = false,
       play = false;
  long seed = 1;
  double botSeconds = 60;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. It is taken even when it looks like one: after --script, "--bot" is a file
    // name.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return usageError("--script needs a file");
      scriptPath = v;
    } else if (a == "--bot") {
      bot = true;
    } else if (a == "--online-bot") {
      onlineBot = true;
    } else if (a == "--rules-bot") {
      rulesBot = true;
    } else if (a == "--seconds") {
      char* end = nullptr;
      // The comma expression stores the number first and then tests for text left after it.
      // Putting the range test inside a negation refuses NaN too, since its comparisons are false;
      // 3600 itself is accepted.
      if (!value(v) || (botSeconds = std::strtod(v.c_str(), &end), *end) || !(botSeconds > 0 && botSeconds <= 3600))
        return usageError("--seconds wants a number of seconds up to 3600");
    } else if (a == "--seed") {
      if (!value(v) || !parseLong(v.c_str(), 0, 0x7fffffffL, seed))
        return usageError("--seed wants a whole number from 0");
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return usageError("--data-dir needs a directory");
      dataDir = v;
    } else if (a == "--resources") {
      if (!value(v) || v.empty()) return usageError("--resources needs a directory");
      resources.push_back(v);
    } else if (a == "--server") {
      if (!value(v)) return usageError("--server needs an address");
      serverBase = v;
    } else if (a == "--play") {
      play = true;
    } else if (a == "--offline") {
      offline = true;
    } else if (a == "--no-network") {
      noNetwork = true;
    } else if (a == "--server-ca") {
      if (!value(v) || v.empty()) return usageError("--server-ca needs a file");
      serverCa = v;
    } else if (a == "--no-tutorial") {
      skipTutorial = true;
    } else {
      return usageError("unknown option '" + a + "'");
    }
  }
  // The combinations are checked after the loop so that the order of the options does not matter.
  if (scriptPath.empty() && !bot && !onlineBot && !rulesBot)
    return usageError("give --script FILE, --bot, --online-bot or --rules-bot");
  if (onlineBot && (bot || play || offline || !scriptPath.empty()))
    return usageError("--online-bot plays online from the title: no --bot, --play, --offline or --script with it");
  if (bot && (!scriptPath.empty() || !serverBase.empty()))
    return usageError("--bot plays an offline game of its own: no --script or --server with it");
  if (offline && !serverBase.empty()) return usageError("--offline plays without a server: no --server with it");

  // Everything random after this point follows from the seed.
  srand48(seed);

  // This game needs no data folder, fixture or services, so it runs before they are made. With
  // another mode on the same command line the run carries on to that one afterwards.
  if (rulesBot) {
    std::string log;
    BotGameResult r = playBotGame(static_cast<float>(botSeconds), &log);
    std::fputs(log.c_str(), stdout);
    std::printf("game over after %.1f s: %d turns, longest run %d, %d bombs, score %d%s\n", r.seconds, r.turns,
                r.longestRun, r.bombsMade, r.score, r.stuck ? " (no run left)" : "");
    if (scriptPath.empty() && !bot && !onlineBot) return 0;
  }

  std::string madeDir;
  if (dataDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/brimzo-headless-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer with
    // its own terminating null, which copying the string's characters leaves out.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      std::fprintf(stderr, "brimzo-headless: cannot make a data directory: %s\n", std::strerror(errno));
      return 1;
    }
    // madeDir is set only for a folder made here; a folder named with --data-dir is left in place
    // at exit.
    dataDir = madeDir = buf.data();
    // Removed at exit: what is written there need not reach the disk.
    bz::FileUtils::setDurableWrites(false);
  }

  int result = 0;
  {
    // The inner block ends the fixture's life, and that of the scripts and targets using it,
    // before the data folder is removed below.
    bz::HeadlessFixture::Options fo;
    fo.frameSize = bz::Size(640, 960);
    fo.designSize = bz::Size(DESIGN_WIDTH, DESIGN_HEIGHT);
    fo.contentScaleFactor = 2;
    bz::HeadlessFixture fx(fo);
    appGraphicInfoSet(fo.frameSize, fo.designSize);
    bz::Audio::shared().setBackend(nullptr);
    // The recording renderer reads no pixels: pictures are read for their sizes alone.
    bz::TextureCache::shared().setSizesOnly(true);

    RunnerSetup setup;
    setup.dataDir = dataDir;
    setup.resourceDirs = resources;
    // --bot asks for a game at once just as --play does; the mode then decides both whether the
    // services are set up online and what runnerStart starts.
    RunnerStartMode mode = runnerStartMode(play || bot, offline);
    setup.online = mode == RunnerStartMode::Online;
    setup.serverBase = serverBase;
    setup.serverCaFile = serverCa;
    setup.networkState = noNetwork ? 0 : -1;
    setup.skipTutorial = skipTutorial || bot || onlineBot;  // the bot follows no tutorial's hints
    std::string error;
    if (!runnerServicesSetUp(setup, error)) {
      std::fprintf(stderr, "brimzo-headless: %s\n", error.c_str());
      result = 1;
    } else if (!runnerStart(mode)) {
      std::fprintf(stderr, "brimzo-headless: no scene could be made\n");
      result = 1;
    } else if (bot) {
      FixtureScriptTarget target(fx);
      std::string log;
      SceneBotResult r = playSceneBotGame(target, SceneBotOptions{}, &log);
      std::fputs(log.c_str(), stdout);
      if (r.ended) {
        // Frames are 1/60 s each, so 5400 frames print as 90.00 s of game time, however long the
        // run really took.
        std::printf(
            "game ended after %.2f s: %d turns, longest run %d, score %d; stored currentscore %d, highscore %d\n",
            r.frames / 60.0, r.turns, r.longestRun, r.score, r.currentScore, r.highScore);
      } else {
        std::printf("game still running after %.2f s: %d turns, longest run %d, score %d\n", r.frames / 60.0, r.turns,
                    r.longestRun, r.score);
        // A game the bot leaves unfinished counts as a failed run, though its log is still
        // printed.
        result = 1;
      }
    } else if (onlineBot) {
      // The script's own lines (presses, waits) are not for the player; its bot's and errors are.
      std::ostringstream steps;
      HeadlessScript script(fx, steps, std::cerr);
      std::istringstream in(onlineBotScript());
      int bad = script.run(in, "online bot");
      std::string out = steps.str();
      // Only the first line from "bot " on is printed, with its newline: found at 40 with the
      // newline at 75, the length is 75 - 40 + 1 = 36 characters.
      size_t botLine = out.find("bot ");
      if (botLine != std::string::npos)
        std::fputs(out.substr(botLine, out.find('\n', botLine) - botLine + 1).c_str(), stdout);
      std::fputs(onlineBotSummary().c_str(), stdout);
      if (bad) result = 3;
    } else {
      HeadlessScript script(fx, std::cout, std::cerr);
      int bad = 0;
      if (scriptPath == "-") {
        bad = script.run(std::cin, "stdin");
      } else {
        std::ifstream in(scriptPath);
        if (!in) {
          std::fprintf(stderr, "brimzo-headless: cannot read %s\n", scriptPath.c_str());
          // bad stays 0 here, so the status for an unreadable file is not replaced by 3 below.
          result = 1;
        } else {
          bad = script.run(in, scriptPath);
        }
      }
      if (bad) result = 3;
    }
    // Reached from each branch above, failed set-up included, and while the fixture is still
    // alive.
    runnerServicesTearDown();
  }
  if (!madeDir.empty()) {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, and the report is dropped: a
    // folder that cannot be removed does not change the exit status.
    std::filesystem::remove_all(madeDir, ec);
  }
  return result;
}
