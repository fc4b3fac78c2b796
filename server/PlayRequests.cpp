// One game: setGame spends a wobblet and the items' coins, score settles experience, levels,
// coins, records and the weekly best; record shows the lifetime figures.
#include <string>

#include "server/AnswerBlocks.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Requests.h"

namespace brimzo_server {

namespace {

constexpr int64_t kItemTypeGame = 1;

// The three item slots: 0 for an empty slot (or the free first use, which is not charged).
void readItemSlots(const Json::Value& body, int64_t slots[3]) {
  const Json::Value& codes = readArray(body, "item_code", 3);
  // readArray has already refused more than three elements, so this catches fewer.
  if (codes.size() != 3) throw BadRequest(400, "item_code must hold three slots");
  for (Json::ArrayIndex i = 0; i < 3; ++i) {
    if (!codes[i].isInt()) throw BadRequest(400, "item_code holds a non-integer");
    slots[i] = codes[i].asInt();
  }
}

void addItemPlay(Database& db, int64_t accountId, int64_t code) {
  // The first play of an item inserts a count of 1; later ones hit the primary key of account and
  // item and add 1 to the row.
  Stmt(db,
       "INSERT INTO item_play(account_id, item_code, cnt) VALUES(?1, ?2, 1)"
       " ON CONFLICT(account_id, item_code) DO UPDATE SET cnt = cnt + 1")
      .bind(1, accountId)
      .bind(2, code)
      .run();
}

}  // namespace

// Checks everything before it changes the account. USR and TIME_INFO are filled ahead of the
// checks, so a refusal's blocks hold the current figures, and are filled again once the game is
// paid for.
void handleSetGame(Request& req, Answer& answer) {
  Account& a = req.account;
  if (readInt(req.body, "item_type") != kItemTypeGame) throw BadRequest(400, "item_type must be 1");
  int64_t slots[3];
  readItemSlots(req.body, slots);
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);

  int64_t price = 0;
  for (int i = 0; i < 3; ++i) {
    if (slots[i] == 0) continue;
    const ItemEntry* item = findItem(slots[i]);
    // Compares a slot with those before it: 5, 0, 5 is refused at the third slot, while 0, 0, 5
    // passes because empty slots are skipped above.
    bool repeated = (i > 0 && slots[i] == slots[0]) || (i > 1 && slots[i] == slots[1]);
    if (!item || repeated) return answer.result(kStateUnknownGoods, "unknown or repeated item");
    if (item->minLv > a.lv) return answer.result(kStateItemLocked, "item not open at this level");
    price += item->coin;
  }
  // The coins are checked before spendLife, so a player short of coins does not lose a wobblet.
  if (a.coin < price) return answer.result(kStateNoCoins, "not enough coins");
  if (!spendLife(a, req.now)) return answer.result(kStateNoWobblet, "no wobblet left");
  a.coin -= price;
  a.gameOpen = 1;
  // Kept on the account for handleScore, which counts these items when the game is settled.
  for (int i = 0; i < 3; ++i) a.gameItems[i] = slots[i];
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.result(kStateOk);
}

// Settles the open game once: gameOpen is cleared on the way, so a second report of the same game
// gets kStateNoGame. The slots in the body must be well formed, but their values are not used.
void handleScore(Request& req, Answer& answer) {
  Account& a = req.account;
  if (readInt(req.body, "item_type") != kItemTypeGame) throw BadRequest(400, "item_type must be 1");
  int64_t slots[3];
  readItemSlots(req.body, slots);
  int64_t score = readInt(req.body, "score");
  int64_t dash = readInt(req.body, "dash_cnt", 0);
  if (!a.gameOpen) return answer.result(kStateNoGame, "no game was started");
  // Nothing has changed yet at this point, so the game stays open after this refusal.
  if (score < 0 || score > kMaxScore) return answer.result(kStateBadScore, "score out of range");

  // The bonus and bfExp describe the player before this game, so both are read before level and
  // experience change.
  int32_t bonus = levelBonus(static_cast<int32_t>(a.lv));
  int64_t bfExp = a.exp;
  int32_t gained = gameExp(score), gameReward = gameCoin(score);
  a.exp += gained;
  int32_t newLv = levelForExp(a.exp);
  int32_t lvReward = 0;
  // Pays for each level passed, not just the last: going from 3 to 5 adds levelUpCoin(4) and
  // levelUpCoin(5). The loop does not run when the level stays the same.
  for (int32_t lv = static_cast<int32_t>(a.lv) + 1; lv <= newLv; ++lv) lvReward += levelUpCoin(lv);
  // A player already at or above kMaxRefillLife is left alone, so a larger stock is not cut down.
  if (newLv > a.lv && a.life < kMaxRefillLife) {
    // A new level fills the wobblets.
    a.life = kMaxRefillLife;
    a.lifeAt = req.now;
  }
  // Set only now, because the loop and the refill test above compare against the old level.
  a.lv = newLv;
  a.coin += gameReward + lvReward;
  if (score > a.hiScore) a.hiScore = score;
  if (dash > a.hiDash) a.hiDash = dash;
  a.totalScore += score;
  a.playCnt += 1;
  if (score > a.weekScore) a.weekScore = score;
  // The items counted are the ones setGame charged (or gave free), not what the report claims.
  for (int64_t code : a.gameItems) {
    if (code > 0) addItemPlay(req.db, a.id, code);
  }
  a.gameOpen = 0;
  for (int64_t& code : a.gameItems) code = 0;

  Json::Value reward(Json::objectValue);
  // Success is reported here; this path writes no RESULT block, and commit keeps its default of
  // true.
  reward["state"] = kStateOk;
  reward["bf_exp"] = static_cast<Json::Int>(bfExp);
  reward["bonus"] = bonus;
  reward["exp"] = static_cast<Json::Int>(a.exp);
  reward["lv"] = newLv;
  reward["game_reward"] = gameReward;
  reward["lv_reward"] = lvReward;
  answer.blocks["REWARD"] = reward;
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.blocks["RECODE"] = recodeBlock(a);
  // The ranking reads the weekly bests from the database, so the row is written first.
  saveAccount(req.db, a);
  // Marks this state as the written one, so the comparison after the handler finds no change to
  // save again.
  req.stored = a;
  answer.blocks["RANK"] = rankBlock(req.db, a, req.now);
}

void handleRecord(Request& req, Answer& answer) {
  answer.blocks["RECODE"] = recodeBlock(req.account);
  answer.blocks["ITEM_RECODE"] = itemRecodeBlock(req.db, req.account);
  answer.result(kStateOk);
}

}  // namespace brimzo_server
