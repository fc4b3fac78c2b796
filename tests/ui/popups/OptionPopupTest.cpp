// The options popup on a stand-in hub: the lit settings, what each setting button stores and tells
// the Java side and the audio, the language and help pages, the credits lock, log-in and log-out.
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/core/SceneSwitch.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popups/PopupOption.h"
#include "src/ui/sprites/ClippingLayer.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

class OptionPopupTest : public UiServicesTest {
 protected:
  void SetUp() override {
    UiServicesTest::SetUp();
    optionLock = 0;
    // Online unless a test says otherwise; the log-in button just shows a message when this answer
    // is 0.
    activity->setIntAnswer("getNetworkState", 1);
    // The whole pictures at their artwork sizes (in points), so no placeholder covers a neighbour.
    const struct {
      const char* file;
      float w, h;
    } pictures[] = {{"option_08.png", 160, 32},   {"LoginNormal.png", 100, 36}, {"LogoutNormal.png", 100, 36},
                    {"ui_btn_close.png", 36, 36}, {"arrow_left.png", 28, 44},   {"arrow_right.png", 28, 44}};
    for (const auto& p : pictures) bz::TextureCache::shared().addImage(p.file, bz::Size(p.w, p.h));
  }
  void TearDown() override {
    // The factory and the hook set by the tests refer to their local variables, so they are
    // removed before the next test can run them.
    setCreditPopupFactory(nullptr);
    setLanguageChangeHook(nullptr);
    optionLock = 0;
    UiServicesTest::TearDown();
  }

  Popup_Option* open() {
    // Each call runs a new hub, so a test that opens the popup in a loop gets a new parent each
    // time.
    hub = runScene(SCENE_KIND_HUB);
    Popup_Option* popup = Popup_Option::show(hub);
    fixture.stepSeconds(0.4f);
    return popup;
  }
  void tapSetting(Popup_Option* popup, int tag) {
    bz::MenuItem* item = popup->getSettingButton(tag);
    // Ends this helper and not the calling test, which goes on with the failure recorded.
    ASSERT_NE(item, nullptr) << tag;
    // Taps at the button's place on screen instead of calling it directly, so a lit button ignores
    // it as it would a player's finger.
    fixture.tap(worldCentre(item));
  }
  // Which of the eleven setting buttons are lit (disabled), as a string of 0/1 by tag.
  static std::string lit(const Popup_Option* popup) {
    std::string s;
    // The tag is also the position in the string: 0 to 2 are the music, 3 and 4 the effects, and
    // then comes one pair for each of the three push settings.
    for (int tag = 0; tag < Popup_Option::kSettingButtonCnt; ++tag)
      s += popup->getSettingButton(tag)->isEnabled() ? '0' : '1';
    return s;
  }
  // Longer than a page change, so the old page is gone and the new one is at rest.
  void settle() { fixture.stepSeconds(0.4f); }

  FakeSceneLayer* hub = nullptr;
};

TEST_F(OptionPopupTest, OpensWithTheStoredSettingsLit) {
  struct Case {
    int bgm, effect, push01, push02, push03;
    const char* lit;  // tags 0..10
  };
  // The first row reads as 100 10 10 10 10: tune 1, effects on and all pushes on. The two kinds of
  // switch count in opposite ways, since a stored effect of 0 means on while a stored push of 0
  // means off.
  const Case cases[] = {
      {0, 0, 1, 1, 1, "10010101010"},
      {1, 1, 0, 0, 0, "01001010101"},  // tune 2 lit, tune 1 and off pressable
      {2, 0, 1, 0, 1, "00110100110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lit);
    // Stored before open(), because the popup takes its lit buttons from these values as it is
    // built.
    persistedSetInt("bgm", c.bgm);
    persistedSetInt("effect", c.effect);
    persistedSetInt("push01", c.push01);
    persistedSetInt("push02", c.push02);
    persistedSetInt("push03", c.push03);
    Popup_Option* popup = open();
    EXPECT_EQ(lit(popup), c.lit);
    EXPECT_EQ(popup->getParent(), hub);
    EXPECT_EQ(popup->getZOrder(), POPUP_Z);
    EXPECT_EQ(popup->getPageState(), Popup_Option::PAGE_MAIN);
    EXPECT_EQ(popup->getContentLayer()->getPosition(), bz::Vec2(0, 0));
    // Takes the popup off this round's hub without waiting for an exit slide.
    popup->destroyPopup();
  }
}

TEST_F(OptionPopupTest, SettingButtonsStoreTellTheJavaSideAndPlay) {
  persistedSetInt("bgm", 0);
  persistedSetInt("push01", 1);
  persistedSetInt("push02", 0);
  persistedSetInt("push03", 1);
  Popup_Option* popup = open();
  // Opening the popup does not count as changing an option; the first press below sets this to 1.
  EXPECT_EQ(persistedInt("saveOption"), 0);

  // Music off stops what plays; tune 1 afterwards starts its file again.
  playSound(SOUND_BGM_HUB_1);
  // Drops the call that started the hub music, so the counts below belong to the presses.
  audio->clearCalls();
  tapSetting(popup, Popup_Option::TAG_BGM_OFF);
  EXPECT_EQ(persistedInt("bgm"), 2);
  EXPECT_EQ(audioCalls("stopMusic"), 1);
  EXPECT_EQ(persistedInt("saveOption"), 1);
  EXPECT_EQ(lit(popup).substr(0, 3), "001");
  tapSetting(popup, Popup_Option::TAG_BGM_1);
  EXPECT_EQ(persistedInt("bgm"), 0);
  // The file numbers run the other way round from the tunes: tune 1 plays bgm02.ogg and tune 2
  // plays bgm01.ogg.
  EXPECT_EQ(audioCalls("playMusic bgm02.ogg loop"), 1);
  tapSetting(popup, Popup_Option::TAG_BGM_2);
  EXPECT_EQ(audioCalls("playMusic bgm01.ogg loop"), 1);
  EXPECT_EQ(lit(popup).substr(0, 3), "010");

  // Effects off stops the effects and silences the button itself.
  audio->clearCalls();
  tapSetting(popup, Popup_Option::TAG_EFFECT_OFF);
  EXPECT_EQ(persistedInt("effect"), 1);
  EXPECT_EQ(audioCalls("stopEffects"), 1);
  // The new value applies before the click would sound, so switching effects off is silent and
  // switching them on is heard.
  EXPECT_EQ(audioCalls("button.ogg"), 0);
  tapSetting(popup, Popup_Option::TAG_EFFECT_ON);
  EXPECT_EQ(persistedInt("effect"), 0);
  EXPECT_EQ(audioCalls("button.ogg"), 1);

  struct Push {
    int tag;
    const char* key;
    int value;
    const char* method;
    std::vector<bz::JavaArg> args;
  };
  // The rows are one sequence and cannot be reordered freely: the arguments carry the state left
  // by the rows before. From push01 = 1 and push03 = 1, the first row sends {0, 1} and the second
  // {0, 0}. setPush01Push02 is given push01 and push03, in spite of its name; push02 goes alone to
  // setLocalPush.
  const Push pushes[] = {
      {Popup_Option::TAG_PUSH01_OFF, "push01", 0, "setPush01Push02", {0, 1}},
      {Popup_Option::TAG_PUSH03_OFF, "push03", 0, "setPush01Push02", {0, 0}},
      {Popup_Option::TAG_PUSH01_ON, "push01", 1, "setPush01Push02", {1, 0}},
      {Popup_Option::TAG_PUSH02_ON, "push02", 1, "setLocalPush", {1}},
      {Popup_Option::TAG_PUSH02_OFF, "push02", 0, "setLocalPush", {0}},
      {Popup_Option::TAG_PUSH03_ON, "push03", 1, "setPush01Push02", {1, 1}},
  };
  for (const Push& p : pushes) {
    SCOPED_TRACE(p.tag);
    activity->clearCalls();
    tapSetting(popup, p.tag);
    EXPECT_EQ(persistedInt(p.key), p.value);
    const std::vector<bz::JavaStandIn::Call> calls = activity->callsTo(p.method);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, p.args);
    EXPECT_FALSE(popup->getSettingButton(p.tag)->isEnabled()) << "the chosen side is lit";
    // In each pair the on button comes right before the off button, so the partner of an on tag is
    // one higher and that of an off tag one lower.
    EXPECT_TRUE(popup->getSettingButton(p.value == 1 ? p.tag + 1 : p.tag - 1)->isEnabled());
  }

  // A lit button cannot be pressed again.
  activity->clearCalls();
  // Lit by the last row of the table, so this tap has to end without any Java call.
  tapSetting(popup, Popup_Option::TAG_PUSH03_ON);
  EXPECT_TRUE(activity->calls().empty());
}

TEST_F(OptionPopupTest, LanguagePageListsEveryLanguageInItsOwnScriptAndChangesIt) {
  // Starts from German, so that choosing Korean below is a real change.
  persistedSetInt("language", LANGUAGE_GERMAN + 1);
  std::vector<int> changed;
  // Reads the language at the moment of the call, which shows that the new one is already in force
  // when the hook runs.
  setLanguageChangeHook([&changed] { changed.push_back(getLanguage()); });
  Popup_Option* popup = open();
  tapPopupButton(popup, Popup_Option::TAG_LANGUAGE);
  settle();
  ASSERT_EQ(popup->getPageState(), Popup_Option::PAGE_LANGUAGE);
  // The main page does not wait behind the language page; it is removed when its slide ends and
  // built again on the way back.
  EXPECT_EQ(popup->getPage(Popup_Option::PAGE_MAIN), nullptr);
  EXPECT_EQ(popup->getContentLayer()->getPosition(), bz::Vec2(0, 0));

  // The order on screen from top to bottom. It is indexed by row, so it needs an entry for each of
  // the popup's rows.
  const std::vector<int> order = {LANGUAGE_ENGLISH, LANGUAGE_KOREAN,  LANGUAGE_JAPANESE, LANGUAGE_GERMAN,
                                  LANGUAGE_FRENCH,  LANGUAGE_SPANISH, LANGUAGE_ITALIAN,  LANGUAGE_CHINESE};
  for (int row = 0; row < Popup_Option::kLanguageRowCnt; ++row) {
    bz::MenuItem* item = popupButtonWithTag(popup, Popup_Option::TAG_LANGUAGE_ROW_0 + row);
    ASSERT_NE(item, nullptr);
    // The rows are 37 apart by their lower edges: row 0 stands at 351, row 1 at 314 and row 7 at
    // 92. Half the height leads from the edge to the centre.
    EXPECT_FLOAT_EQ(item->getPositionY(), 351 - 37 * row + item->getContentSize().height / 2);
    bz::Label* label = nullptr;
    // Keeps the first label found among the row's children and passes over the rest.
    for (bz::Node* child : item->getChildren()) label = label ? label : dynamic_cast<bz::Label*>(child);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), getText(TEXT_LANGUAGE_NAME, order[row]));
  }

  // The language button itself counted as an option; a row does not.
  persistedSetInt("saveOption", 0);
  tapPopupButton(popup, Popup_Option::TAG_LANGUAGE_ROW_0 + 1);
  EXPECT_EQ(persistedInt("language"), LANGUAGE_KOREAN + 1);
  EXPECT_EQ(changed, std::vector<int>{LANGUAGE_KOREAN});
  EXPECT_EQ(persistedInt("saveOption"), 0) << "a language row is not an option";
  // The hub is being rebuilt: a second row before it is gone changes nothing more.
  tapPopupButton(popup, Popup_Option::TAG_LANGUAGE_ROW_0 + 2);
  EXPECT_EQ(changed, std::vector<int>{LANGUAGE_KOREAN});
  EXPECT_EQ(persistedInt("language"), LANGUAGE_KOREAN + 1);
}

TEST_F(OptionPopupTest, SubPagesStepBackBeforeThePopupCloses) {
  Popup_Option* popup = open();
  // The second round opens help from the main page that the first round came back to, so the
  // rebuilt page has to work like the original.
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "close button");
    tapPopupButton(popup, Popup_Option::TAG_HELP);
    settle();
    ASSERT_EQ(popup->getPageState(), Popup_Option::PAGE_HELP);
    if (byBackKey) {
      fixture.backKey();
    } else {
      tapPopupButton(popup, Popup_Option::TAG_CLOSE);
    }
    settle();
    EXPECT_EQ(popup->getPageState(), Popup_Option::PAGE_MAIN);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_EQ(popup->getChildrenCount(), 2u) << "dimming and one page; the help page is gone";
    EXPECT_EQ(popup->getContentLayer()->getPosition(), bz::Vec2(0, 0));
    // The setting buttons belong to the main page, so finding one shows that they were made again.
    EXPECT_NE(popup->getSettingButton(0), nullptr);
  }
  // Covers the back key of the first round: the popup used it up for its own step and the hub did
  // not see it.
  EXPECT_EQ(hub->backKeys, 0);
  // On the main page there is nothing left to step back to, so the same key now closes the popup.
  fixture.backKey();
  EXPECT_TRUE(popup->isClosing());
  fixture.stepSeconds(0.3f);
  EXPECT_EQ(Popup_Root::openCount(), 0);
}

TEST_F(OptionPopupTest, HelpCarouselMovesOnePagePerCompletedMove) {
  Popup_Option* popup = open();
  tapPopupButton(popup, Popup_Option::TAG_HELP);
  settle();
  ASSERT_NE(popup->getHelpClip(), nullptr);
  EXPECT_EQ(popup->getHelpClip()->getClippingRect(), bz::Rect(15, 135, 294, 222));
  EXPECT_EQ(popup->getHelpCounter()->getString(), "1/3");

  tapPopupButton(popup, Popup_Option::TAG_HELP_NEXT);
  tapPopupButton(popup, Popup_Option::TAG_HELP_NEXT);  // during the move: ignored
  // The index moves on when the move starts and not when it ends, so the ignored second tap would
  // show here as 2.
  EXPECT_EQ(popup->getHelpIndex(), 1);
  EXPECT_EQ(popup->getHelpCounter()->getString(), "2/3") << "the counter changes at once";
  EXPECT_TRUE(popup->isHelpMoving());
  // Slightly longer than one move. After it the picture that left has been removed and a single
  // child is at rest in the clip.
  fixture.stepSeconds(1.05f);
  EXPECT_FALSE(popup->isHelpMoving());
  ASSERT_EQ(popup->getHelpClip()->getChildrenCount(), 1u);
  EXPECT_EQ(popup->getHelpClip()->getChildren()[0]->getPosition(), bz::Vec2(42, 145));

  // From index 1 these two moves go to 2 and then wrap round to 0.
  for (int i = 0; i < 2; ++i) {
    tapPopupButton(popup, Popup_Option::TAG_HELP_NEXT);
    fixture.stepSeconds(1.05f);
  }
  EXPECT_EQ(popup->getHelpIndex(), 0) << "three moves come back to the first page";
  EXPECT_EQ(popup->getHelpCounter()->getString(), "1/3");

  // Going back from the first page wraps the other way, from index 0 to 2, shown as 3/3.
  tapPopupButton(popup, Popup_Option::TAG_HELP_PREV);
  EXPECT_EQ(popup->getHelpCounter()->getString(), "3/3");
  fixture.stepSeconds(1.05f);
  EXPECT_EQ(popup->getHelpIndex(), 2);
  ASSERT_EQ(popup->getHelpClip()->getChildrenCount(), 1u);
  EXPECT_EQ(popup->getHelpClip()->getChildren()[0]->getPosition(), bz::Vec2(42, 145));
}

TEST_F(OptionPopupTest, CreditsLockEveryOptionUntilTheyGo) {
  bz::Layer* credits = nullptr;
  // Hands the popup a plain layer and keeps its address, so the test can take the credits away
  // itself.
  setCreditPopupFactory([&credits] { return credits = bz::Layer::create(); });
  persistedSetInt("bgm", 0);
  Popup_Option* popup = open();
  tapPopupButton(popup, Popup_Option::TAG_CREDIT);
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(credits->getParent(), popup);
  EXPECT_EQ(credits->getZOrder(), POPUP_Z_CREDIT);
  EXPECT_EQ(optionLock, 1);
  // The lock has to outlast a frame while the credits are still there, as it is looked at again on
  // each step.
  fixture.step();
  EXPECT_EQ(optionLock, 1);

  // Three ways in are tried under the lock: a setting, the log-in button and the back key. None of
  // them may act.
  activity->clearCalls();
  tapSetting(popup, Popup_Option::TAG_BGM_OFF);
  fixture.tap(worldCentre(popup->getLoginButton()));
  fixture.backKey();
  EXPECT_EQ(persistedInt("bgm"), 0);
  EXPECT_FALSE(popup->isClosing());
  EXPECT_TRUE(activity->callsTo("facebookLogin").empty());

  // The credits went (however they went): the options work again.
  credits->removeFromParent();
  // Removing the layer does not unlock by itself; the popup notices on its next frame that the
  // credits are gone.
  fixture.step();
  EXPECT_EQ(optionLock, 0);
  tapSetting(popup, Popup_Option::TAG_BGM_OFF);
  EXPECT_EQ(persistedInt("bgm"), 2);

  // Without a credits popup to show, nothing locks.
  setCreditPopupFactory(nullptr);
  tapPopupButton(popup, Popup_Option::TAG_CREDIT);
  EXPECT_EQ(optionLock, 0);
}

TEST_F(OptionPopupTest, LoginOrLogoutFollowsTheSocialSession) {
  Popup_Option* popup = open();
  EXPECT_TRUE(popup->getLoginButton()->isVisible());
  EXPECT_FALSE(popup->getLogoutButton()->isVisible());
  // The popup is already open when the answer changes. It asks again on each frame and swaps the
  // visible button without being reopened.
  activity->setIntAnswer("isFacebookLogin", 1);
  fixture.step();
  EXPECT_FALSE(popup->getLoginButton()->isVisible());
  EXPECT_TRUE(popup->getLogoutButton()->isVisible());
  activity->setIntAnswer("isFacebookLogin", 0);
  fixture.step();
  EXPECT_TRUE(popup->getLoginButton()->isVisible());
}

TEST_F(OptionPopupTest, LoginWithoutANetworkSaysSoAndWithOneSwitchesTheAccount) {
  activity->setIntAnswer("getNetworkState", 0);
  Popup_Option* popup = open();
  fixture.tap(worldCentre(popup->getLoginButton()));
  std::vector<Popup_Common*> shown;
  // The message is added to the options popup itself and not to the hub, so the search goes
  // through the popup's children.
  for (bz::Node* child : popup->getChildren()) {
    if (auto* p = dynamic_cast<Popup_Common*>(child)) shown.push_back(p);
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(shown[0]->getMessageText(), getText(TEXT_NO_NETWORK));
  EXPECT_EQ(shown[0]->getZOrder(), POPUP_Z);
  EXPECT_TRUE(activity->callsTo("facebookLogin").empty());
  // Removed at once, because while it is up it would take the taps meant for the log-in button
  // beneath it.
  shown[0]->destroyPopup();

  activity->setIntAnswer("getNetworkState", 1);
  // Logging in reloads the hub through this factory, so it has to be there before the tap.
  setSceneFactory(SCENE_KIND_HUB, [] { return makeFakeScene(SCENE_KIND_HUB); });
  appInfo.guest = 1;
  fixture.tap(worldCentre(popup->getLoginButton()));
  fixture.tap(worldCentre(popup->getLoginButton()));  // before the hub is replaced
  // One call for two taps: once the change of hub has started, the button no longer acts.
  EXPECT_EQ(activity->callsTo("facebookLogin").size(), 1u);
  EXPECT_EQ(appInfo.guest, 0);
  EXPECT_TRUE(appInfo.loading_shown);
}

TEST_F(OptionPopupTest, LogoutForgetsTheChoiceAndFadesToTheTitleOnce) {
  setSceneFactory(SCENE_KIND_TITLE, [] { return makeFakeScene(SCENE_KIND_TITLE); });
  // Has to be set before the popup opens, since the log-out button shows only during a social
  // session.
  activity->setIntAnswer("isFacebookLogin", 1);
  Popup_Option* popup = open();
  // Values other than 0, so that the checks below show the log-out clearing them.
  appUserInfo.select_item[0] = 2;
  appUserInfo.select_item[1] = 4;
  appUserInfo.msg_cnt = 7;
  fixture.tap(worldCentre(popup->getLogoutButton()));
  fixture.tap(worldCentre(popup->getLogoutButton()));
  EXPECT_EQ(appUserInfo.select_item[0], 0);
  EXPECT_EQ(appUserInfo.select_item[1], 0);
  EXPECT_EQ(appUserInfo.msg_cnt, 0);
  EXPECT_EQ(activity->callsTo("facebookLogout").size(), 1u);
  // Covers the fade and the scene change. The hub and the popup are gone by then, so just the
  // running layer is examined.
  fixture.stepSeconds(0.6f);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  ASSERT_NE(runningSceneLayer(), nullptr);
  EXPECT_EQ(runningSceneLayer()->getTag(), SCENE_TAG_TITLE);
}

}  // namespace
