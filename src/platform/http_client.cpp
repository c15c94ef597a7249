/*
 * Runs HTTP calls on one libcurl multi handle, stepped from the world's preUpdate hooks. Start
 * checks the address, configures an easy handle and adds it; Poll advances the transfers and hands
 * each ended one to Finish, which fills the response, frees the curl objects and marks the call
 * done. Copies of HttpCall own the state, while the client's list and curl hold raw pointers to
 * it, so a state must leave both before it is destroyed. Nothing here is locked, so all use
 * belongs on one thread.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/world.h"

namespace bg {

namespace {

// Cleared when the client goes at the end of the process, so a call dropped after it does not
// reach back into it.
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

const char* ToString(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "none";
    case HttpFailure::Refused: return "refused";
    case HttpFailure::CannotResolveHost: return "cannotResolveHost";
    case HttpFailure::CannotConnect: return "cannotConnect";
    case HttpFailure::Timeout: return "timeout";
    case HttpFailure::TooLarge: return "tooLarge";
    case HttpFailure::Other: return "other";
  }
  return "other";
}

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

std::string UrlEncodeForm(const std::vector<HttpFormField>& fields) {
  std::string out;
  auto escape = [&out](const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    // Unsigned bytes keep isalnum defined and the shift within 0 to 15. "a b&c" becomes "a+b%26c",
    // and a UTF-8 letter is escaped byte by byte.
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    escape(fields[i].name);
    out += '=';
    escape(fields[i].value);
  }
  return out;
}

// Not copyable, because curl keeps the addresses of this object and of its error buffer while the
// call runs.
struct HttpCallState {
  HttpResponse response;
  bool done = false;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  size_t limit = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  HttpCallState() { ++gUnclaimed; }
  ~HttpCallState() {
    --gUnclaimed;
    // The easy handle is still set only when the call has not ended, since both Finish and a
    // failed Start release it. Dropping it here stops curl from writing into freed memory.
    if (easy && gClientAlive) HttpClient::Instance().Drop(*this);
  }
  HttpCallState(const HttpCallState&) = delete;
  HttpCallState& operator=(const HttpCallState&) = delete;

  // The easy handle goes first because it refers to the form and the headers. Clearing the
  // pointers makes a second call do nothing. A handle added to the multi handle must be removed
  // from it beforehand.
  void Release() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
    easy = nullptr;
    mime = nullptr;
    headers = nullptr;
  }
};

bool HttpCall::done() const { return state_ && state_->done; }

// The returned function holds a share of the state, so the call is not dropped while it exists.
// For an empty HttpCall it stays false, and a wait on it would not end.
std::function<bool()> HttpCall::Finished() const {
  return [state = state_] { return state && state->done; };
}

const HttpResponse& HttpCall::response() const {
  static const HttpResponse kNone{HttpFailure::Other, "no call", 0, {}, {}};
  return state_ ? state_->response : kNone;
}

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // Not owned: an entry leaves through Drop, when its call ends or its last owner goes.
  std::vector<HttpCallState*> live;
  std::vector<std::weak_ptr<FrameHookMark>> hooks;
};

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  gClientAlive = true;
}

HttpClient::~HttpClient() {
  // Cleared first, so that a state outliving the client does not call back into it. The loop below
  // releases the curl objects such states still hold.
  gClientAlive = false;
  for (HttpCallState* s : impl_->live) {
    curl_multi_remove_handle(impl_->multi, s->easy);
    s->Release();
  }
  impl_->live.clear();
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

namespace {

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<HttpCallState*>(user);
  const size_t n = size * count;
  // Checked before the bytes are stored, so the body stays within the limit: with a limit of 10
  // and 8 bytes held, a block of 3 is refused. The flag lets Finish tell this from other write
  // errors.
  if (s->response.body.size() + n > s->limit) {
    s->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  s->response.body.insert(s->response.body.end(), reinterpret_cast<uint8_t*>(data),
                          reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

}  // namespace

HttpCall HttpClient::Start(HttpRequest request) {
  auto state = std::make_shared<HttpCallState>();
  state->limit = request.maxResponseBytes;
  // Gives back a call that is already done, so callers handle early failures like later ones. It
  // is used only while the state is not in the live list.
  auto fail = [&](HttpFailure f, std::string why) {
    state->Release();
    state->response.failure = f;
    state->response.errorText = std::move(why);
    state->done = true;
    return HttpCall(state);
  };
  if (std::string why = CheckHttpUrl(request.url); !why.empty()) return fail(HttpFailure::Refused, why);

  CURL* e = curl_easy_init();
  if (!e) return fail(HttpFailure::Other, "the HTTP library could not start a call");
  state->easy = e;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // A proxy in the environment must not see what goes to this machine.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "BerryGrove");
  // Zero, negative, infinite and NaN values become 30 seconds; curl would read 0 as no limit at
  // all.
  const double timeout = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds
                                                                                             : 30.0;
  // The cap of one day, 86,400,000 ms, is applied before the conversion, so the number fits even a
  // 32-bit long.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(timeout * 1000.0, 24.0 * 3600 * 1000)));
  // Can end the call early when the server declares its length; CollectBody counts the bytes that
  // arrive, which covers answers without one.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, state.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, state->errorBuffer);
  // Lets Poll find the state again from the easy handle in curl's message.
  curl_easy_setopt(e, CURLOPT_PRIVATE, state.get());

  if (request.method == HttpRequest::Method::Post) {
    // The answer comes as soon as the whole form is there: no waiting for a "100 Continue" first.
    state->headers = curl_slist_append(nullptr, "Expect:");
    // curl does not copy this list, so it stays in the state until Release.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, state->headers);
    if (request.multipart) {
      state->mime = curl_mime_init(e);
      for (const HttpFormField& f : request.fields) {
        curl_mimepart* part = curl_mime_addpart(state->mime);
        curl_mime_name(part, f.name.c_str());
        // curl copies the data, and the explicit size keeps zero bytes inside a file part.
        curl_mime_data(part, f.value.data(), f.value.size());
        if (!f.fileName.empty()) {
          curl_mime_filename(part, f.fileName.c_str());
          curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
        }
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, state->mime);
    } else {
      const std::string body = UrlEncodeForm(request.fields);
      // The size must be set before the body, because curl uses it to decide how much to copy. The
      // copy is needed since body ends with this block.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }

  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK)
    return fail(HttpFailure::Other, "the HTTP library refused the call");
  impl_->live.push_back(state.get());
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
  if (impl_->live.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int left = 0;
  // Finish removes the handle, which invalidates the message, so the result is passed by value and
  // m is not used afterwards.
  while (CURLMsg* m = curl_multi_info_read(impl_->multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    HttpCallState* s = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
    if (s) Finish(*s, m->data.result);
  }
}

void HttpClient::Finish(HttpCallState& s, int curlCode) {
  HttpResponse& r = s.response;
  const auto code = static_cast<CURLcode>(curlCode);
  switch (code) {
    case CURLE_OK: {
      // Any status counts as an answer, including 404 or a redirect.
      r.failure = HttpFailure::None;
      curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &r.status);
      const char* type = nullptr;
      curl_easy_getinfo(s.easy, CURLINFO_CONTENT_TYPE, &type);
      // The text belongs to the easy handle, so it is copied before Drop frees that.
      if (type) r.contentType = type;
      break;
    }
    case CURLE_COULDNT_RESOLVE_HOST: r.failure = HttpFailure::CannotResolveHost; break;
    case CURLE_COULDNT_CONNECT: r.failure = HttpFailure::CannotConnect; break;
    case CURLE_OPERATION_TIMEDOUT: r.failure = HttpFailure::Timeout; break;
    case CURLE_FILESIZE_EXCEEDED: r.failure = HttpFailure::TooLarge; break;
    case CURLE_WRITE_ERROR: r.failure = s.tooLarge ? HttpFailure::TooLarge : HttpFailure::Other; break;
    default: r.failure = HttpFailure::Other; break;
  }
  if (r.failure == HttpFailure::CannotResolveHost)
    r.errorText = "Cannot resolve destination host";
  else if (r.failure == HttpFailure::TooLarge)
    r.errorText = "the answer is longer than " + std::to_string(s.limit) + " bytes";
  else if (r.failure != HttpFailure::None)
    r.errorText = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(code);
  // A call that breaks off midway may have collected part of a body; it is discarded.
  if (r.failure != HttpFailure::None) r.body.clear();
  Drop(s);
  s.done = true;
}

// Serves both ended and abandoned calls. The handle leaves the multi handle before Release cleans
// it up, the order curl requires.
void HttpClient::Drop(HttpCallState& s) {
  if (s.easy) curl_multi_remove_handle(impl_->multi, s.easy);
  s.Release();
  auto& live = impl_->live;
  live.erase(std::remove(live.begin(), live.end(), &s), live.end());
}

size_t HttpClient::InFlight() const { return impl_->live.size(); }

size_t HttpClient::Unclaimed() const { return gUnclaimed; }

// Only waits; the transfers move on at the next Poll.
void HttpClient::WaitForActivity(int maxMilliseconds) {
  if (impl_->live.empty() || maxMilliseconds <= 0) return;
  curl_multi_poll(impl_->multi, nullptr, 0, maxMilliseconds, nullptr);
}

}  // namespace bg
