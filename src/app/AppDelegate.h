// The application object: start-up, going to the background and coming back.
//
// The engine (the renderer's first surface on a device, main() in the runners) calls
// applicationDidFinishLaunching once; the activity's pause and resume arrive as
// applicationDidEnterBackground / applicationWillEnterForeground (through the native entry
// points). Everything here runs on the frame loop's thread.
#pragma once

#include <functional>

struct AppStartOptions {
  // Offline play (the desktop runners, which have no game server to log in to):
  // appInfo.isOfflinePlay is set and no loading overlay waits for a server answer. The first
  // scene is the ranking hub with its offline ranking. Off: the first scene is the ranking hub
  // when the Java side reports a live social session, else the title.
  bool offlinePlay = false;
  // With offlinePlay: a game at once instead of the hub (the runners' --play).
  bool playFirst = false;
};

class AppDelegate {
 public:
  // The process-wide application object.
  static AppDelegate& shared();

  // Start-up, in the game's fixed order (records, persisted defaults, language, screen fit,
  // loading animations, the hooks that tie the layers together, the first scene). Returns false
  // only when no first scene could be made (its factory is not registered); the records and hooks
  // are set up either way.
  bool applicationDidFinishLaunching(const AppStartOptions& options = {});
  // Director and music paused; a running game opens its pause menu as the pause button would.
  void applicationDidEnterBackground();
  // The like check, the offer-wall check and the data refresh on the hub and the shop, then the
  // director and music resume.
  void applicationWillEnterForeground();

  bool launched() const { return launched_; }

 private:
  bool launched_ = false;
};

// Registers the four scene kinds with the scene switch; a kind that already has a factory (a
// test's stand-in) keeps it. Start-up calls it.
void appSceneKindsRegister();

// The pause a running game takes when the application goes to the background or the power key
// is pressed: only on the play scene, when its layer exists, no pause is on its way and its state
// is none, play or last dash. Returns whether a pause was requested.
bool appGamePauseIfAllowed();

// The engine's drawing surface (the renderer-start entry calls it): the first call sets the frame
// size and starts the application. Later calls, and any call once the application was started
// another way (the runners), mean the surface was recreated and the GL context with it: the
// running renderer reloads its shaders, buffers and every texture and the notification
// kEventComeToForeground is posted; the frame size and the screen fit stay as they were. Whether
// a surface exists decides whether the activity's resume reaches the foreground handler.
void appSurfaceCreated(int widthPixels, int heightPixels);
bool appHasSurface();

// Whether the caller runs on the frame loop's thread (the one that started the application).
// False before start-up.
bool isAppMainThread();

// Tests: forgets the launch, the surface and the main thread.
void appDelegateResetForTests();
