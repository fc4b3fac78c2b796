#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/services/HttpClient.h"
#include "tests/engine/services/support/LoopbackHttpsServer.h"

namespace {

// One POST over a fresh TLS connection to a loopback server, from send() until its completion
// has run on the calling ("main") thread: handshake, transfer, queueing and dispatch.
void BM_HttpsLoopbackRoundTrip(benchmark::State& state) {
  bz::test::LoopbackHttpsServer server;
  if (!server.ready()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  server.start(bz::test::LoopbackHttpsServer::Mode::Echo);
  bz::HttpClient client;
  client.setCaFile(server.caFile());
  const std::string body = "data={\n   \"uid\" : \"1234567890\",\n   \"score\" : 123456\n}\n";
  for (auto _ : state) {
    bool done = false;
    long status = 0;
    bz::HttpRequest* request = bz::HttpRequest::create();
    request->setMethod(bz::HttpRequest::Method::Post);
    request->setUrl(server.url("/score"));
    request->setBody(body);
    request->setTag("bench");
    request->setCompletion([&](bz::HttpClient*, bz::HttpResponse* response) {
      done = true;
      status = response->status();
    });
    client.send(request);
    while (!done) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      client.dispatch();
    }
    bz::AutoreleasePool::current().drain();
    if (status != 200) {
      state.SkipWithError("round-trip failed");
      break;
    }
  }
  client.shutdown();
  server.stop();
}
BENCHMARK(BM_HttpsLoopbackRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
