/*
 * Holds one process-wide scale, starting at 1, that a rejected value leaves unchanged.
 */
#include "engine/render/ContentScale.h"

#include <cmath>

namespace bz {
namespace {
float g_scale = 1;
}

float contentScaleFactor() { return g_scale; }

void setContentScaleFactor(float scale) {
  if (scale > 0 && std::isfinite(scale)) g_scale = scale;
}

}  // namespace bz
