// Labels measured and drawn through the FreeType hooks, as the game runs them.
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

TEST(FontHooks, LabelsTakeTheirSizeAndPixelsFromFreeType) {
  HeadlessFixture::Options options;
  options.contentScaleFactor = 2;
  HeadlessFixture engine(options);
  // The hooks go in before either label exists, since the label sizes are checked below before any
  // frame has run.
  installFontHooks();
  Scene* scene = Scene::create();
  engine.run(scene);

  Label* line = Label::create("Score 1,000", "Arial Rounded MT Bold", 20);
  Label* box = Label::create("점수 日本", "Arial Rounded MT Bold", 16, Size(100, 40), TextHAlignment::Center);
  scene->addChild(line);
  scene->addChild(box);
  TextStyle style;
  style.fontName = "Arial Rounded MT Bold";
  style.fontSize = 20;
  // A label made without a box must report the measured text size in points, while the boxed one
  // keeps its 100 x 40 whatever the text needs.
  EXPECT_EQ(line->getContentSize(), Font::measure("Score 1,000", style));
  EXPECT_EQ(box->getContentSize(), Size(100, 40));

  engine.step();
  ASSERT_NE(line->getTexture(), nullptr);
  ASSERT_NE(box->getTexture(), nullptr);
  EXPECT_EQ(box->getTexture()->getPixelsWide(), 200);  // the box at content scale 2
  EXPECT_EQ(box->getTexture()->getPixelsHigh(), 80);
  EXPECT_EQ(engine.quadsOf(line).size(), 1u);

  // The hooks are set by free functions and not through the fixture, so the test takes both out
  // itself; otherwise later tests in the same process would run with them.
  setTextMeasureHook(nullptr);
  setTextRasterHook(nullptr);
}

}  // namespace
}  // namespace bz
