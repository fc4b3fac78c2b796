/*
 * Runs HttpClient against a local HTTPS server and checks what each completion reports and what
 * the server really received. A request goes out through send(), its answer waits in a queue, and
 * the completion runs only when the main thread dispatches that queue, either by the fixture's
 * simulated frames or by the Director's loop. Completions write into a Seen record owned by the
 * test, so the record has to live until the request has completed or the client has been shut
 * down.
 */
#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/director/Director.h"
#include "tests/engine/services/support/LoopbackHttpsServer.h"

namespace bz {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpsServer;

// One server (and one CA) for the whole suite: generating keys is the slow part.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LoopbackHttpsServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Without a running fixture server no test can say anything, so the ASSERT here keeps the test
  // body from running. Trust is limited to the fixture's own CA file, and the time-outs are
  // generous so that only tests which shorten them can hit them.
  void SetUp() override {
    ASSERT_TRUE(server_->ready()) << server_->error();
    client_.setCaFile(server_->caFile());
    client_.setConnectTimeout(5s);
    client_.setReadTimeout(5s);
  }
  // The client goes first, so that no transfer is still using the server when it stops. The pool
  // is drained last, after the client has let go of its requests.
  void TearDown() override {
    client_.shutdown();
    server_->stop();
    AutoreleasePool::current().drain();
  }

  // What the completion observed. The status starts at -1 because 0 is a real result, the one
  // reported for a failed transfer, and calls counts so that a repeated completion is noticed.
  struct Seen {
    int calls = 0;
    bool onMainThread = false;
    bool duringFrame = false;
    long status = -1;
    bool succeeded = false;
    std::string body, tag, error;
  };

  // The request is autoreleased and the returned pointer is not owned by the caller: it must be
  // sent before the pool is next drained. The completion stores into seen by reference, so seen
  // must outlive the request.
  HttpRequest* makeRequest(HttpRequest::Method method, const std::string& url, const std::string& body,
                           const std::string& tag, Seen& seen) {
    HttpRequest* r = HttpRequest::create();
    r->setMethod(method);
    r->setUrl(url);
    r->setBody(body);
    r->setTag(tag);
    r->setCompletion([this, &seen, r](HttpClient* sender, HttpResponse* response) {
      ++seen.calls;
      // This flag also requires that the sender is this fixture's client, so a false value can
      // mean a wrong thread or a wrong sender.
      seen.onMainThread = std::this_thread::get_id() == mainThread_ && sender == &client_;
      seen.duringFrame = inFrame_;
      seen.status = response->status();
      seen.succeeded = response->succeeded();
      seen.body = response->bodyText();
      // The pointer is only compared with the request the response carries; a mismatch shows up as
      // a wrong tag in the test.
      seen.tag = response->request() == r ? response->request()->tag() : "<other request>";
      seen.error = response->error();
    });
    return r;
  }

  // Steps "frames" until `done` holds or ten seconds pass; completions may only run inside them.
  template <typename Pred>
  bool runFramesUntil(Pred done) {
    // A steady clock is used so that a change of the system time can neither shorten nor stretch
    // the wait.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      // The flag is up only while completions are dispatched, which lets the completion record
      // whether it ran inside a frame.
      inFrame_ = true;
      HttpClient::dispatchCompletions();
      inFrame_ = false;
      AutoreleasePool::current().drain();  // as the frame loop does after every frame
      // Tested after the dispatch and the drain, so a request finished in this frame is seen at
      // once and its objects have already been released.
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  // Keeps dispatching for at least 40 ms after the expected result to give a second, unwanted
  // completion the chance to arrive. inFrame_ stays false here, so such a late call would also
  // clear duringFrame.
  void extraFrames() {
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(2ms);
      HttpClient::dispatchCompletions();
      AutoreleasePool::current().drain();
    }
  }

  static LoopbackHttpsServer* server_;
  HttpClient client_;
  // Taken when the fixture is built, which happens on the thread that runs the test.
  std::thread::id mainThread_ = std::this_thread::get_id();
  bool inFrame_ = false;
};

LoopbackHttpsServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, PostBodyAndTagArriveAndTheCompletionRunsOnTheMainThreadInAFrame) {
  server_->start(LoopbackHttpsServer::Mode::Echo);
  // Holds line breaks, quotes, multi-byte UTF-8 and a NUL before "tail". The NUL is appended
  // separately with an explicit length, since a plain literal would end there; a body handled as a
  // C string would lose the tail.
  const std::string body = std::string("data={\n   \"uid\" : \"\xed\x95\x9c\"\n}\n") + std::string(1, '\0') + "tail";
  Seen seen;
  client_.send(makeRequest(HttpRequest::Method::Post, server_->url("/score"), body, "PacketType_score", seen));
  EXPECT_EQ(client_.pendingCount(), 1u);

  // The answer lands in the queue, but nothing runs until a frame drains it.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server_->received().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  // The server has the request by now; the pause gives its answer time to reach the client, so the
  // zero below means "held back" and not merely "not there yet".
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(seen.calls, 0);

  ASSERT_TRUE(runFramesUntil([&] { return seen.calls > 0; }));
  // Run before the count is checked, so that exactly one completion is proved and not just at
  // least one.
  extraFrames();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.onMainThread);
  EXPECT_TRUE(seen.duringFrame);
  EXPECT_TRUE(seen.succeeded);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body, body);
  EXPECT_EQ(seen.tag, "PacketType_score");
  EXPECT_EQ(client_.pendingCount(), 0u);

  auto got = server_->received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/score");
  EXPECT_EQ(got[0].body, body);
}

// What the game relies on: nobody pumps the queue by hand, the Director's frame does.
TEST_F(HttpClientTest, TheFrameLoopRunsTheCompletions) {
  server_->start(LoopbackHttpsServer::Mode::Echo);
  Seen seen;
  client_.send(makeRequest(HttpRequest::Method::Post, server_->url("/rank"), "data={}", "PacketType_rank", seen));
  EXPECT_EQ(HttpClient::pendingCountAll(), 1u);
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (seen.calls == 0 && std::chrono::steady_clock::now() < deadline) {
    // No direct dispatch in this loop: if the Director stopped draining the queue, the wait would
    // run to its deadline and the count would stay 0.
    Director::getInstance()->mainLoop(1.0f / 60);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(HttpClient::pendingCountAll(), 0u);
  // The Director is shared by the process, so it is put back before other tests use it.
  Director::getInstance()->reset();
}

TEST_F(HttpClientTest, SeveralRequestsInFlightEachCompleteOnce) {
  server_->start(LoopbackHttpsServer::Mode::Echo);
  // A map keeps its elements in place when more are inserted. The completions hold references to
  // the values, which a growing vector would invalidate.
  std::map<std::string, Seen> seen;
  for (int i = 0; i < 6; ++i) {
    std::string tag = "t" + std::to_string(i);
    // Odd numbers go out as POST and even ones as PUT, so both methods are in flight together.
    auto method = i % 2 ? HttpRequest::Method::Post : HttpRequest::Method::Put;
    client_.send(makeRequest(method, server_->url("/r" + std::to_string(i)), "body " + tag, tag, seen[tag]));
  }
  ASSERT_TRUE(runFramesUntil([&] {
    for (auto& [tag, s] : seen)
      if (s.calls == 0) return false;
    return true;
  }));
  extraFrames();
  // Body and tag are unique to each request, so answers swapped between requests would be caught
  // even if all six completed.
  for (auto& [tag, s] : seen) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.body, "body " + tag);
    EXPECT_EQ(s.tag, tag);
  }
  EXPECT_EQ(server_->received().size(), 6u);
}

TEST_F(HttpClientTest, ErrorStatusIsAnAnswerWithItsBody) {
  server_->start(LoopbackHttpsServer::Mode::Status404);
  Seen seen;
  client_.send(makeRequest(HttpRequest::Method::Get, server_->url("/missing"), "", "get", seen));
  ASSERT_TRUE(runFramesUntil([&] { return seen.calls > 0; }));
  // Succeeded means that an answer came back, whatever its status; callers have to look at the
  // status to tell a 404 from a 200.
  EXPECT_TRUE(seen.succeeded);
  EXPECT_EQ(seen.status, 404);
  EXPECT_EQ(seen.body, "not here");
  EXPECT_EQ(server_->received().at(0).method, "GET");
}

// Every way a transfer can fail reports status 0, no body and one completion.
TEST_F(HttpClientTest, TransportFailuresReportStatusZero) {
  // serve says whether the fixture server runs for the row, and untrusted whether it presents a
  // certificate the client should reject. reachesServer tells whether an HTTP request is expected
  // to arrive before the failure.
  struct Case {
    const char* name;
    bool serve;
    LoopbackHttpsServer::Mode mode;
    bool untrusted;
    std::string url;  // "" means the server's own address
    bool reachesServer;
  };
  const Case cases[] = {
      {"refused connection",
       false,
       {},
       false,
       "https://127.0.0.1:" + std::to_string(test::closedLoopbackPort()) + "/x",
       false},
      {"certificate not trusted", true, LoopbackHttpsServer::Mode::Echo, true, "", false},
      {"file url", true, LoopbackHttpsServer::Mode::Echo, false, "file:///etc/passwd", false},
      {"ftp url", true, LoopbackHttpsServer::Mode::Echo, false, "ftp://127.0.0.1/x", false},
      {"silent server hits the read time-out", true, LoopbackHttpsServer::Mode::Hang, false, "", true},
      {"declared body over the cap", true, LoopbackHttpsServer::Mode::OversizedDeclared, false, "", true},
      {"streamed body over the cap", true, LoopbackHttpsServer::Mode::OversizedChunked, false, "", true},
      {"trickling server hits the overall limit", true, LoopbackHttpsServer::Mode::Trickle, false, "", true},
  };
  // The two limits catch different servers. A silent one trips the 300 ms read limit, while one
  // that keeps trickling data never stays quiet that long and is ended by the 2 s total.
  client_.setReadTimeout(300ms);
  client_.setTotalTimeout(2s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.serve) server_->start(c.mode, c.untrusted);
    Seen seen;
    std::string url = c.url.empty() ? server_->url("/p") : c.url;
    client_.send(makeRequest(HttpRequest::Method::Post, url, "data={}", c.name, seen));
    ASSERT_TRUE(runFramesUntil([&] { return seen.calls > 0; }));
    extraFrames();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.status, 0);
    EXPECT_FALSE(seen.succeeded);
    EXPECT_TRUE(seen.body.empty());
    EXPECT_FALSE(seen.error.empty());
    EXPECT_EQ(seen.tag, c.name);
    if (c.serve) {
      // A rejected certificate or URL scheme must fail before any request is sent, hence 0; the
      // time-out and size-cap rows fail only while the answer is awaited or read, hence 1.
      EXPECT_EQ(server_->received().size(), c.reachesServer ? 1u : 0u);
      // Each row needs the server in its own mode and with a fresh count of received requests.
      server_->stop();
    }
  }
}

TEST_F(HttpClientTest, ARedirectIsTheAnswerUnlessFollowedAndNeverLeadsFromHttpsToHttp) {
  server_->start(LoopbackHttpsServer::Mode::RedirectToHttp);
  Seen kept;
  client_.send(makeRequest(HttpRequest::Method::Post, server_->url("/receipt"), "data={\"receipt\":1}", "kept", kept));
  ASSERT_TRUE(runFramesUntil([&] { return kept.calls > 0; }));
  EXPECT_TRUE(kept.succeeded);
  // By default the 302 itself is handed to the caller, and the body that was posted is not sent on
  // to another address.
  EXPECT_EQ(kept.status, 302);

  Seen followed;
  HttpRequest* r = makeRequest(HttpRequest::Method::Get, server_->url("/picture"), "", "followed", followed);
  r->setFollowRedirects(true);
  client_.send(r);
  ASSERT_TRUE(runFramesUntil([&] { return followed.calls > 0; }));
  // With following switched on, a step down from https to http is refused and reported as a failed
  // transfer, not as the 302 answer.
  EXPECT_EQ(followed.status, 0);
  EXPECT_FALSE(followed.succeeded);
  // Both requests reached the server once each, and nothing went to the plain-http address.
  EXPECT_EQ(server_->received().size(), 2u);
  EXPECT_EQ(server_->connectionCount(), 2u);
}

// A server that drops a kept-alive connection on its next request: libcurl then sends that
// request again on a new connection, which must never happen to a request that is not replayable.
TEST_F(HttpClientTest, ARequestThatIsNotReplayableIsSentOnceOnAConnectionOfItsOwn) {
  server_->start(LoopbackHttpsServer::Mode::KeepAliveThenDrop);
  // Waits for the completion before returning a copy, because the completion writes to the local
  // record.
  auto sendAndWait = [&](const std::string& path, bool replayable) {
    Seen seen;
    HttpRequest* r = makeRequest(HttpRequest::Method::Post, server_->url(path), "data={}", path, seen);
    r->setReplayable(replayable);
    client_.send(r);
    EXPECT_TRUE(runFramesUntil([&] { return seen.calls > 0; }));
    return seen;
  };
  auto countOf = [&](const std::string& path) {
    size_t n = 0;
    for (const auto& got : server_->received()) n += got.path == path;
    return n;
  };
  // The order of the three calls matters: this one leaves an open connection that the server will
  // drop on its next use. The second must avoid it, and the third must find it still there.
  EXPECT_EQ(sendAndWait("/rank", true).status, 200);  // leaves a kept-alive connection
  EXPECT_EQ(sendAndWait("/score", false).status, 200);
  EXPECT_EQ(countOf("/score"), 1u);
  // The fixture does show the fault: a replayable request on the kept connection goes out twice.
  EXPECT_EQ(sendAndWait("/record", true).status, 200);
  EXPECT_EQ(countOf("/record"), 2u);
}

TEST_F(HttpClientTest, ShutdownDropsUnfinishedRequestsAndTheClientStartsAgain) {
  server_->start(LoopbackHttpsServer::Mode::Hang);
  Seen hung;
  client_.send(makeRequest(HttpRequest::Method::Post, server_->url("/hang"), "x", "hang", hung));
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server_->received().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  // Makes sure that the transfer is really under way before the shutdown; otherwise the test could
  // pass by cancelling a request that never started.
  ASSERT_EQ(server_->received().size(), 1u);
  client_.shutdown();  // must return although the transfer is still waiting
  EXPECT_EQ(client_.pendingCount(), 0u);
  extraFrames();
  // A request dropped by shutdown gets no completion at all, not even a failed one, so code
  // waiting for one must not rely on it.
  EXPECT_EQ(hung.calls, 0);

  server_->start(LoopbackHttpsServer::Mode::Echo);
  Seen again;
  client_.send(makeRequest(HttpRequest::Method::Post, server_->url("/again"), "y", "again", again));
  ASSERT_TRUE(runFramesUntil([&] { return again.calls > 0; }));
  EXPECT_EQ(again.status, 200);
  // Checked again after new traffic, in case restarting the client revived the dropped request.
  EXPECT_EQ(hung.calls, 0);
}

}  // namespace
}  // namespace bz
