// Buying with coins (wobblet packs) and crediting store purchases (coin packs).
#include <string>

#include "server/AnswerBlocks.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Requests.h"

namespace brimzo_server {

namespace {

constexpr int64_t kItemTypeWobbletPack = 2;
constexpr size_t kMaxProductIdLength = 31;
constexpr size_t kMaxOrderIdLength = 64;
const char kDevReceiptPrefix[] = "DEV-RECEIPT:";

// Accepts ASCII letters, digits, dot, hyphen and underscore. An empty text passes too, so
// handleReceipt tests for that itself.
bool orderIdCharsOk(const std::string& order) {
  for (char c : order) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Sells a pack that either extends the ticket or adds wobblets, depending on ticketSec. The coins
// are taken only after the pack is known and affordable.
void handleBuyLifeShop(Request& req, Answer& answer) {
  Account& a = req.account;
  if (readInt(req.body, "item_type") != kItemTypeWobbletPack) throw BadRequest(400, "item_type must be 2");
  const WobbletPack* pack = findWobbletPack(readInt(req.body, "item_code"));
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  if (!pack) return answer.result(kStateUnknownGoods, "unknown wobblet pack");
  if (a.coin < pack->coin) return answer.result(kStateNoCoins, "not enough coins");
  a.coin -= pack->coin;
  if (pack->ticketSec > 0) {
    // A running ticket is extended from its end, an expired one from now. With now 1000 and a pack
    // of 600 seconds, a ticket until 1500 runs to 2100, and one that ended at 900 runs to 1600.
    a.ticketUntil = (a.ticketUntil > req.now ? a.ticketUntil : req.now) + pack->ticketSec;
  } else {
    addLife(a, pack->life, req.now);
  }
  answer.blocks["USR"] = userBlock(a, false);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.result(kStateOk);
}

// The development store writes "DEV-RECEIPT:<product id>:<order id>"; each order is credited
// once. Real store receipts need the store's verification, which this server does not have, so
// they are refused rather than trusted.
void handleReceipt(Request& req, Answer& answer) {
  Account& a = req.account;
  // Called for its check alone: a missing or non-integer flag gives a 400, and the value is
  // dropped.
  readInt(req.body, "receipt_flag");
  std::string productId = readText(req.body, "product_id", kMaxTextLength);
  std::string receipt = readText(req.body, "receipt", kMaxReceiptLength);
  answer.blocks["USR"] = userBlock(a, false);

  if (receipt.rfind(kDevReceiptPrefix, 0) != 0) {
    return answer.result(kStateReceiptRefused, "not a development receipt");
  }
  std::string rest = receipt.substr(sizeof(kDevReceiptPrefix) - 1);
  // The first colon splits the rest: "p1:ord-7" gives product p1 and order ord-7. A second colon
  // would land in the order id, where orderIdCharsOk refuses it.
  size_t colon = rest.find(':');
  if (colon == std::string::npos) return answer.result(kStateReceiptRefused, "receipt has no order id");
  std::string receiptProduct = rest.substr(0, colon), order = rest.substr(colon + 1);
  if (order.empty() || order.size() > kMaxOrderIdLength || !orderIdCharsOk(order)) {
    return answer.result(kStateReceiptRefused, "receipt order id is malformed");
  }
  // The product named in the receipt must match the one in the request, which decides the pack
  // credited below.
  if (receiptProduct.size() > kMaxProductIdLength || receiptProduct != productId) {
    return answer.result(kStateReceiptRefused, "receipt is for another product");
  }
  const CoinPack* pack = findCoinPack(productId.c_str());
  if (!pack) return answer.result(kStateUnknownGoods, "unknown product");
  {
    // Looks the order up across all accounts, so one used by another player is refused as well.
    // Asking first gives a repeat its own state instead of a failed INSERT on the primary key.
    Stmt used(req.db, "SELECT 1 FROM receipt WHERE order_id = ?1");
    used.bind(1, order);
    if (used.step()) return answer.result(kStateReceiptUsed, "this order was credited before");
  }
  // The receipt row and the coins belong to one transaction: if only the coins were kept, the same
  // order could be credited again.
  Stmt(req.db, "INSERT INTO receipt(order_id, account_id, product_id, credited_at) VALUES(?1, ?2, ?3, ?4)")
      .bind(1, order)
      .bind(2, a.id)
      .bind(3, productId)
      .bind(4, req.now)
      .run();
  a.coin += pack->coin;
  a.inappYn = 1;
  answer.blocks["USR"] = userBlock(a, false);
  answer.result(kStateOk);
}

}  // namespace brimzo_server
