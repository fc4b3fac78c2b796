/*
 * Stores each earned achievement as a persisted flag and passes it to the platform's game service.
 * achieveSet handles a new one, and achieveCheck walks the stored flags once the player is signed
 * in.
 */
#include "src/ui/base/Achievement.h"

#include "engine/base/Log.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/state/PersistedKeys.h"

const char* achieveSave(int id) { return achieveKey(id); }

void achieveSet(int id) {
  const char* key = achieveSave(id);
  if (!key) {
    bz::log("achieveSet: no achievement %d", id);
    return;
  }
  // A repeat stops here, so it neither reports nor flushes again.
  if (persistedInt(key) != 0) return;
  persistedSetInt(key, 1);
  // Reported even if the game service is not reachable now; achieveCheck re-sends later.
  ANDROID_UnlockAchieve(id);
  persistedFlush();
}

void achieveCheck() {
  if (ANDROID_IsGameServiceLogin() != 1) return;
  if (persistedInt("achieveCheck") != 0) return;
  for (int id = 0; id < ACHIEVEMENT_CNT; ++id) {
    if (persistedInt(achieveSave(id)) == 1) ANDROID_UnlockAchieve(id);
  }
  persistedSetInt("achieveCheck", 1);
  persistedFlush();
}
