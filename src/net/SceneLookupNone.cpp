// Built when the engine core is not linked: no scene runs, so no layer is found.
#include "src/net/NetInternal.h"

namespace net_internal {

SceneLayer directorSceneLayer(int) { return {}; }

}  // namespace net_internal
