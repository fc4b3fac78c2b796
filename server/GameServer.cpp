/*
 * Runs the game's HTTPS server: start() opens the database, registers the game and admin routes
 * and listens on its own thread, and stop() undoes this in the reverse direction. A game request
 * passes through serve(), which plays a pending fault, parses the body and calls run() for one
 * transaction around the handler. Requests that mostly read try a pooled connection first and fall
 * back to the write queue, where all other game requests and the admin changes to accounts run.
 * Request threads share the clock under its mutex, and the known week and the stopping flag as
 * atomics.
 */
#include "server/GameServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "server/ConnectionPool.h"
#include "server/Database.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Requests.h"
#include "server/Schema.h"
#include "server/Session.h"
#include "server/Week.h"
#include "server/Faults.h"
#include "server/Mailbox.h"
#include "server/WriteQueue.h"

namespace brimzo_server {

namespace {

constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxSessionLength = 64;
// Short, so that stop() (which waits out idle keep-alive connections) returns quickly.
constexpr time_t kKeepAliveSec = 2;
// httplib closes a kept-alive connection after this many requests, and the client's next request
// then costs a new TLS handshake.
constexpr size_t kKeepAliveRequests = 100000;
const char kAdminTokenHeader[] = "X-Admin-Token";

// One line on stderr. Bodies, sessions and receipts never go into it.
void logLine(const std::string& line) {
  // One mutex for all callers, so lines from different request threads are written one after
  // another.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::fprintf(stderr, "brimzo-server: %s\n", line.c_str());
}

void sendJson(httplib::Response& res, int status, const Json::Value& body) {
  res.status = status;
  res.set_content(writeAnswer(body), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& what) {
  Json::Value body(Json::objectValue);
  body["error"] = what;
  sendJson(res, status, body);
}

bool isLoopback(const std::string& address) {
  // The last form is how an IPv6 socket that also takes IPv4 reports an IPv4 loopback peer. Other
  // 127.x addresses do not count.
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

}  // namespace

struct GameServer::Impl {
  // Copied in start() and then read by request threads without a lock. That holds because start()
  // refuses to run again while the server is up.
  ServerConfig config;
  // Reads run on pooled connections in the request threads; every write runs on `writer`, on
  // the write queue's thread (writes so never wait in SQLite's busy handler, which sleeps).
  ConnectionPool pool;
  // start() and stop() touch this connection directly, but only while no write queue exists; in
  // between it is used from queue jobs alone.
  Database writer;
  std::unique_ptr<WriteQueue> writes;
  FaultPlan faults;
  // Set by stop() to end the waiting loops of delay and hold faults.
  std::atomic<bool> stopping{false};
  std::unique_ptr<httplib::SSLServer> http;
  std::thread thread;
  int port = 0;
  // The ranking week the database is known to be in; in another week the next request checks
  // (as a write) whether the week must move.
  std::atomic<int64_t> knownWeek{-1};

  // Guards the three clock values below. With clockFixed the time stands still at fixedNow;
  // otherwise it is the system time plus offset.
  mutable std::mutex clockMutex;
  bool clockFixed = false;
  int64_t fixedNow = 0, offset = 0;

  int64_t now() const {
    std::lock_guard<std::mutex> lock(clockMutex);
    return clockFixed ? fixedNow : static_cast<int64_t>(std::time(nullptr)) + offset;
  }

  // One request of the game: parse, check the sender, run the handler in one transaction.
  void serve(const RequestKind& kind, const httplib::Request& httpReq, httplib::Response& res) {
    // The fault is taken before the body is parsed, so even a malformed request uses up one count.
    // A delay returns false from playFault() and the request goes on as usual.
    if (std::optional<Fault> fault = faults.take(kind.path)) {
      if (playFault(*fault, kind, res)) return;
    }
    try {
      Json::Value body = parseRequestBody(httpReq.body);
      Answer answer;
      bool done = false;
      if (kind.readMostly) {
        // The lease lives only in this block, so the request no longer holds a pooled connection
        // when it turns to the write queue.
        ConnectionPool::Lease lease = pool.acquire();
        try {
          done = run(kind, body, lease.db(), Transaction::kRead, answer);
        } catch (const NeedsWrite&) {
          // Drops whatever the handler had put in the answer before it found it must write,
          // because the whole handler runs again on the writer.
          answer = Answer();
        }
      }
      // The job works on this function's locals by reference and the answer is read right after
      // it, so this relies on run() of the queue returning only once the job is done.
      if (!done) writes->run([&] { run(kind, body, writer, Transaction::kWrite, answer); });
      sendJson(res, 200, answer.blocks);
      if (config.logRequests) logLine(std::string(kind.path) + " 200");
    } catch (const BadRequest& e) {
      logLine(std::string(kind.path) + " refused: " + e.what());
      // A refusal's text goes to the client, while the text of an unexpected failure below stays
      // in the log and the client sees only "internal error".
      sendError(res, e.status, e.what());
    } catch (const std::exception& e) {
      logLine(std::string(kind.path) + " failed: " + e.what());
      sendError(res, 500, "internal error");
    }
  }

  // The handler in one transaction; false when a read snapshot will not do.
  bool run(const RequestKind& kind, const Json::Value& body, Database& db, Transaction::Kind mode, Answer& answer) {
    // Read once, so the week check, the refill and the handler all work with the same moment.
    int64_t t = now();
    int64_t week = weekNumber(t);
    bool read = mode == Transaction::kRead;
    // Moving the week needs a write, so a read gives up here before it opens a transaction, and
    // serve() repeats the request on the writer.
    if (read && week != knownWeek.load()) return false;
    Transaction tx(db, mode);
    // Done before the account is loaded, so the handler sees the data as it stands after the move,
    // and in the same transaction, so both are kept or both are undone.
    if (!read && week != knownWeek.load()) rollWeekIfDue(db, t);
    Request req{db, t, body, Account(), false, Account(), read};
    if (kind.session != SessionCheck::kNone) authenticate(kind, body, req);
    kind.handler(req, answer);
    if (!read && answer.commit) {
      // Skips the save when the handler and the refill left the account as it was loaded.
      if (req.hasAccount && req.account != req.stored) saveAccount(db, req.account);
      tx.commit();
      // Set only after the commit. If the handler throws or asks for no commit, the week's move is
      // rolled back and the next request must check again.
      knownWeek = week;
    }
    return true;
  }

  void authenticate(const RequestKind& kind, const Json::Value& body, Request& req) {
    // The client's session text is looked up by its hash. An empty text and an unknown session get
    // the same 401.
    std::string uuid = readText(body, "uuid", kMaxSessionLength);
    if (uuid.empty() || !loadAccountBySession(req.db, sessionHash(uuid), req.account)) {
      throw BadRequest(401, "no valid session");
    }
    if (kind.session == SessionCheck::kMatchesUsr && readUsrId(body) != req.account.socialId) {
      throw BadRequest(401, "session belongs to another player");
    }
    req.hasAccount = true;
    // The copy is taken before the refill, so refilled wobblets count as a change and a write run
    // saves them. A read run only shows them to the handler and stores nothing.
    req.stored = req.account;
    refillLife(req.account, req.now);
  }

  // Admin requests: a configured token, a loopback peer and the token in a header.
  bool adminAllowed(const httplib::Request& req, httplib::Response& res) {
    // Without a configured token the admin endpoints are off and answer 404.
    if (config.adminToken.empty()) {
      sendError(res, 404, "not found");
      return false;
    }
    // Both conditions must hold: the right token from another machine is still refused.
    if (!isLoopback(req.remote_addr) ||
        !constantTimeEqual(req.get_header_value(kAdminTokenHeader), config.adminToken)) {
      logLine("admin " + req.path + " refused from " + req.remote_addr);
      sendError(res, 403, "forbidden");
      return false;
    }
    return true;
  }

  // Either way parseRequestBody() receives the game's form: {"now":5} goes in as data={"now":5}.
  static Json::Value parseAdminBody(const std::string& text) {
    // The admin body is plain JSON; the "data=" form of the game is accepted too.
    return parseRequestBody(text.rfind("data=", 0) == 0 ? text : "data=" + text);
  }

  void adminClock(const httplib::Request& req, httplib::Response& res) {
    if (!adminAllowed(req, res)) return;
    try {
      Json::Value body = parseAdminBody(req.body);
      // find() takes the start and end of the name, hence the + 3. When both members are given,
      // "now" wins and "advance" is not looked at.
      const Json::Value* setTo = body.find("now", "now" + 3);
      if (setTo) {
        int64_t n = readInt(body, "now", 1, int64_t{1} << 40);
        std::lock_guard<std::mutex> lock(clockMutex);
        clockFixed = true;
        fixedNow = n;
      } else {
        // Negative values move the clock back. A fixed clock stays fixed and shifts by s; a
        // running one keeps running with a changed offset.
        int64_t s = readInt(body, "advance", -INT32_MAX, 100LL * 365 * 86400);
        std::lock_guard<std::mutex> lock(clockMutex);
        (clockFixed ? fixedNow : offset) += s;
      }
      Json::Value answer(Json::objectValue);
      // now() locks clockMutex itself, and std::mutex cannot be locked twice by one thread, so the
      // locks above must end with their branches.
      answer["now"] = static_cast<Json::Int64>(now());
      sendJson(res, 200, answer);
    } catch (const BadRequest& e) {
      logLine(std::string("admin clock refused: ") + e.what());
      sendError(res, e.status, e.what());
    }
  }

  // A fault the tests asked for; true when it is the whole answer.
  bool playFault(const Fault& fault, const RequestKind& kind, httplib::Response& res) {
    logLine(std::string(kind.path) + ": playing a fault");
    switch (fault.kind) {
      case Fault::Kind::Delay:
        // Waits in steps of 20 ms, 50 to the second, so 3 seconds take 150 rounds and stop() is
        // noticed within one step.
        for (int waited = 0; waited < fault.seconds * 50 && !stopping; ++waited)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
      case Fault::Kind::Status:
        sendError(res, fault.status, "fault asked for by the admin endpoint");
        return true;
      case Fault::Kind::Redirect:
        res.status = 302;
        // Points back at the same port and path but with the http scheme, although this port
        // speaks TLS.
        res.set_header("Location", "http://127.0.0.1:" + std::to_string(port) + kind.path);
        return true;
      case Fault::Kind::Hold:
        // Never answered while the server runs: the test kills it (or stops it) meanwhile.
        faults.holding(1);
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        faults.holding(-1);
        // Reached only once the server is stopping; answering here frees the request thread, which
        // stop() has to wait for.
        sendError(res, 503, "stopping");
        return true;
    }
    return false;
  }

  // Faults on the next requests of a path (the end-to-end tests of slow, failing and cut answers).
  void adminFault(const httplib::Request& req, httplib::Response& res) {
    if (!adminAllowed(req, res)) return;
    try {
      Json::Value body = parseAdminBody(req.body);
      std::string path, error;
      Fault fault;
      if (!parseFault(body, path, fault, error)) throw BadRequest(400, error);
      // The path is not compared with the known requests. Only serve() takes faults, so one set
      // for an admin or unknown path just stays waiting.
      faults.add(path, fault);
      Json::Value answer(Json::objectValue);
      answer["held"] = faults.held();
      sendJson(res, 200, answer);
    } catch (const BadRequest& e) {
      logLine(std::string("admin fault refused: ") + e.what());
      sendError(res, e.status, e.what());
    }
  }

  // How many requests a hold fault keeps unanswered right now.
  void adminHeld(const httplib::Request& req, httplib::Response& res) {
    if (!adminAllowed(req, res)) return;
    Json::Value answer(Json::objectValue);
    answer["held"] = faults.held();
    sendJson(res, 200, answer);
  }

  // A gift in a player's mailbox, as a friend would send it.
  void adminMail(const httplib::Request& req, httplib::Response& res) {
    if (!adminAllowed(req, res)) return;
    try {
      Json::Value body = parseAdminBody(req.body);
      std::string id = readText(body, "id", kMaxIdLength);
      std::string from = readText(body, "from", kMaxIdLength);
      std::string name = readText(body, "name", 64);
      int64_t coin = readOptionalInt(body, "coin", 0, 0, 1000000);
      int64_t life = readOptionalInt(body, "life", 0, 0, 100);
      // Lookup and insert share one transaction on the writer. An unknown player throws out of the
      // job, which rolls back, and the 404 is expected to arrive in the catch below.
      writes->run([&] {
        Transaction tx(writer);
        Account a;
        if (!loadAccountBySocialId(writer, id, a)) throw BadRequest(404, "no such player");
        sendMessage(writer, a.id, from, name, coin, life, now());
        tx.commit();
      });
      sendJson(res, 200, Json::Value(Json::objectValue));
    } catch (const BadRequest& e) {
      logLine(std::string("admin mail refused: ") + e.what());
      sendError(res, e.status, e.what());
    } catch (const std::exception& e) {
      logLine(std::string("admin mail failed: ") + e.what());
      sendError(res, 500, "internal error");
    }
  }

  // Gives a player coins, wobblets or ticket time (scripts and the benchmark set players up).
  void adminGrant(const httplib::Request& req, httplib::Response& res) {
    if (!adminAllowed(req, res)) return;
    try {
      Json::Value body = parseAdminBody(req.body);
      std::string id = readText(body, "id", kMaxIdLength);
      int64_t coin = readOptionalInt(body, "coin", 0, 0, 100000000);
      int64_t life = readOptionalInt(body, "life", 0, 0, 10000);
      int64_t ticket = readOptionalInt(body, "ticket_sec", 0, 0, 365LL * 86400);
      // Declared outside the job so that the answer can report the totals after the grant.
      Account a;
      writes->run([&] {
        int64_t t = now();
        Transaction tx(writer);
        if (!loadAccountBySocialId(writer, id, a)) throw BadRequest(404, "no such player");
        // The refill due by now is settled first, as authenticate() does for game requests, so the
        // gift is added to an up-to-date count.
        refillLife(a, t);
        a.coin += coin;
        addLife(a, life, t);
        // Extends a running ticket from its end and starts a lapsed one from now. At t = 1500 with
        // 600 seconds granted, an end of 2000 becomes 2600 and an end of 1000 becomes 2100.
        if (ticket > 0) a.ticketUntil = (a.ticketUntil > t ? a.ticketUntil : t) + ticket;
        saveAccount(writer, a);
        tx.commit();
      });
      Json::Value answer(Json::objectValue);
      answer["coin"] = static_cast<Json::Int64>(a.coin);
      answer["life"] = static_cast<Json::Int64>(a.life);
      sendJson(res, 200, answer);
    } catch (const BadRequest& e) {
      logLine(std::string("admin grant refused: ") + e.what());
      sendError(res, e.status, e.what());
    } catch (const std::exception& e) {
      logLine(std::string("admin grant failed: ") + e.what());
      sendError(res, 500, "internal error");
    }
  }
};

GameServer::GameServer() : impl_(new Impl) {}

GameServer::~GameServer() { stop(); }

// Each failure closes what was opened before it and leaves http empty, so start() may be called
// again after an error.
bool GameServer::start(const ServerConfig& config, std::string& error) {
  if (impl_->http) {
    error = "already running";
    return false;
  }
  Impl& s = *impl_;
  s.config = config;
  // A previous stop() leaves this true, and delay and hold faults would then end at once.
  s.stopping = false;
  {
    std::lock_guard<std::mutex> lock(s.clockMutex);
    // A startClock of 0 means system time; any other value freezes the clock at that second. This
    // comes before createSchema(), which is given the time.
    s.clockFixed = config.startClock != 0;
    s.fixedNow = config.startClock;
    s.offset = 0;
  }
  if (config.dbPath.empty()) {
    error = "a database path is needed";
    return false;
  }
  if (!ensureCertificate(config.certPath, config.keyPath, error)) return false;
  if (!s.writer.open(config.dbPath, error)) return false;
  try {
    createSchema(s.writer, s.now());
  } catch (const std::exception& e) {
    error = std::string("cannot set up the database: ") + e.what();
    s.writer.close();
    return false;
  }
  // Opened only after the schema is set up, so the read connections find its tables.
  if (!s.pool.open(config.dbPath, error)) {
    s.writer.close();
    return false;
  }
  // Makes the first request after a start run as a write, even one that mostly reads, so the week
  // is checked against the database just opened.
  s.knownWeek = -1;

  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  auto http = std::make_unique<httplib::SSLServer>(config.certPath.c_str(), config.keyPath.c_str());
  if (!http->is_valid()) {
    error = "cannot load the certificate or key";
    s.pool.close();
    s.writer.close();
    return false;
  }
  int threads = config.threads > 0 ? config.threads : 1;
  // httplib takes ownership of the pool it is given. A delayed or held request occupies one of
  // these threads for as long as it waits.
  http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http->set_payload_max_length(kMaxBodyBytes);
  http->set_keep_alive_max_count(kKeepAliveRequests);
  http->set_keep_alive_timeout(kKeepAliveSec);
  // Answers are small: sending them at once saves the delayed-ACK wait per request.
  http->set_tcp_nodelay(true);
  for (const RequestKind& kind : kRequestKinds) {
    // The route keeps a pointer to the table entry, not to the loop's reference, and uses it for
    // as long as the server runs.
    const RequestKind* k = &kind;
    http->Post(kind.path, [&s, k](const httplib::Request& req, httplib::Response& res) { s.serve(*k, req, res); });
  }
  http->Post("/admin/clock", [&s](const httplib::Request& req, httplib::Response& res) { s.adminClock(req, res); });
  http->Post("/admin/grant", [&s](const httplib::Request& req, httplib::Response& res) { s.adminGrant(req, res); });
  http->Post("/admin/fault", [&s](const httplib::Request& req, httplib::Response& res) { s.adminFault(req, res); });
  http->Post("/admin/held", [&s](const httplib::Request& req, httplib::Response& res) { s.adminHeld(req, res); });
  http->Post("/admin/mail", [&s](const httplib::Request& req, httplib::Response& res) { s.adminMail(req, res); });
  http->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // httplib calls this for error statuses set by handlers too; a body already written by
    // sendError() must stay.
    if (!res.body.empty()) return;
    const char* what = res.status == 404 ? "unknown path" : res.status == 413 ? "body too large" : "bad request";
    logLine(req.path + " " + what);
    sendError(res, res.status, what);
  });
  // Catches what a handler lets through, such as anything other than BadRequest from the clock and
  // fault endpoints.
  http->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    logLine(req.path + " failed");
    sendError(res, 500, "internal error");
  });

  int port = config.port;
  // Port 0 lets the system choose. The port really bound is kept for port() and for the redirect
  // fault. Binding here rather than in the thread lets start() report an address it cannot use.
  if (port == 0) {
    port = http->bind_to_any_port(config.bindAddress);
    if (port <= 0) {
      error = "cannot listen on " + config.bindAddress;
      s.pool.close();
      s.writer.close();
      return false;
    }
  } else if (!http->bind_to_port(config.bindAddress, port)) {
    error = "cannot listen on " + config.bindAddress + ":" + std::to_string(port);
    s.pool.close();
    s.writer.close();
    return false;
  }
  s.port = port;
  // The port and the queue must be in place before the thread starts, because the first request
  // may use them at once.
  s.writes = std::make_unique<WriteQueue>();
  s.http = std::move(http);
  // The thread borrows the server that s.http owns, so stop() joins the thread before it resets
  // the pointer.
  httplib::SSLServer* raw = s.http.get();
  s.thread = std::thread([raw] { raw->listen_after_bind(); });
  return true;
}

// Zero before the first successful start and again after stop().
int GameServer::port() const { return impl_->port; }

void GameServer::stop() {
  Impl& s = *impl_;
  if (!s.http) return;
  // Set before the server is stopped and joined, since a held request would otherwise never return
  // and the join would wait for it forever.
  s.stopping = true;
  s.http->stop();
  if (s.thread.joinable()) s.thread.join();
  s.http.reset();
  // Goes after the last request thread, which may still hand in a job, and before the writer
  // closes, which those jobs use.
  s.writes.reset();
  s.pool.close();
  s.writer.close();
  s.port = 0;
}

void GameServer::setNow(int64_t epochSeconds) {
  std::lock_guard<std::mutex> lock(impl_->clockMutex);
  // Freezes the clock even if it was running; from here it moves only through advance() or the
  // admin clock, until the next start().
  impl_->clockFixed = true;
  impl_->fixedNow = epochSeconds;
}

void GameServer::advance(int64_t seconds) {
  std::lock_guard<std::mutex> lock(impl_->clockMutex);
  (impl_->clockFixed ? impl_->fixedNow : impl_->offset) += seconds;
}

int64_t GameServer::now() const { return impl_->now(); }

}  // namespace brimzo_server
