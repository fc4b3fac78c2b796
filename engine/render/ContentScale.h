// Artwork pixels per design point (2 when the artwork is drawn for a screen twice the 320 x 480
// design). Set through Director::setContentScaleFactor; textures turn pixel sizes into points with it.
#pragma once

namespace bz {

float contentScaleFactor();
// Ignores non-positive and non-finite values.
void setContentScaleFactor(float scale);

}  // namespace bz
