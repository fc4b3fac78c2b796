// The server's own certificate: made once with a private key only its owner can read, kept on
// later starts, and trusted by a client that takes it as its CA.
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/server/ServerTestSupport.h"

namespace server_test {
namespace {

// Calls the certificate maker directly with no files, with both files and with the key gone,
// comparing the certificate's text between calls; readFile supplies that text. The second test
// starts a real server and reaches it through two clients that differ in the CA file they are
// given.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CertificateTest, IsMadeWhenMissingAsItsOwnCaForLoopbackAndKeptAfterwards) {
  TempFolder dir;
  std::string cert = dir.file("cert.pem"), key = dir.file("key.pem"), error;
  ASSERT_TRUE(brimzo_server::ensureCertificate(cert, key, error)) << error;
  struct stat st;
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
  // write for the owner, nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  FILE* f = std::fopen(cert.c_str(), "r");
  ASSERT_NE(f, nullptr);
  X509* x = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  ASSERT_NE(x, nullptr);
  // The answer must be exactly 1, a version 3 certificate marked as a CA; OpenSSL has other
  // non-zero answers for older or less explicit kinds.
  EXPECT_EQ(X509_check_ca(x), 1);
  EXPECT_EQ(X509_check_ip_asc(x, "127.0.0.1", 0), 1);
  EXPECT_EQ(X509_check_host(x, "localhost", 0, 0, nullptr), 1);
  X509_free(x);

  std::string first = readFile(cert);
  ASSERT_TRUE(brimzo_server::ensureCertificate(cert, key, error)) << error;
  EXPECT_EQ(readFile(cert), first) << "existing files are kept";
  std::remove(key.c_str());
  ASSERT_TRUE(brimzo_server::ensureCertificate(cert, key, error)) << error;
  EXPECT_NE(readFile(cert), first) << "a lost key means a new pair";
}

TEST(CertificateTest, AClientTrustingAnotherCaRefusesTheServer) {
  TempFolder dir;
  brimzo_server::ServerConfig config;
  config.dbPath = dir.file("g.db");
  config.certPath = dir.file("c.pem");
  config.keyPath = dir.file("k.pem");
  brimzo_server::GameServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  {
    Client trusting(server.port(), config.certPath);
    EXPECT_EQ(trusting.postRaw("/notice", "data={}").status, 200);
    // This makes a second, unrelated pair. The 200 above shows the server is up, so status 0 below
    // comes from the failed verification.
    ASSERT_TRUE(brimzo_server::ensureCertificate(dir.file("other.pem"), dir.file("other.key"), error));
    Client stranger(server.port(), dir.file("other.pem"));
    EXPECT_EQ(stranger.postRaw("/notice", "data={}").status, 0) << "no answer over an unverified connection";
  }
  server.stop();
}

}  // namespace
}  // namespace server_test
