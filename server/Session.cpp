/*
 * Makes session ids and hashes them, using OpenSSL for the random bytes, the digest and the
 * comparison. Failures to get random bytes or a digest throw, so no caller goes on with a weak or
 * empty value.
 */
#include "server/Session.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace brimzo_server {

std::string randomHex(int bytes) {
  std::vector<unsigned char> raw(static_cast<size_t>(bytes));
  if (RAND_bytes(raw.data(), bytes) != 1) throw std::runtime_error("no random bytes");
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(raw.size() * 2);
  for (unsigned char b : raw) {
    // High half first, so the byte 0xA7 becomes "a7".
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

// 16 bytes give 128 random bits, written as 32 characters.
std::string newSessionId() { return randomHex(16); }

std::string sessionHash(const std::string& sessionId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(sessionId.data(), sessionId.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("hash failed");
  }
  // The size is passed because the raw digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

bool constantTimeEqual(const std::string& a, const std::string& b) {
  // Hashing first makes the comparison length-independent too.
  std::string ha = sessionHash(a), hb = sessionHash(b);
  // Both digests are 32 bytes long, so one size serves for both.
  return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

}  // namespace brimzo_server
