// A development server started in-process for each test: a temp folder with its database and
// certificate, a clock set to a fixed Wednesday noon, and an HTTPS client that checks the
// server's certificate against that file, posting bodies the way the game writes them.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "server/GameServer.h"

namespace server_test {

// 2026-12-02 12:00:00 UTC, a Wednesday: four and a half days before the week ends
// (Monday 00:00 UTC).
constexpr int64_t kStartNow = 1796212800;
// The gap to kStartNow is 388800 seconds, 4.5 times 86400, so changing either constant alone moves
// the start away from mid-week.
constexpr int64_t kWeekEnd = 1796601600;  // 2026-12-07 00:00:00 UTC
constexpr const char* kAdminToken = "test-admin-token";

// When no HTTP answer arrives, status stays 0 and json stays null, so a failed connection can be
// told from a refusal by the server.
struct Reply {
  int status = 0;
  Json::Value json;
  // The const lookup gives a null value for a missing block and adds nothing to json, so asking
  // for a block doesn't change what keysOf later sees.
  const Json::Value& operator[](const char* block) const { return json[block]; }
  // A missing RESULT or state also reads as 0, because JsonCpp converts null to 0. A test that
  // expects state 0 should check status too.
  int state() const { return json["RESULT"]["state"].asInt(); }
};

struct Player {
  std::string id, uuid, name;
};

// Keys of a JSON object, for comparing which blocks an answer carries.
inline std::set<std::string> keysOf(const Json::Value& object) {
  // The type check comes first because JsonCpp's getMemberNames refuses values such as arrays and
  // numbers. Those give an empty set here, just as an empty object does.
  std::set<std::string> keys;
  if (object.isObject()) {
    for (const std::string& k : object.getMemberNames()) keys.insert(k);
  }
  return keys;
}

// "data=" + the styled writer's text: the body exactly as the game sends it.
inline std::string gameBody(const Json::Value& object) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter writer;
  return "data=" + writer.write(object);
#pragma GCC diagnostic pop
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimzo-server-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's writable buffer,
    // and path_ can be set only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

class Client {
 public:
  Client(int port, const std::string& caFile) : http_("127.0.0.1", port) {
    http_.set_ca_cert_path(caFile.c_str());
    http_.enable_server_certificate_verification(true);
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(30, 0);
  }
  Reply postRaw(const std::string& path, const std::string& body,
                const httplib::Headers& headers = httplib::Headers()) {
    Reply reply;
    auto res = http_.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded");
    // Without an answer there is no status or body to read, so the caller gets the default Reply
    // with status 0.
    if (!res) return reply;
    reply.status = res->status;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A body that isn't JSON doesn't stop the call: the HTTP status is still returned, and the
    // test decides what to make of it.
    reader->parse(res->body.data(), res->body.data() + res->body.size(), &reply.json, &errors);
    return reply;
  }

 private:
  httplib::SSLClient http_;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.dbPath = dir_.file("game.db");
    config_.certPath = dir_.file("cert.pem");
    config_.keyPath = dir_.file("key.pem");
    config_.adminToken = kAdminToken;
    config_.startClock = kStartNow;
    config_.threads = 24;
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with client_
    // still null.
    ASSERT_TRUE(server_.start(config_, error)) << error;
    client_ = std::make_unique<Client>(server_.port(), config_.certPath);
  }

  // Gives a test a further connection besides client_. The object is built directly in the
  // caller's variable, so Client needs no copy or move.
  Client newClient() { return Client(server_.port(), config_.certPath); }

  // The members every game request carries, plus the player's "usr" and session.
  static Json::Value common(const Player* p) {
    Json::Value o(Json::objectValue);
    // An id starting with 'G' gives 0. Any other id gives 1, and so does a null player, as in the
    // guest login, which has no id yet.
    o["platform_id"] = p && p->id[0] == 'G' ? 0 : 1;
    o["os"] = 2;
    o["pgm_ver"] = "1.2.7";
    o["locale"] = "EN";
    o["time_offset"] = 0;
    o["uuid"] = p ? p->uuid : "";
    if (p) {
      Json::Value usr(Json::objectValue);
      usr["id"] = p->id;
      usr["name"] = p->name;
      o["usr"] = usr;
    }
    return o;
  }

  Reply post(const char* path, const Player* p, Json::Value extra = Json::Value(Json::objectValue)) {
    return post(*client_, path, p, std::move(extra));
  }
  // Being static, it uses only the Client it is given and none of the fixture's members. The other
  // overload passes client_ to it.
  static Reply post(Client& c, const char* path, const Player* p, Json::Value extra) {
    Json::Value body = common(p);
    // Extra members are copied last and win over the common ones, so a test can replace "uuid" or
    // "pgm_ver" for one request.
    for (const std::string& k : extra.getMemberNames()) body[k] = extra[k];
    return c.postRaw(path, gameBody(body));
  }

  Player guest() {
    Json::Value extra(Json::objectValue);
    extra["guest_id"] = "guest";
    Reply r = post("/guestLoginById", nullptr, extra);
    EXPECT_EQ(r.status, 200);
    // The EXPECT above doesn't stop the helper: after a failed login both texts are empty, and the
    // test goes on with an unusable player.
    return Player{r["GUEST_USR"]["id"].asString(), r["UUID"]["uuid"].asString(), ""};
  }

  Player social(const std::string& id, const std::string& name, std::initializer_list<std::string> friends = {}) {
    Player p{id, "", name};
    Json::Value extra(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const std::string& f : friends) {
      Json::Value e(Json::objectValue);
      e["id"] = f;
      e["name"] = "";
      list.append(e);
    }
    extra["friends"] = list;
    Reply r = post("/fbDataInfo", &p, extra);
    EXPECT_EQ(r.status, 200);
    // The login itself goes out with an empty uuid. Requests made with the returned Player then
    // carry the one from this answer.
    p.uuid = r["UUID"]["uuid"].asString();
    return p;
  }

  Reply setGame(const Player& p, int a = 0, int b = 0, int c = 0) {
    Json::Value extra(Json::objectValue);
    extra["item_type"] = 1;
    Json::Value slots(Json::arrayValue);
    slots.append(a);
    slots.append(b);
    slots.append(c);
    extra["item_code"] = slots;
    return post("/setGame", &p, extra);
  }

  Reply score(const Player& p, int score, int dash = 0) {
    Json::Value extra(Json::objectValue);
    extra["item_type"] = 1;
    Json::Value slots(Json::arrayValue);
    // This helper sends three zeros whatever setGame sent before; a test that needs other slots
    // here has to build its own body for post.
    for (int i = 0; i < 3; ++i) slots.append(0);
    extra["item_code"] = slots;
    extra["score"] = score;
    extra["dash_cnt"] = dash;
    return post("/score", &p, extra);
  }

  Reply admin(const char* path, const Json::Value& body, const std::string& token = kAdminToken) {
    httplib::Headers headers{{"X-Admin-Token", token}};
    Json::StreamWriterBuilder b;
    // Admin bodies are plain JSON without the "data=" prefix, so this goes to postRaw and skips
    // both gameBody and the common members.
    return client_->postRaw(path, Json::writeString(b, body), headers);
  }

  Reply grant(const Player& p, const char* what, int amount) {
    Json::Value body(Json::objectValue);
    body["id"] = p.id;
    // The caller's text becomes the member name, so grant(p, "x", 5) sends x with the value 5
    // beside the player's id.
    body[what] = amount;
    return admin("/admin/grant", body);
  }

  // Every row of every table, as text: equal dumps mean nothing was written.
  std::string dumpDatabase() {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(config_.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "?";
    // The list is written by hand: a table that isn't named here can change without the dumps
    // differing.
    const char* tables[] = {"meta", "account", "friend", "message", "week_result", "receipt", "item_play"};
    for (const char* t : tables) {
      std::string sql = std::string("SELECT * FROM ") + t + " ORDER BY 1, 2";
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
      out += t;
      out += ":\n";
      // If the statement can't be prepared, s stays null and the loop is skipped, leaving just the
      // table's name in the dump.
      while (s && sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const unsigned char* v = sqlite3_column_text(s, c);
          out += v ? reinterpret_cast<const char*>(v) : "NULL";
          out += '|';
        }
        out += '\n';
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
  }

  // One figure from the database (a test's own look behind the answers).
  int64_t queryInt(const std::string& sql, const std::string& param) {
    sqlite3* db = nullptr;
    // The -1 comes back when the file can't be opened, the SQL doesn't compile or no row matches.
    // A NULL column reads as 0 instead.
    int64_t v = -1;
    if (sqlite3_open_v2(config_.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return v;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, param.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
  }

  // Members are destroyed in reverse order, so client_ and server_ are gone before dir_ deletes
  // the folder that holds their files. Keep dir_ first.
  TempFolder dir_;
  brimzo_server::ServerConfig config_;
  brimzo_server::GameServer server_;
  std::unique_ptr<Client> client_;
};

}  // namespace server_test
