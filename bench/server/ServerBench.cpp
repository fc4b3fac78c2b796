// The development server under load: 100 loopback HTTPS clients (one thread and one keep-alive
// connection each) play games as fast as answers come back - setGame, score, rank - for a few
// seconds (BRIMZO_BENCH_SECONDS, default 5). Reports score posts and requests per second, the
// p50 and p99 latency of score posts and of all requests, and checks afterwards in the database
// that every accepted score was counted exactly once. Goal on the development machine: at least
// 2 000 score posts per second with a p99 of at most 20 ms.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <json/json.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"

namespace {

// BRIMZO_BENCH_CLIENTS changes the number of clients (to see how latency grows with them).
const int kClients = std::getenv("BRIMZO_BENCH_CLIENTS") ? std::atoi(std::getenv("BRIMZO_BENCH_CLIENTS")) : 100;
// Given to the server as its admin token and sent with each grant request; the two have to match.
constexpr const char* kToken = "bench-admin-token";

using Clock = std::chrono::steady_clock;

struct Player {
  std::string id, uuid;
};

// Builds the form body shared by the game requests. The JSON object is still open when `extra` is
// added, so `extra` must be empty or start with a comma. The id and uuid go in without escaping.
std::string body(const Player& p, const char* extra) {
  std::string b =
      "data={\n   \"locale\" : \"EN\",\n   \"os\" : 2,\n   \"pgm_ver\" : \"1.2.7\",\n   \"platform_id\" : 0,\n"
      "   \"time_offset\" : 0,\n   \"usr\" : {\n      \"id\" : \"" +
      p.id + "\",\n      \"name\" : \"\"\n   },\n   \"uuid\" : \"" + p.uuid + "\"";
  b += extra;
  b += "\n}\n";
  return b;
}

// The server's own certificate file serves as the CA file, so verification stays on with a
// certificate no public authority has signed. TCP_NODELAY keeps small requests from being held
// back, which would show up as latency.
std::unique_ptr<httplib::SSLClient> connect(int port, const std::string& ca) {
  auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  c->set_ca_cert_path(ca.c_str());
  c->enable_server_certificate_verification(true);
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_read_timeout(30, 0);
  return c;
}

// The parser's verdict is ignored: empty text leaves a null value, whose members read as "" or 0.
// Callers for whom 0 means success must check the type as well.
Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  Json::Value v;
  std::string errors;
  r->parse(text.data(), text.data() + text.size(), &v, &errors);
  return v;
}

// Takes the sample at rank p * (n - 1), rounded down, without interpolation: 200 samples at p =
// 0.5 give 99.5, so index 99, the 100th smallest. nth_element reorders `v`, which does not affect
// later calls on the same vector.
double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// Each client thread writes to its own entry, and the main thread reads the entries only after
// joining the threads, so no lock is needed.
struct ClientResult {
  std::vector<double> scoreMs, allMs;
  int64_t acceptedScores = 0, acceptedSum = 0, errors = 0;
};

void BM_ScorePostsUnderLoad(benchmark::State& state) {
  const char* secondsEnv = std::getenv("BRIMZO_BENCH_SECONDS");
  const double seconds = secondsEnv ? std::atof(secondsEnv) : 5.0;
  std::string pattern = (std::filesystem::temp_directory_path() / "brimzo-bench-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so afterwards `pattern` holds the real folder
  // name.
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::filesystem::path dir = pattern;
  brimzo_server::ServerConfig config;
  config.dbPath = (dir / "bench.db").string();
  config.certPath = (dir / "cert.pem").string();
  config.keyPath = (dir / "key.pem").string();
  config.adminToken = kToken;
  config.threads = kClients + 8;
  brimzo_server::GameServer server;
  std::string error;
  if (!server.start(config, error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  // Players with an unlimited-play ticket, so wobblets never stop a client.
  std::vector<Player> players(kClients);
  {
    // This connection lives only inside the block, so it is closed before the load starts.
    auto c = connect(server.port(), config.certPath);
    for (Player& p : players) {
      auto res = c->Post("/guestLoginById", "data={\"guest_id\": \"guest\"}", "application/x-www-form-urlencoded");
      Json::Value v = parse(res ? res->body : "");
      // The check at the end looks accounts up by this id and expects each to hold one client's
      // scores, so the ids must differ between players.
      p.id = v["GUEST_USR"]["id"].asString();
      p.uuid = v["UUID"]["uuid"].asString();
      // 86400 seconds are 24 hours, far longer than the default run.
      std::string grant = "{\"id\": \"" + p.id + "\", \"ticket_sec\": 86400}";
      c->Post("/admin/grant", httplib::Headers{{"X-Admin-Token", kToken}}, grant, "application/json");
    }
  }

  // Sized before the threads start, because they keep references to the entries and a reallocation
  // would leave those dangling.
  std::vector<ClientResult> results(kClients);
  std::atomic<bool> go{false};
  // Not atomic: it is written before `go` is set and read by the clients only after they have seen
  // `go`, which orders the two.
  Clock::time_point end;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
      threads.emplace_back([&, i] {
        auto c = connect(server.port(), config.certPath);
        ClientResult& r = results[i];
        const Player& p = players[i];
        const std::string setGame = body(p, ",\n   \"item_code\" : [ 0, 0, 0 ],\n   \"item_type\" : 1");
        const std::string rank = body(p, "");
        while (!go.load()) std::this_thread::yield();
        // The deadline is checked once per round, so a round begun in time still sends all three
        // requests. The rates therefore divide by the measured time, not by `seconds`.
        for (int64_t n = 1; Clock::now() < end; ++n) {
          // Client 0 posts 1001 in its first round and client 4 posts 5001. The ranges of two
          // clients never overlap, so a score booked to the wrong account shows in the sums.
          int64_t score = 1000 * (i + 1) + n % 1000;
          std::string scoreBody = body(p, (",\n   \"dash_cnt\" : 1,\n   \"item_code\" : [ 0, 0, 0 ],\n"
                                           "   \"item_type\" : 1,\n   \"score\" : " +
                                           std::to_string(score))
                                              .c_str());
          // Times the request alone, without parsing the answer. A failed request still adds its
          // latency, counts as an error and leaves `answer` untouched.
          auto timed = [&](const std::string& path, const std::string& b, Json::Value& answer) {
            auto t0 = Clock::now();
            auto res = c->Post(path.c_str(), b, "application/x-www-form-urlencoded");
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            r.allMs.push_back(ms);
            if (!res || res->status != 200) {
              ++r.errors;
              return ms;
            }
            answer = parse(res->body);
            return ms;
          };
          Json::Value a;
          timed("/setGame", setGame, a);
          // After a failed request this reads null as 0, so the error `timed` has counted is not
          // counted again.
          if (a["RESULT"]["state"].asInt() != 0) ++r.errors;
          Json::Value s;
          double ms = timed("/score", scoreBody, s);
          r.scoreMs.push_back(ms);
          // Without isInt a missing state would read as 0 and pass for an accepted score.
          if (s["REWARD"]["state"].isInt() && s["REWARD"]["state"].asInt() == 0) {
            ++r.acceptedScores;
            r.acceptedSum += score;
          } else {
            ++r.errors;
          }
          Json::Value k;
          timed("/rank", rank, k);
        }
      });
    }
    end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto start = Clock::now();
    go = true;
    for (std::thread& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);

    std::vector<double> scoreMs, allMs;
    int64_t accepted = 0, errors = 0;
    // Percentiles cannot be averaged over clients, so the raw samples are pooled first.
    for (ClientResult& r : results) {
      scoreMs.insert(scoreMs.end(), r.scoreMs.begin(), r.scoreMs.end());
      allMs.insert(allMs.end(), r.allMs.begin(), r.allMs.end());
      accepted += r.acceptedScores;
      errors += r.errors;
    }
    state.counters["score_posts_per_s"] = static_cast<double>(accepted) / elapsed;
    state.counters["requests_per_s"] = static_cast<double>(allMs.size()) / elapsed;
    state.counters["score_p50_ms"] = percentile(scoreMs, 0.50);
    state.counters["score_p99_ms"] = percentile(scoreMs, 0.99);
    state.counters["all_p99_ms"] = percentile(allMs, 0.99);
    state.counters["errors"] = static_cast<double>(errors);
  }
  // Stopped before the database is opened, so the check reads totals that no longer change.
  server.stop();

  // Every accepted score counted exactly once: per player, the games and their sum.
  int64_t lost = 0, doubled = 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(config.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT play_cnt, total_score FROM account WHERE social_id = ?1", -1, &s, nullptr);
    for (int i = 0; i < kClients; ++i) {
      // A statement that has been stepped must be reset before a new value can be bound to it.
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, players[i].id.c_str(), -1, SQLITE_TRANSIENT);
      // With -1 a player without a row counts as lost, even if none of its scores was accepted.
      int64_t games = -1, sum = -1;
      if (sqlite3_step(s) == SQLITE_ROW) {
        games = sqlite3_column_int64(s, 0);
        sum = sqlite3_column_int64(s, 1);
      }
      // Counts players, not scores: 10 accepted scores against a play_cnt of 8 make one lost
      // player. Comparing the sum too catches a score stored with the wrong value.
      if (games < results[i].acceptedScores || sum < results[i].acceptedSum) ++lost;
      if (games > results[i].acceptedScores || sum > results[i].acceptedSum) ++doubled;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
  } else {
    // An unreadable database proves nothing, so all players count as lost and the run reports an
    // error.
    lost = kClients;
  }
  state.counters["players_with_lost_scores"] = static_cast<double>(lost);
  state.counters["players_with_doubled_scores"] = static_cast<double>(doubled);
  if (lost || doubled) state.SkipWithError("scores lost or doubled");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// One iteration only: `go` stays set and the client results keep adding up, and the final check
// compares them with the database totals of the whole run.
BENCHMARK(BM_ScorePostsUnderLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
