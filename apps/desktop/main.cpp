// brimzo: the game in a window. See --help, and the README's desktop runner section.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/common/PlayStart.h"
#include "apps/common/RunnerScript.h"
#include "apps/common/RunnerServices.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/desktop/DesktopOptions.h"
#include "engine/platform/desktop/DesktopRunner.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/platform/desktop/SdlMixerAudio.h"
#include "engine/render/Font.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "src/app/AppDelegate.h"

namespace {

// A script drives the window's game frame by frame, as the headless runner does, and can save what
// is on the screen at any point. A frame is shown (swapped) only when the next one starts, so a
// screenshot reads the frame just drawn.
class WindowScriptTarget : public ScriptTarget {
 public:
  WindowScriptTarget(bz::DesktopWindow& window, bz::GlRenderer& renderer, bz::DesktopRunner& runner)
      : window_(window), renderer_(renderer), runner_(runner) {}
  ~WindowScriptTarget() override {
    if (pendingSwap_) window_.swap();
  }

  void step(int frames) override {
    for (int i = 0; i < frames; ++i) {
      if (pendingSwap_) window_.swap();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        // The script is the only finger; window events (resizes) and closing still count.
        if (e.type == SDL_WINDOWEVENT) runner_.handleEvent(e);
        if (e.type == SDL_QUIT) quit_ = true;
      }
      renderer_.setViewportFit(bz::DesktopRunner::directorFit());
      bz::Director::getInstance()->mainLoop(1.f / 60);
      pendingSwap_ = true;
    }
  }
  bool quitRequested() const override { return quit_; }
  bool touchDown(bz::Vec2 p) override { return bz::Director::getInstance()->getTouchDispatcher()->touchBegan(0, p); }
  void touchMove(bz::Vec2 p) override { bz::Director::getInstance()->getTouchDispatcher()->touchMoved(0, p); }
  void touchUp(bz::Vec2 p) override { bz::Director::getInstance()->getTouchDispatcher()->touchEnded(0, p); }
  void backKey() override { bz::Director::getInstance()->handleBackKey(); }
  size_t lastFrameQuads() const override { return static_cast<size_t>(renderer_.lastFrameStats().quads); }
  bool screenshot(const std::string& path, std::string& error) override {
    if (!pendingSwap_) {
      error = "no frame drawn yet: run some frames first";
      return false;
    }
    if (!renderer_.saveScreenshot(path)) {
      error = "could not save " + path;
      return false;
    }
    return true;
  }

 private:
  bz::DesktopWindow& window_;
  bz::GlRenderer& renderer_;
  bz::DesktopRunner& runner_;
  bool pendingSwap_ = false;
  bool quit_ = false;
};

// Takes "--script FILE" out of `args`; false when it has no file.
bool takeScriptOption(std::vector<std::string>& args, std::string& path) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--script") continue;
    if (i + 1 >= args.size() || args[i + 1].empty()) return false;
    path = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    --i;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string scriptPath;
  if (!takeScriptOption(args, scriptPath)) {
    std::fprintf(stderr, "brimzo: --script needs a file (see --help)\n");
    return 2;
  }
  bz::DesktopOptions options;
  std::string error;
  if (!bz::parseDesktopOptions(args, options, error)) {
    std::fprintf(stderr, "brimzo: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(bz::desktopUsage("brimzo").c_str(), stdout);
    std::fputs(
        "  --script FILE       run the headless runner's script commands in the window (\"-\" reads\n"
        "                      standard input), plus \"screenshot FILE.png\"; the program ends with it\n",
        stdout);
    return 0;
  }

  bz::WindowConfig wc;
  wc.width = options.windowWidth;
  wc.height = options.windowHeight;
  // Counted runs (screenshots, reports) measure the work of a frame, not the display's pace.
  wc.vsync = options.frames == 0;
  std::unique_ptr<bz::DesktopWindow> window = bz::DesktopWindow::open(wc);
  if (!window) {
    std::fprintf(stderr,
                 "brimzo: could not open a window with a GL ES 2 context (no display? try "
                 "SDL_VIDEODRIVER=offscreen, or the headless runner)\n");
    return 1;
  }
  std::unique_ptr<bz::GlRenderer> renderer = bz::GlRenderer::create();
  if (!renderer) {
    std::fprintf(stderr, "brimzo: the GL ES 2 renderer could not start\n");
    return 1;
  }

  // The play pictures share atlas pages; no page may be larger than the context takes.
  bz::TextureCache::shared().setAtlasPageSide(std::min(4096, renderer->maxTextureSize()));

  // Labels draw nothing until a rasteriser is installed; the window is where text becomes pixels.
  bz::installFontHooks();

  bz::Director* director = bz::Director::getInstance();
  // The application's start-up fits the design to this frame.
  bz::Size drawable = window->drawableSize();
  director->setFrameSize(drawable.width, drawable.height);

  std::shared_ptr<bz::SdlMixerAudio> audio;
  if (!options.noAudio) audio = bz::SdlMixerAudio::open();
  bz::Audio::shared().setBackend(audio);

  RunnerSetup setup;
  setup.dataDir = options.dataDir.empty() ? bz::userDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                          : options.dataDir;
  setup.resourceDirs = options.resourceDirs;
  RunnerStartMode mode = runnerStartMode(options.play, options.offline);
  setup.online = mode == RunnerStartMode::Online;
  setup.serverBase = options.serverBase;
  setup.serverCaFile = options.serverCa;
  if (options.noNetwork) setup.networkState = 0;
  setup.skipTutorial = options.skipTutorial;
  if (!runnerServicesSetUp(setup, error)) {
    std::fprintf(stderr, "brimzo: %s\n", error.c_str());
    return 1;
  }

  if (!runnerStart(mode)) {
    std::fprintf(stderr, "brimzo: no scene could be made\n");
    return 1;
  }
  // The play pictures' pages go to the GPU now, not in the first frame of a game.
  for (const auto& page : bz::TextureCache::shared().atlasPages()) renderer->prepareTexture(page.get());

  bz::DesktopRunner runner(*window, *renderer);
  // Minimising is the phone's going to the background: the game pauses as it would there. The
  // window may be closed while minimised, so the settings are written at once.
  runner.setBackgroundHandler([] {
    AppDelegate::shared().applicationDidEnterBackground();
    bz::Audio::shared().pauseAllEffects();
    bz::Settings::shared().flush();
  });
  runner.setForegroundHandler([] {
    bz::Audio::shared().resumeAllEffects();
    AppDelegate::shared().applicationWillEnterForeground();
  });
  int result = 0;
  if (!scriptPath.empty()) {
    director->setRenderer(renderer.get());
    runner.syncFrameSize();
    WindowScriptTarget target(*window, *renderer, runner);
    RunnerScript script(target, std::cout, std::cerr);
    std::ifstream file;
    if (scriptPath != "-") file.open(scriptPath);
    if (scriptPath != "-" && !file) {
      std::fprintf(stderr, "brimzo: cannot read %s\n", scriptPath.c_str());
      result = 1;
    } else if (script.run(scriptPath == "-" ? std::cin : file, scriptPath == "-" ? "stdin" : scriptPath)) {
      result = 3;
    }
    std::string shotError;
    if (!options.screenshotPath.empty() && !target.screenshot(options.screenshotPath, shotError)) {
      std::fprintf(stderr, "brimzo: %s\n", shotError.c_str());
      result = 1;
    }
  } else {
    bz::RunConfig rc;
    rc.frames = options.frames;
    rc.screenshotPath = options.screenshotPath;
    result = runner.run(rc);
  }

  if (options.report) {
    bz::RunStats s = runner.stats();
    std::printf("frames %d\nmedian_ms %.3f\nworst_ms %.3f\ndraw_calls_max %d\ndraw_calls_mean %.1f\n", s.frames,
                s.medianMs, s.worstMs, s.maxDrawCalls, s.meanDrawCalls);
  }
  runnerServicesTearDown();
  director->reset();
  bz::Audio::shared().setBackend(nullptr);
  return result;
}
