/*
 * Checks animation projects from XML to moving parts: loading by name, creating symbols, playing
 * them and refusing damaged text. A project hands out symbols by name, and a symbol moves its
 * child parts along timed keys as its clock advances. That clock is driven by engine frames in one
 * test and by direct update calls in another, where exact times matter. Tests that run no frames
 * drain the autorelease pool themselves, since no frame does it for them.
 */
#include "engine/fx/AnimationProject.h"

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

TEST(AnimationProject, TheGameProjectHasEverySymbolThePlaySceneNames) {
  AnimationProject* project = AnimationProject::load("APP10001");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(AnimationProject::load("APP10001"), project);  // read once, kept
  EXPECT_EQ(project->getName(), "APP10001");
  for (const char* name : {"Symbol1", "last_1en", "last_3en", "last_1kr", "last_3kr", "last_1jp", "last_3jp"}) {
    SCOPED_TRACE(name);
    // Creates a symbol for each name in turn; the pool holds them until the drain at the end.
    AnimationSymbol* symbol = project->createSymbol(name);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->getName(), name);
    EXPECT_GT(symbol->getDuration(), 0);
    EXPECT_GE(symbol->getChildrenCount(), 1u);
  }
  // An unknown symbol or project gives null, not an empty object, so callers must check before
  // use.
  EXPECT_EQ(project->createSymbol("last_2en"), nullptr);
  EXPECT_EQ(AnimationProject::load("APP99999"), nullptr);
  AutoreleasePool::current().drain();
}

// The ready/go lead-in as the play scene uses it: add, play, and remove after 2 s.
TEST(AnimationProject, ReadyThenGoPlaysAndTheNodeCanBeRemoved) {
  HeadlessFixture engine;
  Scene* scene = Scene::create();
  Layer* hud = Layer::create();
  scene->addChild(hud);
  engine.run(scene);
  AnimationProject* project = AnimationProject::load("APP10001");  // kept for the process
  ASSERT_NE(project, nullptr);
  // Counted after the project is loaded, because the project stays in memory and would otherwise
  // look like a leak.
  long before = Ref::liveCount();

  AnimationSymbol* symbol = project->createSymbol("Symbol1");
  ASSERT_NE(symbol, nullptr);
  int completions = 0;
  symbol->setCompletion([&] { ++completions; });
  // The symbol is attached through its node, and from here on the scene keeps it alive and updates
  // it.
  hud->addChild(symbol->getNode(), 3);
  symbol->play();
  ASSERT_EQ(symbol->getChildrenCount(), 2u);
  Node* ready = symbol->getChildren()[0];
  Node* go = symbol->getChildren()[1];

  // Sampled at 0.5, 1.5 and 2.1 s, which lands once in the first part, once in the second and once
  // past the end. Staying clear of the switching moments keeps rounding of the frame times from
  // mattering.
  engine.stepSeconds(0.5f);
  EXPECT_EQ(ready->getOpacity(), 255);
  EXPECT_EQ(go->getOpacity(), 0);
  EXPECT_EQ(ready->getPosition(), Vec2(160, 270));
  engine.stepSeconds(1.0f);
  EXPECT_EQ(ready->getOpacity(), 0);
  EXPECT_EQ(go->getOpacity(), 255);
  EXPECT_TRUE(symbol->isPlaying());
  engine.stepSeconds(0.6f);
  EXPECT_FALSE(symbol->isPlaying());
  // The callback must come exactly once, at the end of the run, and not again in frames after it.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(go->getOpacity(), 0);  // holds the last frame

  symbol->getNode()->removeFromParent();
  // One more frame lets references still waiting in the pool go before the live objects are
  // counted.
  engine.step();
  EXPECT_EQ(hud->getChildrenCount(), 0u);
  EXPECT_EQ(Ref::liveCount(), before);  // the symbol and its parts are gone
}

// No scene is running, so time moves only through the update calls and each position can be worked
// out by hand.
TEST(AnimationProject, KeysInterpolateHoldAndLoop) {
  std::string error;
  AnimationProject* project = AnimationProject::createFromXml(R"(
    <project name="T">
      <symbol name="once" duration="2">
        <picture file="missing_picture.png" anchorX="0" anchorY="1">
          <key t="0" x="0" opacity="0" rotation="10"/>
          <key t="1" x="100" opacity="255"/>
        </picture>
      </symbol>
      <symbol name="looped" duration="2" loop="true">
        <text string="hi" size="20" color="10,20,30"><key t="0" y="0"/><key t="2" y="200"/></text>
      </symbol>
    </project>)",
                                                              &error);
  ASSERT_NE(project, nullptr) << error;
  AnimationSymbol* once = project->createSymbol("once");
  Node* part = once->getChildren().at(0);
  EXPECT_EQ(part->getOpacity(), 0);  // first frame before play
  EXPECT_EQ(part->getAnchorPoint(), Vec2(0, 1));
  once->play();
  // Halfway between the keys at 0 and 1, x is 50 and opacity 127.5, which rounds to 128.
  once->update(0.5f);
  EXPECT_FLOAT_EQ(part->getPositionX(), 50);
  EXPECT_EQ(part->getOpacity(), 128);
  EXPECT_FLOAT_EQ(part->getRotation(), 10);  // one key: constant
  once->update(1.0f);
  EXPECT_FLOAT_EQ(part->getPositionX(), 100);  // past the last key: held
  // The clock would stand at 6.5, but a symbol that does not loop stops at its duration of 2.
  once->update(5.0f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_FLOAT_EQ(once->getTime(), 2);

  AnimationSymbol* looped = project->createSymbol("looped");
  Node* text = looped->getChildren().at(0);
  EXPECT_EQ(text->getColor(), Color3B(10, 20, 30));
  looped->play();
  // 2.5 s wraps round the duration of 2 to 0.5, a quarter of the way from 0 to 200, hence 50.
  looped->update(2.5f);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FLOAT_EQ(text->getPositionY(), 50);
  AutoreleasePool::current().drain();
}

// Each text breaks one rule, and its label names the failing case in the test output. A key value
// of nan is among them because common number parsers accept that spelling, while a position needs
// a finite number.
TEST(AnimationProject, DamagedProjectTextIsRefusedWithAReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"not XML", "<project"},
      {"no project", "<other/>"},
      {"no project name", "<project><symbol name='a'/></project>"},
      {"nameless symbol", "<project name='p'><symbol/></project>"},
      {"twice", "<project name='p'><symbol name='a'/><symbol name='a'/></project>"},
      {"bad duration", "<project name='p'><symbol name='a' duration='soon'/></project>"},
      {"negative duration", "<project name='p'><symbol name='a' duration='-1'/></project>"},
      {"unknown part", "<project name='p'><symbol name='a'><movie/></symbol></project>"},
      {"picture without file", "<project name='p'><symbol name='a'><picture/></symbol></project>"},
      {"bad size", "<project name='p'><symbol name='a'><text size='0'/></symbol></project>"},
      {"bad colour", "<project name='p'><symbol name='a'><text color='1,2'/></symbol></project>"},
      {"falling key times",
       "<project name='p'><symbol name='a'><text><key t='1'/><key t='0.5'/></text></symbol></project>"},
      {"key without time", "<project name='p'><symbol name='a'><text><key x='1'/></text></symbol></project>"},
      {"bad key value", "<project name='p'><symbol name='a'><text><key t='0' x='nan'/></text></symbol></project>"},
  };
  for (const auto& [label, xml] : cases) {
    SCOPED_TRACE(label);
    // Declared inside the loop, so a reason left by an earlier case cannot pass for this one's.
    std::string error;
    EXPECT_EQ(AnimationProject::createFromXml(xml, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace bz
