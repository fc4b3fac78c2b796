// The asynchronous HTTP client: libcurl on one worker thread, completions on the main thread.
//
// The worker only moves bytes. Finished requests wait in a queue until the frame loop calls
// HttpClient::dispatchCompletions(), so every completion runs on the main thread, between frames,
// exactly once. Only http:// and https:// are accepted; TLS certificates are always verified.
// Redirects are not followed unless a request asks for it, and then never from https to http.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace bz {

class HttpClient;
class HttpResponse;

// Called on the main thread with the client that ran the request and its response (never null).
using HttpCompletion = std::function<void(HttpClient* sender, HttpResponse* response)>;

class HttpRequest : public Ref {
 public:
  enum class Method { Get, Post, Put, Delete };

  static HttpRequest* create();

  void setMethod(Method method) { method_ = method; }
  Method method() const { return method_; }
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& url() const { return url_; }
  // The body is copied; it goes out byte for byte (no terminator is added).
  void setBody(const void* data, size_t size);
  void setBody(const std::string& text) { setBody(text.data(), text.size()); }
  const std::vector<uint8_t>& body() const { return body_; }
  // Travels with the request only on our side: the completion reads it to know what answered.
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& tag() const { return tag_; }
  // Extra header lines ("Name: value"); none by default.
  void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
  const std::vector<std::string>& headers() const { return headers_; }
  void setCompletion(HttpCompletion completion) { completion_ = std::move(completion); }
  const HttpCompletion& completion() const { return completion_; }
  // Follow up to five redirects (off by default: a redirect is then the answer, with its status).
  // A request that starts on https only follows redirects to https, so its body never travels in
  // the clear.
  void setFollowRedirects(bool follow) { followRedirects_ = follow; }
  bool followRedirects() const { return followRedirects_; }
  // A request that changes state on the server must not be sent twice by the transport. On a
  // kept-alive connection that the server has closed meanwhile, libcurl sends the request again on
  // a new connection; a request that is not replayable always gets a connection of its own
  // instead, so a failure is reported and the caller decides whether to try again.
  void setReplayable(bool replayable) { replayable_ = replayable; }
  bool replayable() const { return replayable_; }

 private:
  Method method_ = Method::Get;
  std::string url_;
  std::vector<uint8_t> body_;
  std::string tag_;
  std::vector<std::string> headers_;
  HttpCompletion completion_;
  bool followRedirects_ = false;
  bool replayable_ = true;
};

class HttpResponse : public Ref {
 public:
  HttpRequest* request() const { return request_.get(); }
  // True when a whole HTTP response arrived, whatever its status.
  bool succeeded() const { return succeeded_; }
  // The HTTP status; 0 when no complete response arrived (refused, time-out, TLS failure,
  // refused URL, body over the cap). The body is empty then.
  long status() const { return status_; }
  const std::vector<uint8_t>& body() const { return body_; }
  std::string bodyText() const { return std::string(body_.begin(), body_.end()); }
  // A short reason when the transfer failed; "" otherwise.
  const std::string& error() const { return error_; }

 private:
  friend class HttpClient;
  HttpResponse() = default;
  RefPtr<HttpRequest> request_;
  bool succeeded_ = false;
  long status_ = 0;
  std::vector<uint8_t> body_;
  std::string error_;
};

class HttpClient {
 public:
  static constexpr size_t kMaxBodyBytes = 8u << 20;  // 8 MiB
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
  // The whole transfer, from the start of the connect to the last byte: a server that trickles a
  // byte now and then never trips the read time-out, but cannot keep a request open beyond this.
  static constexpr std::chrono::milliseconds kDefaultTotalTimeout{30000};

  // The process-wide client the game uses.
  static HttpClient& shared();

  HttpClient();
  ~HttpClient();  // shutdown()
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request (retained until its completion has run). Settings in effect now apply to
  // it; changing the request afterwards does not affect the transfer.
  void send(HttpRequest* request);

  // Connect: name lookup, TCP and TLS handshake. Read: the longest silence once connected.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = std::chrono::seconds(seconds); }
  void setTimeoutForRead(int seconds) { readTimeout_ = std::chrono::seconds(seconds); }
  void setConnectTimeout(std::chrono::milliseconds t) { connectTimeout_ = t; }
  void setReadTimeout(std::chrono::milliseconds t) { readTimeout_ = t; }
  std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
  std::chrono::milliseconds readTimeout() const { return readTimeout_; }
  void setTotalTimeout(std::chrono::milliseconds t) { totalTimeout_ = t; }
  std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }
  // Trust this PEM file of CA certificates (tests use their own CA); "" means the system store.
  void setCaFile(const std::string& path) { caFile_ = path; }

  // Runs the completions of every finished request of this client; returns how many ran.
  size_t dispatch();
  // The frame-loop hook: dispatch() on every live client. Main thread only.
  static void dispatchCompletions();

  // Requests sent whose completion has not run yet.
  size_t pendingCount() const { return pending_.size(); }
  // The same over every live client: what a runner waits on before it lets game time race ahead.
  static size_t pendingCountAll();

  // Stops the worker and joins it. Unfinished requests are dropped without completion. A later
  // send() starts a new worker.
  void shutdown();

 private:
  struct Worker;

  std::unique_ptr<Worker> worker_;
  std::map<uint64_t, RefPtr<HttpRequest>> pending_;
  uint64_t nextId_ = 1;
  std::chrono::milliseconds connectTimeout_ = kDefaultTimeout;
  std::chrono::milliseconds readTimeout_ = kDefaultTimeout;
  std::chrono::milliseconds totalTimeout_ = kDefaultTotalTimeout;
  std::string caFile_;
};

}  // namespace bz
