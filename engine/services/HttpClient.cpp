/*
 * Runs HTTP transfers through a libcurl multi handle on one worker thread and hands the outcomes
 * back to the thread that calls dispatch(). send() records the request under a new id and queues a
 * plain copy for the worker, which drives the transfer and leaves a result with the same id;
 * dispatch() matches the two and runs the completion. The mutex guards just the two queues between
 * the threads. The map of pending requests has no lock, so send(), dispatch() and shutdown()
 * belong on one thread.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"

namespace bz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// What the worker needs of a request: plain copies, so no reference count is touched off the
// main thread.
struct Job {
  // Links the job and its result to the entry in HttpClient::pending_.
  uint64_t id = 0;
  HttpRequest::Method method = HttpRequest::Method::Get;
  std::string url;
  std::vector<uint8_t> body;
  std::vector<std::string> headers;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds readTimeout{0};
  std::chrono::milliseconds totalTimeout{0};
  bool followRedirects = false;
  bool replayable = true;
  std::string caFile;
  std::string tag;  // for log lines only
};

struct Result {
  uint64_t id = 0;
  bool succeeded = false;
  long status = 0;
  std::vector<uint8_t> body;
  std::string error;
};

// One running request, allocated on the heap because libcurl keeps pointers to it and to its body,
// header list and error buffer. The address must stay the same until the easy handle is cleaned
// up.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::vector<uint8_t> received;
  bool overCap = false;
  bool connected = false;
  SteadyClock::time_point lastActivity;
  curl_off_t lastDown = 0, lastUp = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

bool hasAllowedScheme(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// HttpClient's constructor calls this, so for the shared client the list is built first and
// destroyed last, and its destructor can still remove itself from it.
std::vector<HttpClient*>& liveClients() {
  static std::vector<HttpClient*> clients;
  return clients;
}

}  // namespace

struct HttpClient::Worker {
  std::mutex mutex;
  std::deque<Job> incoming;     // guarded by mutex
  std::vector<Result> results;  // guarded by mutex
  std::atomic<bool> stop{false};
  CURLM* multi = nullptr;
  std::thread thread;

  Worker() {
    // The multi handle must exist before the thread starts, as run() uses it at once.
    multi = curl_multi_init();
    thread = std::thread([this] { run(); });
  }

  ~Worker() {
    // The order matters: the flag is set before the wake-up so that the worker sees it, and the
    // multi handle is freed only after the join, when no thread uses it. Jobs still queued vanish
    // with the deque.
    stop = true;
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  void push(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      incoming.push_back(std::move(job));
    }
    // Cuts short a poll that could otherwise last up to ten seconds. It is one of the few multi
    // calls that libcurl allows from another thread.
    curl_multi_wakeup(multi);
  }

  // Called by the worker for finished transfers and by send() for a refused URL, hence the lock.
  void deliver(Result result) {
    std::lock_guard<std::mutex> lock(mutex);
    results.push_back(std::move(result));
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A body of exactly kMaxBodyBytes passes and one byte more aborts. CURLOPT_MAXFILESIZE_LARGE
    // catches a size announced up front; this check covers bodies that announce none.
    if (t->received.size() + n > kMaxBodyBytes) {
      t->overCap = true;
      return 0;  // aborts the transfer
    }
    t->received.insert(t->received.end(), data, data + n);
    t->lastActivity = SteadyClock::now();
    return n;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    // libcurl also calls this when nothing moves, so only changed counters count as activity.
    // Counting uploaded bytes keeps a long upload from looking like silence.
    if (down != t->lastDown || up != t->lastUp) {
      t->lastDown = down;
      t->lastUp = up;
      t->lastActivity = SteadyClock::now();
    }
    return 0;
  }

  Transfer* start(Job job) {
    auto* t = new Transfer;
    t->job = std::move(job);
    t->lastActivity = SteadyClock::now();
    CURL* e = curl_easy_init();
    t->easy = e;
    const Job& j = t->job;
    curl_easy_setopt(e, CURLOPT_URL, j.url.c_str());
    // Lets run() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (j.followRedirects) {
      bool secure = j.url.size() > 8 && std::tolower(static_cast<unsigned char>(j.url[4])) == 's';
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    } else {
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (!j.replayable) {
      // libcurl retries only on a reused connection; a fresh one that is not kept is never retried.
      curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!j.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, j.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(j.connectTimeout.count()));
    // Zero leaves the option unset, which means no limit on the whole transfer.
    if (j.totalTimeout.count() > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(j.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
    // Without this libcurl never calls the progress function, and uploads would not reset the read
    // time-out.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    switch (j.method) {
      case HttpRequest::Method::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
      case HttpRequest::Method::Post:
      case HttpRequest::Method::Put:
      case HttpRequest::Method::Delete:
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(j.body.size()));
        // libcurl does not copy this data; it stays valid because the Job lives in the Transfer.
        // An empty body passes "" because a null pointer would make libcurl ask a read callback
        // for the data.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, j.body.empty() ? "" : reinterpret_cast<const char*>(j.body.data()));
        if (j.method == HttpRequest::Method::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        if (j.method == HttpRequest::Method::Delete) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    for (const std::string& h : j.headers) t->headerList = curl_slist_append(t->headerList, h.c_str());
    if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl_multi_add_handle(multi, e);
    return t;
  }

  // Turns a transfer into a Result and frees it. The caller must already have taken it off the
  // active list, and t is gone on return. A 404 or an unfollowed redirect still counts as success
  // here, since a complete response arrived.
  void finish(Transfer* t, CURLcode code, const char* forcedError) {
    Result r;
    r.id = t->job.id;
    if (!forcedError && code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      r.succeeded = true;
      r.status = status;
      r.body = std::move(t->received);
    } else {
      // Any transport failure reports no response at all, so a cut-off body is never mistaken
      // for an answer.
      if (forcedError) {
        r.error = forcedError;
      } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "response body over the size cap";
      } else {
        // The buffer holds libcurl's detailed text and stays empty when there is none, in which
        // case the general text for the code is used.
        r.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
      }
      log("HttpClient: request %s failed: %s", t->job.tag.c_str(), r.error.c_str());
    }
    // The handle leaves the multi handle before it is cleaned up, and the header list is freed
    // last because the easy handle refers to it.
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headerList);
    delete t;
    deliver(std::move(r));
  }

  // The worker's loop: start queued jobs, let libcurl move data, collect finished transfers, check
  // for silence, then sleep until there is something to do.
  void run() {
    std::list<Transfer*> active;
    while (!stop) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        while (!incoming.empty()) {
          active.push_back(start(std::move(incoming.front())));
          incoming.pop_front();
        }
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // Copied out first because the message is no longer valid once finish() removes its
        // handle.
        CURLcode code = msg->data.result;
        active.remove(t);
        finish(t, code, nullptr);
      }
      // The read time-out: silence after the connection (and TLS) is up. Before that the
      // connect time-out applies, which libcurl enforces itself.
      auto now = SteadyClock::now();
      // Idle, the worker sleeps until send() or shutdown() wakes it.
      auto wait = std::chrono::milliseconds(active.empty() ? 10000 : 100);
      for (auto it = active.begin(); it != active.end();) {
        Transfer* t = *it;
        if (!t->connected) {
          curl_off_t pretransfer = 0;
          curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
          // This time stays zero until the connection and handshakes are done. The silence clock
          // restarts then, so a slow connect does not use up the read time-out.
          if (pretransfer > 0) {
            t->connected = true;
            t->lastActivity = now;
          }
        }
        if (t->connected) {
          auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastActivity);
          if (silent >= t->job.readTimeout) {
            it = active.erase(it);
            finish(t, CURLE_OPERATION_TIMEDOUT, "read time-out");
            continue;
          }
          // Wakes in time for the nearest deadline: with a read time-out of 15000 ms and 14960 ms
          // of silence the poll lasts at most 40 ms.
          wait = std::min(wait, t->job.readTimeout - silent);
        }
        ++it;
      }
      if (stop) break;
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long>(1, wait.count())), nullptr);
    }
    // Transfers cut off by the stop are freed without a Result, so their completions do not run.
    for (Transfer* t : active) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      curl_slist_free_all(t->headerList);
      delete t;
    }
  }
};

HttpRequest* HttpRequest::create() { return makeAutoreleased<HttpRequest>(); }

void HttpRequest::setBody(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  body_.assign(p, p + size);
}

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() {
  initCurlOnce();
  liveClients().push_back(this);
}

HttpClient::~HttpClient() {
  shutdown();
  auto& clients = liveClients();
  clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  uint64_t id = nextId_++;
  // Recorded before any result can be delivered, so dispatch() finds the entry. The map's
  // reference keeps the request alive meanwhile.
  pending_[id] = request;
  if (!worker_) worker_ = std::make_unique<Worker>();
  if (!hasAllowedScheme(request->url())) {
    // Refused here, but still answered through the queue like any other failure.
    log("HttpClient: request %s refused: only http and https are allowed", request->tag().c_str());
    Result r;
    r.id = id;
    r.error = "only http and https are allowed";
    worker_->deliver(std::move(r));
    return;
  }
  Job job;
  job.id = id;
  job.method = request->method();
  job.url = request->url();
  job.body = request->body();
  job.headers = request->headers();
  job.connectTimeout = connectTimeout_;
  job.readTimeout = readTimeout_;
  job.totalTimeout = totalTimeout_;
  job.followRedirects = request->followRedirects();
  job.replayable = request->replayable();
  job.caFile = caFile_;
  job.tag = request->tag();
  worker_->push(std::move(job));
}

size_t HttpClient::dispatch() {
  if (!worker_) return 0;
  std::vector<Result> done;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    // The swap keeps the lock short, and completions run without it, so they may call send().
    // Results that arrive during the loop wait for the next dispatch().
    done.swap(worker_->results);
  }
  size_t ran = 0;
  for (Result& r : done) {
    auto it = pending_.find(r.id);
    if (it == pending_.end()) continue;  // dropped by a shutdown in an earlier completion
    RefPtr<HttpRequest> request = it->second;
    // Erased before the completion runs, so pendingCount() inside it no longer includes this
    // request.
    pending_.erase(it);
    RefPtr<HttpResponse> response(new HttpResponse);
    response->release();  // the RefPtr holds the only reference
    response->request_ = request;
    response->succeeded_ = r.succeeded;
    response->status_ = r.status;
    response->body_ = std::move(r.body);
    response->error_ = std::move(r.error);
    ++ran;
    if (request->completion()) {
      HttpCompletion completion = request->completion();  // survives a reset inside the call
      completion(this, response.get());
    }
  }
  return ran;
}

void HttpClient::dispatchCompletions() {
  // A completion may create or destroy clients; walk a copy and skip the ones gone meanwhile.
  std::vector<HttpClient*> clients = liveClients();
  for (HttpClient* c : clients) {
    const auto& live = liveClients();
    if (std::find(live.begin(), live.end(), c) != live.end()) c->dispatch();
  }
}

size_t HttpClient::pendingCountAll() {
  size_t n = 0;
  for (const HttpClient* c : liveClients()) n += c->pendingCount();
  return n;
}

// The worker is joined first, which also discards results not yet dispatched. nextId_ keeps
// counting, so a result that dispatch() still holds cannot match a request sent later.
void HttpClient::shutdown() {
  worker_.reset();
  pending_.clear();
}

}  // namespace bz
