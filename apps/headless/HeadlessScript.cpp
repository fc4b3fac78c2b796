/*
 * Passes each script action straight on to the wrapped fixture and measures the last frame by the
 * number of quads in its draw list.
 */
#include "apps/headless/HeadlessScript.h"

void FixtureScriptTarget::step(int frames) { fx_.step(frames); }
bool FixtureScriptTarget::touchDown(bz::Vec2 point) { return fx_.touchDown(point); }
void FixtureScriptTarget::touchMove(bz::Vec2 point) { fx_.touchMove(point); }
void FixtureScriptTarget::touchUp(bz::Vec2 point) { fx_.touchUp(point); }
void FixtureScriptTarget::backKey() { fx_.backKey(); }
size_t FixtureScriptTarget::lastFrameQuads() const { return fx_.drawList().size(); }
