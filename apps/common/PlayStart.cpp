/*
 * Starts the game in the mode the runner chose and lets scripts look at it from outside. The dump
 * functions walk the director's running scene and the global account records and return plain
 * text, while visibleButtons() returns the menu items with their world positions. The dumps look
 * through a fade to the scene coming in; visibleButtons() and runningSceneName() report nothing
 * until the fade is over, so a script does not act on a half-shown scene.
 */
#include "apps/common/PlayStart.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/SceneSwitch.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"

#include "src/play/rules/BlockManager.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/scene/GameScene.h"

namespace {

// During a fade the director's running scene is the transition itself, so the incoming scene is
// taken out of it. Null when no scene runs.
bz::Scene* runningContent() {
  bz::Scene* s = bz::Director::getInstance()->getRunningScene();
  if (auto* fade = dynamic_cast<bz::TransitionFade*>(s)) s = fade->getInScene();
  return s;
}

// Gives the readable type name without the engine's namespace, so a bz::Label prints as Label. The
// demangler allocates its result with malloc, hence std::free as the deleter; if it fails, the
// mangled name is used.
std::string className(const bz::Node& n) {
  const char* mangled = typeid(n).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && name ? name.get() : mangled;
  if (out.rfind("bz::", 0) == 0) out.erase(0, 4);
  return out;
}

// Writes a node before its children, two blanks of indent per level. The fixed buffer cuts off an
// overlong line instead of overflowing.
void treeLines(const bz::Node& n, int depth, std::string& out) {
  char line[256];
  bz::Vec2 p = n.getPosition();
  std::snprintf(line, sizeof line, "%*s%s tag=%d pos=%.1f,%.1f%s\n", depth * 2, "", className(n).c_str(), n.getTag(),
                p.x, p.y, n.isVisible() ? "" : " hidden");
  if (auto* label = dynamic_cast<const bz::Label*>(&n)) {
    // What a player would read: the text, its font and colour (a label without a font or drawn in
    // the panel's own colour shows nothing).
    out.append(line, std::strlen(line) - 1);
    bz::Color3B c = label->getColor();
    std::string text = label->getString();
    // A line break inside a label becomes a backslash and an n, which keeps the dump at one line
    // per node. The search goes on from the backslash and cannot find the same break twice.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) text.replace(at, 1, "\\n");
    std::snprintf(line, sizeof line, " font=\"%s\" size=%g color=%d,%d,%d opacity=%d text=\"",
                  label->getFontName().c_str(), label->getFontSize(), c.r, c.g, c.b, label->getOpacity());
    // The text is added outside the fixed buffer, so a long label is not cut.
    out += line + text + "\"\n";
  } else {
    out += line;
  }
  for (const bz::Node* c : n.getChildren()) treeLines(*c, depth + 1, out);
}

// A hidden node ends the walk for its whole subtree. menuEnabled is passed by value, so a menu's
// setting reaches its own descendants but not its siblings, and the nearest menu above an item
// decides. Disabled items are still listed, with enabled false.
void collectButtons(const bz::Node& n, int depth, bool menuEnabled, std::vector<VisibleButton>& out) {
  if (!n.isVisible()) return;
  if (auto* menu = dynamic_cast<const bz::Menu*>(&n)) menuEnabled = menu->isEnabled();
  if (auto* item = dynamic_cast<const bz::MenuItem*>(&n)) {
    bz::Size size = item->getContentSize();
    // Converting from the item's own space takes in the position and scale of its parents, so the
    // point can be used directly as a touch position.
    bz::Vec2 centre = item->convertToWorldSpace(bz::Vec2(size.width / 2, size.height / 2));
    out.push_back({item->getTag(), centre.x, centre.y, menuEnabled && item->isEnabled(), depth});
  }
  for (const bz::Node* c : n.getChildren())
    if (c) collectButtons(*c, depth + 1, menuEnabled, out);
}

}  // namespace

std::vector<VisibleButton> visibleButtons() {
  std::vector<VisibleButton> out;
  bz::Scene* scene = bz::Director::getInstance()->getRunningScene();
  if (scene && !dynamic_cast<bz::TransitionFade*>(scene)) collectButtons(*scene, 0, true, out);
  return out;
}

// Cuts the name out of dumpState(), so the two cannot disagree: "scene hub" followed by a line
// break gives "hub". A scene that is already queued as the next one also gives "", because the
// running one is about to go.
std::string runningSceneName() {
  bz::Scene* scene = bz::Director::getInstance()->getRunningScene();
  if (!scene || dynamic_cast<bz::TransitionFade*>(scene) || bz::Director::getInstance()->getNextScene()) return "";
  std::string state = dumpState();
  const std::string key = "scene ";
  size_t at = state.find(key);
  if (at == std::string::npos) return "";
  size_t end = state.find('\n', at);
  return state.substr(at + key.size(), end - at - key.size());
}

bool runnerWaitsOnNetwork() { return bz::HttpClient::pendingCountAll() > 0 || appInfo.loading_shown; }

RunnerStartMode runnerStartMode(bool play, bool offline) {
  if (play) return RunnerStartMode::OfflineGame;
  return offline ? RunnerStartMode::OfflineHub : RunnerStartMode::Online;
}

// Online sets neither option, OfflineHub sets offlinePlay alone, and OfflineGame sets both.
bool runnerStart(RunnerStartMode mode) {
  AppStartOptions options;
  options.offlinePlay = mode != RunnerStartMode::Online;
  options.playFirst = mode == RunnerStartMode::OfflineGame;
  return AppDelegate::shared().applicationDidFinishLaunching(options);
}

// The tag finds the node and the cast confirms its type; a missing child passes through the cast
// as nullptr.
GameScene* runningGameScene() {
  bz::Scene* scene = runningContent();
  return scene ? dynamic_cast<GameScene*>(scene->getChildByTag(SCENE_TAG_PLAY)) : nullptr;
}

// A running game returns early with its figures and board. The other scenes each format their own
// lines into the shared buffer and meet at the end, where the overlay flag is added.
std::string dumpState() {
  bz::Scene* scene = runningContent();
  std::string out;
  char line[160];
  if (!scene) return "scene none\n";
  if (auto* game = dynamic_cast<GameScene*>(scene->getChildByTag(SCENE_TAG_PLAY))) {
    const bz::rules::RulesCore& core = game->rules();
    // multipleLevel counts from 0, so level 0 is printed as multiplier 1.
    std::snprintf(line, sizeof line, "scene play\nstate %d\nclock %.2f\ntimeLimit %d\nscore %d\nmultiplier %d\n",
                  game->gameState, game->gameTime, game->timeLimit, game->score(), core.multipleLevel + 1);
    out += line;
    out += "board";
    const int width = bz::rules::BLOCK_WIDTH_CNT, height = bz::rules::BLOCK_TOTAL_CNT / width;
    for (int row = height - 1; row >= 0; --row) {  // as on screen: the top row first
      out += "\n ";
      for (int col = 0; col < width; ++col) {
        // Blocks are numbered from the bottom left, row by row: on a board 6 wide and 6 high the
        // first cell printed is number 30. An empty cell prints a dot.
        const bz::rules::BlockObject* b = bz::rules::BlockManager::getBlockWithBlockNum(core.blocks, row * width + col);
        if (!b) {
          out += " .";
        } else if (b->isSpecial) {
          // Special types 0, 1 and 2 print as S, X and C and any other value as a question mark,
          // so the lookup stays inside the string. Type 1 of kind 4 prints "X4".
          std::snprintf(line, sizeof line, " %c%d",
                        "SXC?"[b->specialType >= 0 && b->specialType < 3 ? b->specialType : 3], b -> kind);
          out += line;
        } else {
          std::snprintf(line, sizeof line, " %d", b->kind);
          out += line;
        }
      }
    }
    return out + "\n";
  }
  // The other scenes: which one, whether a popup or the overlay holds the buttons, and what the
  // scene shows of the last game.
  const int lock = isButtonLock() ? 1 : 0;
  // Each scene is recognised by the tag of its child; the hub and the shop must also have the
  // expected type, because their members are read. Whatever matches nothing is reported by its
  // scene_type number.
  if (auto* hub = dynamic_cast<RankingScene*>(scene->getChildByTag(SCENE_TAG_HUB))) {
    std::snprintf(line, sizeof line, "scene hub\nlock %d\noffline %d\npage %d\nplayerRow %d\ncurrentscore %d\n", lock,
                  appInfo.isOfflinePlay, hub->rankingState, hub->playerRow, persistedInt("currentscore"));
  } else if (auto* shop = dynamic_cast<ShopResultScene*>(scene->getChildByTag(SCENE_TAG_SHOP_RESULT))) {
    std::snprintf(line, sizeof line, "scene shop\nlock %d\nview %d\n", lock, shop->viewState);
  } else if (scene->getChildByTag(SCENE_TAG_TITLE)) {
    std::snprintf(line, sizeof line, "scene title\nlock %d\n", lock);
  } else {
    std::snprintf(line, sizeof line, "scene kind %d\nlock %d\n", static_cast<int>(appInfo.scene_type), lock);
  }
  // The loading overlay: the game waits on the server.
  return line + std::string("overlay ") + (appInfo.loading_shown ? "1" : "0") + "\n";
}

// Prints the records in a fixed order. Each list starts with its name and length, so a script
// knows how many indented rows follow; a list that does not exist yet counts as 0.
std::string dumpPlayer() {
  std::string out;
  char line[512];
  // The arguments go straight to snprintf, so each format must match their types exactly. A piece
  // longer than the buffer is cut.
  auto add = [&](const char* fmt, auto... args) {
    std::snprintf(line, sizeof line, fmt, args...);
    out += line;
  };
  // An empty id is printed as a dash, so the words after it keep their places for a script that
  // splits on blanks.
  add("login %d guest %d offline %d id %s name \"%s\"\n", appInfo.login_done, appInfo.guest, appInfo.isOfflinePlay,
      appInfo.social_id[0] ? appInfo.social_id : "-", appInfo.social_name);
  add("lv %d exp %d exp_percent %d coin %d life %d hi_score %d bonus %d msg_cnt %d\n", appUserInfo.lv, appUserInfo.exp,
      appUserInfo.exp_percent, appUserInfo.coin, appUserInfo.life, appUserInfo.hi_score, appUserInfo.bonus,
      appUserInfo.msg_cnt);
  add("remain_life_sec %d remain_next_rank_sec %d day_reward_coin %d day_reward_day %d\n", appUserInfo.remain_life_sec,
      appUserInfo.remain_next_rank_sec, appUserInfo.day_reward_coin, appUserInfo.day_reward_day);
  add("before lv %d exp_percent %d rank %d\n", beforeUserInfo.lv, beforeUserInfo.exp_percent, beforeUserInfo.rank);
  add("after lv %d exp %d bf_exp %d game_reward %d lv_reward %d rank %d\n", afterUserInfo.lv, afterUserInfo.exp,
      afterUserInfo.bf_exp, afterUserInfo.game_reward, afterUserInfo.lv_reward, afterUserInfo.rank);
  // Shared by this week's and last week's ranking. The row number is the place in the list plus
  // one, not a stored rank.
  auto rows = [&](const char* name, bz::Array* list) {
    size_t n = list ? list->count() : 0;
    add("%s %zu\n", name, n);
    for (size_t i = 0; i < n; ++i) {
      auto* r = list->at<RankingJsonObject>(i);
      add("  %zu %s lv %d score %d send %d\n", i + 1, r->id, r->lv, r->score, r->remain_life_send_time);
    }
  };
  rows("ranking", appInfo.ranking_list);
  rows("last_ranking", appInfo.last_ranking_list);
  add("last_week_rank %d\n", appInfo.last_week_rank);
  size_t messages = messageList ? messageList->count() : 0;
  add("messages %zu\n", messages);
  for (size_t i = 0; i < messages; ++i) {
    auto* m = messageList->at<MessageObject>(i);
    add("  seq %d from %s coin %d life %d\n", m->seq, m->sender_id, m->coin, m->life);
  }
  size_t items = itemList ? itemList->count() : 0;
  add("items %zu\n", items);
  for (size_t i = 0; i < items; ++i) {
    auto* it = itemList->at<ItemObject>(i);
    add("  code %d coin %d min_lv %d\n", it->item_code, it->coin, it->min_lv);
  }
  size_t packs = coinShopList ? coinShopList->count() : 0;
  add("coin_packs %zu\n", packs);
  for (size_t i = 0; i < packs; ++i) {
    auto* p = coinShopList->at<InappObject>(i);
    add("  %s coin %d\n", p->product_id, p->coin);
  }
  return out;
}

std::string dumpTree() {
  bz::Scene* scene = runningContent();
  if (!scene) return "(no scene)\n";
  std::string out;
  treeLines(*scene, 0, out);
  return out;
}
