#include "platform/http_client.h"

#include <curl/curl.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/world.h"

namespace bg {

namespace {

// Cleared when the client goes at the end of the process, so a call dropped after it does not
// reach back into it. Main thread only, as is the count below.
bool gClientAlive = false;
// Calls whose state still exists (see HttpClient::Unclaimed).
size_t gUnclaimed = 0;

// Marks the frame hook of one world: it lives as long as the hook does, inside the world's list.
struct FrameHookMark {
  // Only compared with the current world, never dereferenced.
  const World* world = nullptr;
};

bool IsLoopbackHost(std::string_view host) { return host == "127.0.0.1" || host == "[::1]" || host == "localhost"; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string CheckHttpUrl(std::string_view url) {
  if (url.empty()) return "no address";
  CURLU* u = curl_url();
  if (!u) return "out of memory";
  std::string why;
  const std::string text(url);
  // With no flags curl does not guess a scheme, so "example.com" alone is refused here. The copy
  // in text supplies the terminating NUL that a string_view may lack.
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    why = "not an address";
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? Lower(scheme) : "";
    const std::string h = host ? Lower(host) : "";
    if (h.empty())
      why = "no host in the address";
    else if (s == "http" && !IsLoopbackHost(h))
      why = "plain http is allowed only to this machine (127.0.0.1, ::1, localhost); use https";
    else if (s != "http" && s != "https")
      why = "only http and https addresses are allowed";
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return why;
}

struct HttpCallState {
  uint64_t id = 0;
  HttpResponse response;
  bool done = false;

  HttpCallState() { ++gUnclaimed; }
  ~HttpCallState() {
    --gUnclaimed;
    if (!done && id != 0 && gClientAlive) HttpClient::Instance().Drop(*this);
  }
  HttpCallState(const HttpCallState&) = delete;
  HttpCallState& operator=(const HttpCallState&) = delete;
};

bool HttpCall::done() const { return state_ && state_->done; }

// The returned function holds a share of the state, so the call is not dropped while it exists.
// For an empty HttpCall it stays false, and a wait on it would not end.
std::function<bool()> HttpCall::Finished() const {
  return [state = state_] { return state && state->done; };
}

const HttpResponse& HttpCall::response() const {
  static const HttpResponse kNone{HttpFailure::Other, "no call", 0, {}, {}, {}};
  return state_ ? state_->response : kNone;
}

namespace {

// One transfer with libcurl's handles. Made on the main thread by Start and from then on the
// network thread's alone, until its answer is handed back as a plain HttpResponse.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  size_t limit = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpResponse response;
  std::function<std::any(const HttpResponse&)> decode;

  Transfer() = default;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::vector<uint8_t>& body = t->response.body;
  if (body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  if (body.empty()) {
    // A long answer is copied once rather than at every doubling.
    curl_off_t announced = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > 0) body.reserve(std::min(static_cast<size_t>(announced), t->limit));
  }
  body.insert(body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

// The outcome of a transfer that libcurl ended with `code`.
void Complete(Transfer& t, CURLcode code) {
  HttpResponse& r = t.response;
  switch (code) {
    case CURLE_OK: {
      r.failure = HttpFailure::None;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
      const char* type = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
      if (type) r.contentType = type;
      break;
    }
    case CURLE_COULDNT_RESOLVE_HOST: r.failure = HttpFailure::CannotResolveHost; break;
    case CURLE_COULDNT_CONNECT: r.failure = HttpFailure::CannotConnect; break;
    case CURLE_OPERATION_TIMEDOUT: r.failure = HttpFailure::Timeout; break;
    case CURLE_FILESIZE_EXCEEDED: r.failure = HttpFailure::TooLarge; break;
    case CURLE_WRITE_ERROR: r.failure = t.tooLarge ? HttpFailure::TooLarge : HttpFailure::Other; break;
    default: r.failure = HttpFailure::Other; break;
  }
  if (r.failure == HttpFailure::CannotResolveHost)
    r.errorText = "Cannot resolve destination host";
  else if (r.failure == HttpFailure::TooLarge)
    r.errorText = "the answer is longer than " + std::to_string(t.limit) + " bytes";
  else if (r.failure != HttpFailure::None)
    r.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
  if (r.failure != HttpFailure::None) {
    r.body.clear();
    return;
  }
  if (t.decode) {
    try {
      r.decoded = t.decode(r);
    } catch (...) {
      r.decoded.reset();
    }
  }
}

}  // namespace

struct HttpClient::Impl {
  // The main thread's: the calls not yet finished, by id, and the worlds whose frames poll.
  std::unordered_map<uint64_t, HttpCallState*> live;
  std::vector<std::weak_ptr<FrameHookMark>> hooks;
  uint64_t nextId = 1;
  std::string caFile;

  // Between the two threads, under `mutex`: transfers to start and ids to drop, going out;
  // answers, coming back.
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::unique_ptr<Transfer>> toStart;
  std::vector<uint64_t> toDrop;
  std::vector<std::pair<uint64_t, HttpResponse>> finished;
  std::atomic<bool> anyFinished{false};
  bool stopping = false;

  // The network thread's own (the multi handle is also woken from the main thread, which libcurl
  // allows from any thread).
  CURLM* multi = nullptr;
  // TLS sessions and resolved names, shared by every transfer, all on the network thread.
  CURLSH* share = nullptr;
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> running;
  std::thread thread;

  void Run();
  void StartWaiting(std::vector<std::unique_ptr<Transfer>>& starting,
                    std::vector<std::pair<uint64_t, HttpResponse>>& done);
};

void HttpClient::Impl::StartWaiting(std::vector<std::unique_ptr<Transfer>>& starting,
                                    std::vector<std::pair<uint64_t, HttpResponse>>& done) {
  for (std::unique_ptr<Transfer>& t : starting) {
    if (share) curl_easy_setopt(t->easy, CURLOPT_SHARE, share);
    if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
      t->response.failure = HttpFailure::Other;
      t->response.errorText = "the HTTP library refused the call";
      done.emplace_back(t->id, std::move(t->response));
      continue;
    }
    running.emplace(t->id, std::move(t));
  }
  starting.clear();
}

void HttpClient::Impl::Run() {
  // Signals are the main thread's business (quitting on SIGINT, for one).
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::vector<std::unique_ptr<Transfer>> starting;
  std::vector<uint64_t> dropping;
  std::vector<std::pair<uint64_t, HttpResponse>> done;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) break;
      starting.swap(toStart);
      dropping.swap(toDrop);
    }
    StartWaiting(starting, done);
    for (uint64_t id : dropping) {
      if (auto it = running.find(id); it != running.end()) {
        curl_multi_remove_handle(multi, it->second->easy);
        running.erase(it);
      }
    }
    dropping.clear();

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      const CURLcode code = m->data.result;
      Complete(*t, code);
      done.emplace_back(t->id, std::move(t->response));
      curl_multi_remove_handle(multi, t->easy);
      running.erase(t->id);
    }
    if (!done.empty()) {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto& d : done) finished.push_back(std::move(d));
      anyFinished = true;
      answered.notify_all();
    }
    done.clear();
    // Sleeps until a socket or a timer of libcurl's has something to do, or Start or Drop wake it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [id, t] : running) curl_multi_remove_handle(multi, t->easy);
  running.clear();
}

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  impl_->share = curl_share_init();
  if (impl_->share) {
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  gClientAlive = true;
}

HttpClient::~HttpClient() {
  gClientAlive = false;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  if (impl_->thread.joinable()) {
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
  }
  impl_->toStart.clear();
  impl_->live.clear();
  curl_multi_cleanup(impl_->multi);
  if (impl_->share) curl_share_cleanup(impl_->share);
  curl_global_cleanup();
}

void HttpClient::SetCertificateAuthorities(std::string pemFile) { impl_->caFile = std::move(pemFile); }

const std::string& HttpClient::certificateAuthorities() const { return impl_->caFile; }

HttpCall HttpClient::Start(HttpRequest request) {
  auto state = std::make_shared<HttpCallState>();
  auto fail = [&](HttpFailure f, std::string why) {
    state->response.failure = f;
    state->response.errorText = std::move(why);
    state->done = true;
    return HttpCall(state);
  };
  if (std::string why = CheckHttpUrl(request.url); !why.empty()) return fail(HttpFailure::Refused, why);

  auto transfer = std::make_unique<Transfer>();
  CURL* e = curl_easy_init();
  if (!e) return fail(HttpFailure::Other, "the HTTP library could not start a call");
  transfer->easy = e;
  transfer->limit = request.maxResponseBytes;
  transfer->decode = std::move(request.decode);
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // One bundle file and no folder of certificates: libcurl then keeps the parsed bundle with the
  // multi handle for every call after the first, where a folder would make it read the bundle
  // again for every handshake. Where libcurl knows no bundle file, its folder stays.
  const char* bundle = impl_->caFile.empty() ? curl_version_info(CURLVERSION_NOW)->cainfo : impl_->caFile.c_str();
  if (bundle) {
    curl_easy_setopt(e, CURLOPT_CAINFO, bundle);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  // A proxy in the environment must not see what goes to this machine.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "BerryGrove");
  const double timeout = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds
                                                                                             : 30.0;
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(timeout * 1000.0, 24.0 * 3600 * 1000)));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());

  if (request.method == HttpRequest::Method::Post) {
    // The answer comes as soon as the whole form is there: no waiting for a "100 Continue" first.
    transfer->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer->headers);
    if (request.multipart) {
      transfer->mime = curl_mime_init(e);
      for (const HttpFormField& f : request.fields) {
        curl_mimepart* part = curl_mime_addpart(transfer->mime);
        curl_mime_name(part, f.name.c_str());
        curl_mime_data(part, f.value.data(), f.value.size());
        if (!f.fileName.empty()) {
          curl_mime_filename(part, f.fileName.c_str());
          curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
        }
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, transfer->mime);
    } else {
      const std::string body = UrlEncodeForm(request.fields);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }

  state->id = transfer->id = impl_->nextId++;
  impl_->live.emplace(state->id, state.get());
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->toStart.push_back(std::move(transfer));
  }
  if (!impl_->thread.joinable()) impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
  curl_multi_wakeup(impl_->multi);
  HookIntoFrameLoop();
  return HttpCall(state);
}

void HttpClient::HookIntoFrameLoop() {
  // Without a current world no hook is added, and the caller has to run Poll itself.
  World* w = World::Current();
  if (!w) return;
  auto& hooks = impl_->hooks;
  // Marks of worlds that are gone are removed, so a new world at the same address still gets its
  // own hook.
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const auto& h) { return h.expired(); }), hooks.end());
  for (const auto& h : hooks)
    if (auto mark = h.lock(); mark && mark->world == w) return;
  // The mark lives inside the world's hook list, so it goes with the world.
  auto mark = std::make_shared<FrameHookMark>();
  mark->world = w;
  hooks.push_back(mark);
  w->preUpdate.push_back([mark] { HttpClient::Instance().Poll(); });
}

void HttpClient::Poll() {
  if (!impl_->anyFinished.load(std::memory_order_acquire)) return;
  std::vector<std::pair<uint64_t, HttpResponse>> arrived;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    arrived.swap(impl_->finished);
    impl_->anyFinished = false;
  }
  for (auto& [id, response] : arrived) {
    auto it = impl_->live.find(id);
    if (it == impl_->live.end()) continue;  // let go of meanwhile
    HttpCallState* s = it->second;
    impl_->live.erase(it);
    s->response = std::move(response);
    s->done = true;
  }
}

void HttpClient::Drop(HttpCallState& s) {
  if (impl_->live.erase(s.id) == 0) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->toDrop.push_back(s.id);
  }
  curl_multi_wakeup(impl_->multi);
}

size_t HttpClient::InFlight() const { return impl_->live.size(); }

size_t HttpClient::Unclaimed() const { return gUnclaimed; }

void HttpClient::WaitForActivity(int maxMilliseconds) {
  if (impl_->live.empty() || maxMilliseconds <= 0) return;
  std::unique_lock<std::mutex> lock(impl_->mutex);
  impl_->answered.wait_for(lock, std::chrono::milliseconds(maxMilliseconds),
                           [this] { return !impl_->finished.empty(); });
}

}  // namespace bg
