// Session ids: random from the system's cryptographic source, handed to the client once and
// kept only as a hash, so that the database file gives none away.
#pragma once

#include <string>

namespace brimzo_server {

// `bytes` random bytes as lower-case hex.
std::string randomHex(int bytes);
std::string newSessionId();
// SHA-256 of the id, 32 raw bytes.
std::string sessionHash(const std::string& sessionId);
// Compares two texts in time that depends on neither content.
bool constantTimeEqual(const std::string& a, const std::string& b);

}  // namespace brimzo_server
