// The game's HTTP client in a web page: each call is one fetch() of the browser, whose answer comes
// back through a callback on the page's one thread and is handed to its call at the next frame's
// poll, as on the desktop. The browser itself checks certificates, follows no redirect
// (`redirect: "manual"` gives an opaque answer, taken as a failure) and keeps cookies out
// (`credentials: "omit"`).
//
// What is allowed to be asked on the web: an address of the page's own origin (a relative one is
// resolved against the page: the server that served the game is its backend by default), https to
// any host, and plain http only to this machine.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/world.h"
#include "platform/http_client.h"

namespace bg {
namespace {

size_t gUnclaimed = 0;
// A call state may outlive the client when the program ends. Its destructor reads this flag first,
// so it does not reach for an Instance() already destroyed.
bool gClientAlive = false;
// Answers the browser has delivered, for the next poll to hand over.
std::vector<std::pair<uint64_t, HttpResponse>> gArrived;

// Owned by the hook placed in a world's preUpdate, while the client keeps only a weak pointer:
// once the hook is gone, the mark expires. The world pointer is compared, not followed.
struct FrameHookMark {
  const World* world = nullptr;
};

// The address resolved against the page, or empty when it is not one. The answer is the resolved
// address, a tab, and "same" or "other" for its origin compared with the page's.
EM_JS(char*, bg_resolve_url, (const char* url), {
  var out = "";
  try {
    var u = new URL(UTF8ToString(url), document.baseURI);
    out = u.href + "\t" + (u.origin == window.location.origin ? "same" : "other");
  } catch (e) {
    out = "";
  }
  var n = lengthBytesUTF8(out) + 1;
  var p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

// Starts the request and returns at once. Later `finish` reports one outcome by kind: 0 an answer,
// 1 a timeout, 2 too large, 3 another failure. Until then Module.bgFetches[id] holds the function
// that cancels it.
EM_JS(void, bg_fetch,
      (int id, int post, const char* url, const char* contentType, const uint8_t* body, int bodyLength, int timeoutMs,
       int limit),
      {
        var init = {method : post ? 'POST' : 'GET', redirect : 'manual', credentials : 'omit', cache : 'no-store'};
        if (post) {
          // slice copies the body out of the program's memory, because the caller's string is gone
          // once Start returns.
          init.body = HEAPU8.slice(body, body + bodyLength);
          init.headers = {'Content-Type' : UTF8ToString(contentType)};
        }
        var controller = typeof AbortController != 'undefined' ? new AbortController() : null;
        if (controller) init.signal = controller.signal;
        if (!Module.bgFetches) Module.bgFetches = {};
        var finished = false;
        var finish = function(kind, status, bytes, type, text) {
          // The first outcome wins. After a timeout, for example, abort() also makes the fetch
          // promise reject, and its catch comes here a second time.
          if (finished) return;
          finished = true;
          clearTimeout(timer);
          delete Module.bgFetches[id];
          var n = bytes ? bytes.length : 0;
          var p = _malloc(Math.max(1, n));
          if (n) HEAPU8.set(bytes, p);
          var tl = lengthBytesUTF8(type) + 1, tp = _malloc(tl);
          stringToUTF8(type, tp, tl);
          var el = lengthBytesUTF8(text) + 1, ep = _malloc(el);
          stringToUTF8(text, ep, el);
          Module.ccall('bg_web_fetch_done', null,
                       [ 'number', 'number', 'number', 'number', 'number', 'number', 'number' ],
                       [ id, kind, status, p, n, tp, ep ]);
          _free(p);
          _free(tp);
          _free(ep);
        };
        var timer = setTimeout(
            function() {
              if (controller) controller.abort();
              finish(1, 0, null, '', 'no answer in time');
            },
            timeoutMs);
        Module.bgFetches[id] = function() {
          finished = true;
          clearTimeout(timer);
          if (controller) controller.abort();
          delete Module.bgFetches[id];
        };
        fetch(UTF8ToString(url), init)
            .then(function(r) {
              if (r.type == 'opaqueredirect') {
                finish(3, 0, null, '', 'a redirect, not followed');
                return;
              }
              var type = r.headers.get('Content-Type') || '';
              // A missing header gives -1, which passes, and a compressed answer can unpack to
              // more than its declared length. The bytes received are therefore measured again
              // once the body is in.
              var declared = parseInt(r.headers.get('Content-Length') || '-1', 10);
              if (declared > limit) {
                if (controller) controller.abort();
                finish(2, r.status, null, type, 'the answer is too large');
                return;
              }
              return r.arrayBuffer().then(function(b) {
                if (b.byteLength > limit)
                  finish(2, r.status, null, type, 'the answer is too large');
                else
                  finish(0, r.status, new Uint8Array(b), type, '');
              });
            })
            .catch(function(e) { finish(3, 0, null, '', 'the request failed: ' + (e && e.message ? e.message : e)); });
      });

EM_JS(void, bg_fetch_drop, (int id), {
  if (Module.bgFetches && Module.bgFetches[id]) Module.bgFetches[id]();
});

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct Resolved {
  std::string url;
  bool sameOrigin = false;
};

Resolved Resolve(std::string_view url) {
  char* raw = bg_resolve_url(std::string(url).c_str());
  std::string text(raw ? raw : "");
  std::free(raw);
  Resolved r;
  const size_t tab = text.rfind('\t');
  if (tab == std::string::npos) return r;
  r.url = text.substr(0, tab);
  r.sameOrigin = text.substr(tab + 1) == "same";
  return r;
}

// Each field becomes a line of "--" and the boundary, its headers, an empty line and the value;
// the last boundary also ends in "--". The boundary is handed back because the request's
// Content-Type must name the same one.
std::string MultipartBody(const std::vector<HttpFormField>& fields, std::string& boundary) {
  boundary = "----BerryGrove" + std::to_string(static_cast<unsigned long long>(emscripten_get_now() * 1000));
  std::string out;
  for (const HttpFormField& f : fields) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
    if (!f.fileName.empty()) {
      out += "; filename=\"" + f.fileName +
             "\"\r\nContent-Type: " + (f.contentType.empty() ? std::string("application/octet-stream") : f.contentType);
    }
    out += "\r\n\r\n" + f.value + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace

// Gives an empty string for an allowed address, otherwise the reason for refusing it. The resolved
// form is judged, so a relative address passes as the page's own before its scheme is looked at.
std::string CheckHttpUrl(std::string_view url) {
  if (url.empty()) return "no address";
  const Resolved r = Resolve(url);
  if (r.url.empty()) return "not an address";
  if (r.sameOrigin) return "";
  const std::string u = Lower(r.url);
  if (u.rfind("https://", 0) == 0) return "";
  if (u.rfind("http://", 0) == 0) {
    const std::string rest = u.substr(7);
    for (const char* host : {"127.0.0.1", "[::1]", "localhost"}) {
      const size_t n = std::char_traits<char>::length(host);
      // The host must end where the name ends. For "localhost" n is 9: "localhost:8080/" has ':'
      // at index 9 and passes, "localhosts/" has 's' there and does not.
      if (rest.compare(0, n, host) == 0 && (rest.size() == n || rest[n] == ':' || rest[n] == '/')) return "";
    }
    return "plain http is allowed only to the page's own server or this machine; use https";
  }
  return "only http and https addresses are allowed";
}

// The client's table keeps only a raw pointer to this state, so the destructor of an unanswered
// call must take it out through Drop. A refused call is done and has id 0, which leaves nothing to
// drop. gUnclaimed counts both kinds for as long as they exist.
struct HttpCallState {
  uint64_t id = 0;
  HttpResponse response;
  bool done = false;
  std::function<std::any(const HttpResponse&)> decode;

  HttpCallState() { ++gUnclaimed; }
  ~HttpCallState() {
    --gUnclaimed;
    if (!done && id != 0 && gClientAlive) HttpClient::Instance().Drop(*this);
  }
  HttpCallState(const HttpCallState&) = delete;
  HttpCallState& operator=(const HttpCallState&) = delete;
};

bool HttpCall::done() const { return state_ && state_->done; }

// The function shares ownership of the state, so while it exists the request is not cancelled,
// even when the HttpCall itself is gone. Without a call it stays false.
std::function<bool()> HttpCall::Finished() const {
  return [state = state_] { return state && state->done; };
}

const HttpResponse& HttpCall::response() const {
  static const HttpResponse kNone{HttpFailure::Other, "no call", 0, {}, {}, {}};
  return state_ ? state_->response : kNone;
}

struct HttpClient::Impl {
  uint64_t nextId = 1;
  std::unordered_map<uint64_t, HttpCallState*> live;
  std::vector<std::weak_ptr<FrameHookMark>> hooks;
  std::string caFile;
};

// Only copies the answer into the queue; the call itself changes in Poll. The browser side frees
// its buffers right after this returns. An error status is still an answer: a 404 arrives as kind
// 0, with failure None and status 404.
extern "C" EMSCRIPTEN_KEEPALIVE void bg_web_fetch_done(int id, int kind, int status, const uint8_t* body, int length,
                                                       const char* type, const char* error) {
  HttpResponse r;
  r.failure = kind == 0   ? HttpFailure::None
              : kind == 1 ? HttpFailure::Timeout
              : kind == 2 ? HttpFailure::TooLarge
                          : HttpFailure::Other;
  r.status = kind == 0 ? status : 0;
  if (kind == 0 && length > 0) r.body.assign(body, body + length);
  r.contentType = type ? type : "";
  r.errorText = error ? error : "";
  gArrived.emplace_back(static_cast<uint64_t>(id), std::move(r));
}

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { gClientAlive = true; }

HttpClient::~HttpClient() {
  gClientAlive = false;
  for (auto& [id, s] : impl_->live) bg_fetch_drop(static_cast<int>(id));
}

void HttpClient::SetCertificateAuthorities(std::string pemFile) { impl_->caFile = std::move(pemFile); }

const std::string& HttpClient::certificateAuthorities() const { return impl_->caFile; }

// A refused address gives a call that is already done and has no entry in the table. Otherwise the
// state is registered before the request starts, and the caller's HttpCall keeps it alive: letting
// go of it cancels the request.
HttpCall HttpClient::Start(HttpRequest request) {
  auto state = std::make_shared<HttpCallState>();
  if (std::string why = CheckHttpUrl(request.url); !why.empty()) {
    state->response.failure = HttpFailure::Refused;
    state->response.errorText = why;
    state->done = true;
    return HttpCall(state);
  }
  const Resolved target = Resolve(request.url);
  std::string body, contentType;
  if (request.method == HttpRequest::Method::Post) {
    if (request.multipart) {
      std::string boundary;
      body = MultipartBody(request.fields, boundary);
      contentType = "multipart/form-data; boundary=" + boundary;
    } else {
      body = UrlEncodeForm(request.fields);
      contentType = "application/x-www-form-urlencoded";
    }
  }
  // Zero, negative, infinite and NaN timeouts become 30 seconds.
  const double timeout = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds
                                                                                             : 30.0;
  state->id = impl_->nextId++;
  state->decode = std::move(request.decode);
  impl_->live.emplace(state->id, state.get());
  // Time and size are capped before the casts so that they fit an int: 24 hours is 86,400,000 ms,
  // and 1 GiB is 1,073,741,824 bytes.
  bg_fetch(static_cast<int>(state->id), request.method == HttpRequest::Method::Post ? 1 : 0, target.url.c_str(),
           contentType.c_str(), reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size()),
           static_cast<int>(std::min(timeout * 1000.0, 24.0 * 3600 * 1000)),
           static_cast<int>(std::min<size_t>(request.maxResponseBytes, 1u << 30)));
  HookIntoFrameLoop();
  return HttpCall(state);
}

// Runs for each started request, so it looks for this world's mark first; otherwise every request
// would add one more Poll to the frame. With no current world nothing is hooked, and answers wait
// in gArrived for the next Poll.
void HttpClient::HookIntoFrameLoop() {
  World* w = World::Current();
  if (!w) return;
  auto& hooks = impl_->hooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const auto& h) { return h.expired(); }), hooks.end());
  for (const auto& h : hooks)
    if (auto mark = h.lock(); mark && mark->world == w) return;
  auto mark = std::make_shared<FrameHookMark>();
  mark->world = w;
  hooks.push_back(mark);
  w->preUpdate.push_back([mark] { HttpClient::Instance().Poll(); });
}

void HttpClient::Poll() {
  if (gArrived.empty()) return;
  std::vector<std::pair<uint64_t, HttpResponse>> arrived;
  // Swapped out first, so a decode that polls again finds an empty queue and does not disturb this
  // loop.
  arrived.swap(gArrived);
  for (auto& [id, response] : arrived) {
    auto it = impl_->live.find(id);
    if (it == impl_->live.end()) continue;
    HttpCallState* s = it->second;
    impl_->live.erase(it);
    s->response = std::move(response);
    // There is no network thread on the page: the decoding runs here, in the frame.
    if (s->decode && s->response.failure == HttpFailure::None) {
      // A decode that throws leaves failure at None and `decoded` as it was; the call still
      // finishes.
      try {
        s->response.decoded = s->decode(s->response);
      } catch (...) {
      }
    }
    s->done = true;
  }
}

// Does nothing for a call Poll has already answered. When the answer is queued but not yet polled,
// the browser has nothing left to cancel, and the missing table entry makes Poll skip that answer.
void HttpClient::Drop(HttpCallState& s) {
  if (impl_->live.erase(s.id) == 0) return;
  bg_fetch_drop(static_cast<int>(s.id));
}

size_t HttpClient::InFlight() const { return impl_->live.size(); }

size_t HttpClient::Unclaimed() const { return gUnclaimed; }

// The answers arrive on the page's one thread, so blocking it here would only keep them from
// coming.
void HttpClient::WaitForActivity(int) {}

}  // namespace bg
