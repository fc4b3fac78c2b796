// The server's own certificate, made with the OpenSSL API: an EC P-256 key and a self-signed
// certificate the client can take as its CA file.
#include <fcntl.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "server/GameServer.h"

namespace brimzo_server {

namespace {

constexpr long kValidDays = 825;

// These deleters let unique_ptr free the OpenSSL objects on each early return of
// ensureCertificate.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};

// Any stat failure counts as absent, be it a missing file or a directory that cannot be searched.
bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject because it signs itself. The "hash" value
  // needs this context to reach the public key, so the key must be set on the certificate before
  // that extension is added.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // The certificate takes its own copy of the extension (-1 appends it), so ext is freed here
  // whether or not adding worked.
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Writes through a file opened with `mode` from the start, so a key is never readable by others.
template <typename Write>
bool writePem(const std::string& path, mode_t mode, Write write) {
  // Sits in the same directory as the target, so the rename below stays within one file system and
  // replaces the target in one step.
  std::string tmp = path + ".tmp";
  // A fresh file, never one that was lying there (or a link someone put in its place).
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask can strip bits from the mode given to open: under 077, 0644 would become 0600.
  // fchmod sets the exact mode.
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    return false;
  }
  // On success the stream owns fd and fclose closes it; on failure fd still has to be closed by
  // hand.
  FILE* f = ::fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return false;
  }
  bool ok = write(f);
  // fclose stands on the left so that it runs even after a failed write. Buffered data may reach
  // the disk only here, so a full disk can first show up as its error.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace

bool ensureCertificate(const std::string& certPath, const std::string& keyPath, std::string& error) {
  if (certPath.empty() || keyPath.empty()) {
    error = "certificate and key paths are needed";
    return false;
  }
  // An existing pair is kept as it is. If either file is missing both are made anew, because a
  // certificate only works with the key it was made for.
  if (exists(certPath) && exists(keyPath)) return true;

  std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
  if (!key) {
    error = "cannot make a key";
    return false;
  }
  std::unique_ptr<X509, CertFree> cert(X509_new());
  unsigned char serial[16];
  if (!cert || RAND_bytes(serial, sizeof serial) != 1) {
    error = "cannot make a certificate";
    return false;
  }
  serial[0] &= 0x7f;  // a positive serial number
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  // From here on ok carries the first failure forward: later steps are skipped and a single error
  // is reported at the end.
  bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr;
  BN_free(bn);
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  ok = ok && X509_set_version(cert.get(), 2) == 1;
  // Starting a day in the past lets clients whose clocks run behind accept the certificate at
  // once.
  ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600) != nullptr;
  // Counted from now, not from notBefore: 825 days are 71280000 seconds, which fits even a 32-bit
  // long.
  ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidDays * 24L * 3600) != nullptr;
  ok = ok && X509_set_pubkey(cert.get(), key.get()) == 1;
  // This pointer belongs to the certificate, so the entries added below go straight into it and it
  // must not be freed. Using the same name as issuer makes the certificate self-issued.
  X509_NAME* name = X509_get_subject_name(cert.get());
  ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>("Brimzo development"), -1, -1, 0) == 1;
  ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                                        -1, -1, 0) == 1;
  ok = ok && X509_set_issuer_name(cert.get(), name) == 1;
  ok = ok && addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  ok = ok && addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  ok = ok && addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  ok = ok && addExtension(cert.get(), NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields and extensions above. X509_sign
  // returns the signature's size, hence the test for more than 0.
  ok = ok && X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
  if (!ok) {
    error = "cannot build the certificate";
    return false;
  }
  // The null cipher arguments write the key without a passphrase, so mode 0600 is what limits
  // reading to the file's owner.
  if (!writePem(keyPath, 0600, [&](FILE* f) {
        return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
      })) {
    error = "cannot write the key file " + keyPath;
    return false;
  }
  if (!writePem(certPath, 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; })) {
    error = "cannot write the certificate file " + certPath;
    return false;
  }
  return true;
}

}  // namespace brimzo_server
