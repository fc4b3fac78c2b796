// brimzo: the game in a window. See --help, and the README's desktop runner section.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/common/PlayStart.h"
#include "apps/common/RunnerServices.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/DesktopOptions.h"
#include "engine/platform/desktop/DesktopRunner.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/platform/desktop/SdlMixerAudio.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "src/app/AppDelegate.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bz::DesktopOptions options;
  std::string error;
  if (!bz::parseDesktopOptions(args, options, error)) {
    std::fprintf(stderr, "brimzo: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(bz::desktopUsage("brimzo").c_str(), stdout);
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
  setup.serverBase = options.serverBase;
  if (options.offline) setup.networkState = 0;
  setup.skipTutorial = options.skipTutorial;
  if (!runnerServicesSetUp(setup, error)) {
    std::fprintf(stderr, "brimzo: %s\n", error.c_str());
    return 1;
  }

  if (!runnerStart(runnerStartMode(options.play, options.serverBase))) {
    std::fprintf(stderr, "brimzo: no scene could be made\n");
    return 1;
  }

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
  bz::RunConfig rc;
  rc.frames = options.frames;
  rc.screenshotPath = options.screenshotPath;
  int result = runner.run(rc);

  if (options.report) {
    bz::RunStats s = runner.stats();
    std::printf("frames %d\nmedian_ms %.3f\nworst_ms %.3f\ndraw_calls_max %d\ndraw_calls_mean %.1f\n", s.frames, s.medianMs,
                s.worstMs, s.maxDrawCalls, s.meanDrawCalls);
  }
  bz::Settings::shared().flush();
  director->reset();
  bz::Audio::shared().setBackend(nullptr);
  return result;
}
