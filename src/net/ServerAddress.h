// Where requests go: the production base (a build setting), a development override of the whole
// base, the test host a notice answer may switch to, and an extra CA file for test certificates.
//
// Production: "https://" + host + ":50000" + path. Test host: "https://" + test host + ":50000" +
// path, where an override that names a port replaces 50000 too (so tests on a loopback port can
// exercise the switch). Certificate checks always stay on; the CA file only changes the trust anchor.
#pragma once

#include <string>
#include <string_view>

#include "src/net/PacketType.h"

// The port of the production and test formats.
inline constexpr const char* kServerPort = "50000";

// Overrides the whole base, e.g. "https://127.0.0.1:8443" (no path; trailing slashes are
// dropped). Only https bases are taken; anything else is refused with a log line and the
// production base stays. "" removes the override. Without a call, the environment variable
// BRIMZO_SERVER_BASE is used when set.
void setServerBase(const std::string& base);
// The base in effect: the override, else BRIMZO_SERVER_BASE, else the production base.
std::string serverBase();

// A PEM file of CA certificates that the game server's certificate is checked against instead of
// the system store (development and tests; the check itself stays on). "" removes it. Without a call, BRIMZO_SERVER_CA is used when set.
void setServerCaFile(const std::string& path);
std::string serverCaFile();

// The production URL of `type`: serverBase() + path.
std::string productionUrl(PacketType type);
// The test-format URL of `type` on `host`.
std::string testUrl(PacketType type, const char* host);

// A notice answer may only name a plain host: 1..63 bytes of ASCII letters, digits, dots and
// hyphens. Anything else (a port, a path, a user part, spaces, controls) could reshape the URL.
bool isPlainHostName(std::string_view host);
