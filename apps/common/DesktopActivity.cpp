#include "apps/common/DesktopActivity.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/JavaStandIn.h"
#include "src/bridge/entry/NativeEntry.h"
#include "src/net/PacketType.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"

namespace {

// The reward code the offer wall reports, and what one finished offer gives.
constexpr int kOfferWallFunc = 3;
constexpr int kOfferWallCoin = 100;

struct Activity {
  DesktopActivityConfig config;
  DesktopProfile profile;
  std::string wobbletFriend;
};

std::shared_ptr<Activity>& current() {
  static std::shared_ptr<Activity> activity;
  return activity;
}

std::string profilePath(const Activity& a) { return a.config.dataDir + "desktop-activity.txt"; }

// One "key=value" a line; values never hold a line break.
void loadProfile(Activity& a) {
  std::ifstream in(profilePath(a));
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "id") a.profile.id = value;
    if (key == "name") a.profile.name = value;
    if (key == "logged_in") a.profile.loggedIn = value == "1";
    if (key == "guest") a.profile.guest = value == "1";
    if (key == "orders") a.profile.orders = std::strtol(value.c_str(), nullptr, 10);
  }
}

// Written aside and renamed over the old file, so a crash leaves the old profile or the new one.
void saveProfile(const Activity& a) {
  std::string path = profilePath(a);
  std::string temp = path + ".tmp." + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "id=" << a.profile.id << "\nname=" << a.profile.name << "\nlogged_in=" << (a.profile.loggedIn ? 1 : 0)
        << "\nguest=" << (a.profile.guest ? 1 : 0) << "\norders=" << a.profile.orders << "\n";
    if (!out.flush()) {
      bz::log("desktop activity: cannot write %s", temp.c_str());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) bz::log("desktop activity: cannot replace %s: %s", path.c_str(), ec.message().c_str());
}

// The social network's ids are long decimal numbers; a fresh one per profile.
std::string newSocialId() {
  std::random_device device;
  std::string id = "1000";
  for (int i = 0; i < 11; ++i) id += static_cast<char>('0' + device() % 10);
  return id;
}

std::string playerName() {
  const char* user = std::getenv("USER");
  std::string name;
  for (const char* p = user ? user : ""; *p && name.size() < 20; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  if (name.empty()) return "Desktop Player";
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// The activity answers later, on the main thread, as the phone's does after its dialogs.
void later(std::function<void()> fn) { bz::postToMainThread(std::move(fn)); }

// The social network's answer to a log-in: the player, then every friend (the player first, as
// the ranking needs its own row), then the request that loads the account.
void deliverLogin(const std::shared_ptr<Activity>& a) {
  nativeSetFacebookInfo(a->profile.id, a->profile.name);
  nativeSetRankInfo(a->profile.id, a->profile.name, "");
  for (const auto& [id, name] : a->config.friends) nativeSetRankInfo(id, name, "");
  nativePacketRequest(PacketType_fbDataInfo);
}

void onFacebookLogin(const std::shared_ptr<Activity>& a) {
  bool switching = a->profile.guest;
  if (a->profile.id.empty()) {
    a->profile.id = newSocialId();
    a->profile.name = playerName();
  }
  a->profile.loggedIn = true;
  a->profile.guest = false;
  saveProfile(*a);
  later([a, switching] {
    if (switching) {
      // A guest logs in: the server is asked whether this account already has a record; the game
      // then asks the player and restarts into the social account.
      nativeSetFacebookCandidate(a->profile.id, a->profile.name);
      nativePacketRequest(PacketType_fbCheck);
    } else {
      deliverLogin(a);
    }
  });
}

void onCoinPurchase(const std::shared_ptr<Activity>& a, int index) {
  auto* pack = coinShopList ? coinShopList->at<InappObject>(static_cast<size_t>(index)) : nullptr;
  if (!pack || !pack->product_id[0]) {
    bz::log("desktop activity: coin pack %d is not in the store", index);
    return;
  }
  std::string productId = pack->product_id;
  ++a->profile.orders;
  saveProfile(*a);
  std::string order =
      "desktop-" + a->profile.id + "-" + std::to_string(a->profile.orders) + "-" + std::to_string(getpid());
  later([productId, order] {
    nativeSetProductId(productId);
    nativeSetReceipt(desktopDevReceipt(productId, order));
    nativePacketRequest(PacketType_receipt);
  });
}

int intArg(const bz::JavaStandIn::Call& call) {
  return !call.args.empty() && std::holds_alternative<int>(call.args[0]) ? std::get<int>(call.args[0]) : 0;
}

std::string textArg(const bz::JavaStandIn::Call& call) {
  return !call.args.empty() && std::holds_alternative<std::string>(call.args[0]) ? std::get<std::string>(call.args[0])
                                                                                 : std::string();
}

bz::JavaResult answered(int value = 0) {
  bz::JavaResult r;
  r.reached = true;
  r.intValue = value;
  return r;
}

}  // namespace

std::string desktopDeviceHash(const std::string& dataDir) {
  std::string machine;
  std::ifstream("/etc/machine-id") >> machine;
  // FNV-1a over the machine id and the data directory, twice with different seeds for 128 bits.
  auto fnv = [](const std::string& text, uint64_t h) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  std::string key = machine + "\n" + dataDir;
  char out[33];
  std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(fnv(key, 14695981039346656037ull)),
                static_cast<unsigned long long>(fnv(key, 0x6a09e667f3bcc908ull)));
  return out;
}

std::string desktopDevReceipt(const std::string& productId, const std::string& orderId) {
  return "DEV-RECEIPT:" + productId + ":" + orderId;
}

DesktopProfile desktopActivityProfile() { return current() ? current()->profile : DesktopProfile{}; }

void desktopActivityInstall(const std::shared_ptr<bz::JavaStandIn>& standIn, const DesktopActivityConfig& config) {
  auto a = std::make_shared<Activity>();
  a->config = config;
  loadProfile(*a);
  current() = a;

  standIn->setBehaviour("isFacebookLogin", [a](const auto&) { return answered(a->profile.loggedIn ? 1 : 0); });
  standIn->setBehaviour("isFacebookAlreadyLogin", [a](const auto&) { return answered(a->profile.loggedIn ? 1 : 0); });
  standIn->setBehaviour("facebookLogin", [a](const auto&) {
    onFacebookLogin(a);
    return answered();
  });
  standIn->setBehaviour("facebookLogout", [a](const auto&) {
    a->profile.loggedIn = false;
    saveProfile(*a);
    return answered();
  });
  // Entering guest mode makes a guest account; leaving it (just before a social log-in) does not
  // end it: the log-in that follows moves it to the social account.
  standIn->setBehaviour("setGuestLogin", [a](const auto& call) {
    if (intArg(call) != 1) return answered();
    a->profile.guest = true;
    saveProfile(*a);
    return answered();
  });
  // Staying a guest after a log-in attempt: the activity takes the guest back as its player.
  standIn->setBehaviour("setFacebookIdAndName", [a](const auto&) {
    a->profile.loggedIn = false;
    a->profile.guest = true;
    saveProfile(*a);
    return answered();
  });
  standIn->setBehaviour("setWobbletFriendId", [a](const auto& call) {
    a->wobbletFriend = textArg(call);
    return answered();
  });
  // The request dialog is sent at once; the gift itself is the sendLife request.
  standIn->setBehaviour("sendRequestSendWobblet", [](const auto&) {
    later([] {
      nativeFacebookRequestFree();
      nativePacketRequest(PacketType_sendLife);
    });
    return answered();
  });
  for (const char* dialog : {"sendRequestGiveMeWobblet", "sendRequestInvite"}) {
    standIn->setBehaviour(dialog, [](const auto&) {
      later([] { nativeFacebookRequestFree(); });
      return answered();
    });
  }
  standIn->setBehaviour("coinPurchase", [a](const auto& call) {
    onCoinPurchase(a, intArg(call));
    return answered();
  });
  // The offer wall: the player finishes an offer at once; its coins are reported by the account
  // refresh that follows (fbDataInfo, whose answer sends fbSocial). A guest has no refresh to
  // carry it.
  standIn->setBehaviour("tapJoyClick", [a](const auto&) {
    later([a] {
      nativePacketSetTapJoy(kOfferWallFunc, kOfferWallCoin);
      if (a->profile.loggedIn && appInfo.social_ready) deliverLogin(a);
    });
    return answered();
  });
  // Nobody on the desktop has liked the page yet.
  standIn->setBehaviour("facebookLikeCheck", [](const auto&) {
    later([] { nativeFacebookLikeChek(0); });
    return answered();
  });

  // After start-up has reset the records, as the activity's own start comes after the library's.
  later([hash = desktopDeviceHash(config.dataDir)] { nativeSetMacAddress(hash); });
}
