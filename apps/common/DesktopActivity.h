// The phone activity's part of the online flow, played on the desktop by the stand-in activity.
//
// On a phone the Java side logs in to the social network, hands over the player and the friends,
// runs the store and the social request dialogs, and calls back into the game's native entry
// points. Here a local profile stands in for the social account (made at the first log-in and
// kept in the data directory), the development server's bot accounts for the friends, and a
// development receipt for the store. Every answer reaches the game the way the activity's would:
// through the native entry points, on the main thread, at the next frame.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bz {
class JavaStandIn;
}

struct DesktopActivityConfig {
  // Where the profile file lives ("desktop-activity.txt"); ends with '/'.
  std::string dataDir;
  // The friends the social network would list: (social id, name).
  std::vector<std::pair<std::string, std::string>> friends;
};

// What the activity keeps between runs.
struct DesktopProfile {
  std::string id, name;   // the local social account; empty until the first social log-in
  bool loggedIn = false;  // the social session is live (isFacebookAlreadyLogin)
  bool guest = false;     // a guest account lives on this device (setGuestLogin 1) and no social
                          // log-in has taken it over yet
  long orders = 0;        // store purchases made, for unique order ids
};

// Installs the behaviours on `standIn` and hands the device's hashed address to the game
// (nativeSetMacAddress), as the activity does when it starts.
void desktopActivityInstall(const std::shared_ptr<bz::JavaStandIn>& standIn, const DesktopActivityConfig& config);

// The profile as the activity keeps it (for scripts and tests); the default before any install.
DesktopProfile desktopActivityProfile();

// The device hash the activity reports: the same machine and data directory give the same hash,
// so a guest account is found again; another data directory is another device.
std::string desktopDeviceHash(const std::string& dataDir);

// The receipt a development purchase produces; the development server credits each order once.
std::string desktopDevReceipt(const std::string& productId, const std::string& orderId);
