/*
 * Turns a packet type into the full URL its request goes to, and picks the CA file for the
 * connection. Both settings follow one order: a value set by call wins, then the environment
 * variable, read afresh on every lookup. An override base is cleaned before use, so the URL
 * builders can append a path to it directly.
 */
#include "src/net/ServerAddress.h"

#include <cstdlib>

#include "engine/base/Log.h"

#ifndef BRIMZO_SERVER_HOST
#error "BRIMZO_SERVER_HOST must be defined by the build"
#endif

namespace {

struct AddressSettings {
  bool baseSet = false;  // setServerBase was called (an empty override then means production)
  std::string base;
  bool caSet = false;
  std::string caFile;
};

// A function-local static is built on first use, so the setters also work when called from another
// file's static initialiser.
AddressSettings& settings() {
  static AddressSettings s;
  return s;
}

std::string productionBase() { return std::string("https://") + BRIMZO_SERVER_HOST + ":" + kServerPort; }

// The override as given, cleaned, or "" when it is unusable.
std::string cleanBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return base;
  constexpr std::string_view kScheme = "https://";
  if (base.size() <= kScheme.size() || base.compare(0, kScheme.size(), kScheme) != 0) {
    bz::log("server base override refused (only https bases are taken)");
    return "";
  }
  // The search starts after the scheme, whose own slashes would otherwise refuse every base.
  if (base.find('/', kScheme.size()) != std::string::npos || base.find('@') != std::string::npos) {
    bz::log("server base override refused (no path or user part allowed)");
    return "";
  }
  return base;
}

std::string overrideBase() {
  const AddressSettings& s = settings();
  // The flag decides, not the text: after an empty or refused override the environment is no
  // longer consulted.
  if (s.baseSet) return s.base;
  const char* env = std::getenv("BRIMZO_SERVER_BASE");
  return env ? cleanBase(env) : std::string();
}

// The port an override names ("https://host:1234" -> "1234"), or "".
std::string overridePort(const std::string& base) {
  size_t hostStart = base.find("://");
  if (hostStart == std::string::npos) return "";
  hostStart += 3;
  size_t colon = base.rfind(':');
  size_t bracket = base.rfind(']');
  if (colon == std::string::npos || colon < hostStart || (bracket != std::string::npos && colon < bracket)) {
    return "";
  }
  std::string port = base.substr(colon + 1);
  if (port.empty() || port.size() > 5) return "";
  for (char c : port) {
    if (c < '0' || c > '9') return "";
  }
  return port;
}

}  // namespace

void setServerBase(const std::string& base) {
  AddressSettings& s = settings();
  s.baseSet = true;
  s.base = cleanBase(base);
}

std::string serverBase() {
  std::string o = overrideBase();
  return o.empty() ? productionBase() : o;
}

void setServerCaFile(const std::string& path) {
  AddressSettings& s = settings();
  s.caSet = true;
  s.caFile = path;
}

std::string serverCaFile() {
  const AddressSettings& s = settings();
  if (s.caSet) return s.caFile;
  const char* env = std::getenv("BRIMZO_SERVER_CA");
  return env ? std::string(env) : std::string();
}

std::string productionUrl(PacketType type) { return serverBase() + packetPath(type); }

std::string testUrl(PacketType type, const char* host) {
  std::string port = overridePort(overrideBase());
  if (port.empty()) port = kServerPort;
  return std::string("https://") + (host ? host : "") + ":" + port + packetPath(type);
}

bool isPlainHostName(std::string_view host) {
  if (host.empty() || host.size() > 63) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}
