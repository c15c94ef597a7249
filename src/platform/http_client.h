#pragma once
// The game's HTTP client: requests run on libcurl's multi interface on a network thread of the
// client's own, so that nothing a request does (resolving, connecting, the TLS handshake, reading a
// large answer) holds up a frame. The frame loop polls the client once per frame, which only hands
// the answers that came in since over to their calls; a routine starts a call and waits for it frame
// by frame (`co_await WaitUntil(call.Finished())`). Calls are started, polled and let go of on the
// main thread only.
//
// What the client allows, whatever the caller asks:
// - https to any host, with the peer's certificate and host name checked; plain http only to this
//   machine (127.0.0.1, ::1 or localhost), since anything else would carry tokens in clear;
// - no redirects followed (a redirect is an answer like any other), no other protocols;
// - answers no longer than the call's limit, and no call longer than its time-out.
// The certificates it trusts are read once and kept for every call after (a day at most, or until
// another file is named), not once per call.
// It never logs what a request carries: form fields hold access tokens.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bg {

struct HttpFormField {
  std::string name;
  std::string value;        // the text, or the bytes of a file part
  std::string fileName;     // not empty: a file part of a multipart form
  std::string contentType;  // of a file part

  static HttpFormField Text(std::string name, std::string value) { return {std::move(name), std::move(value), {}, {}}; }
  static HttpFormField File(std::string name, std::string bytes, std::string fileName, std::string contentType) {
    return {std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)};
  }
};

struct HttpResponse;

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  // Post: the form fields, in the order they are sent.
  std::vector<HttpFormField> fields;
  // Post: multipart/form-data instead of application/x-www-form-urlencoded (file parts need it).
  bool multipart = false;
  // An answer body longer than this ends the call as too large.
  size_t maxResponseBytes = 1 << 20;
  // Seconds of real time the whole call may take, from its start to the last byte of the answer.
  double timeoutSeconds = 30;
  // Work on an answer that would cost a frame too much (reading a large document): run on the
  // network thread once an answer (any status) has arrived, and what it gives is handed over in
  // HttpResponse::decoded. It runs beside the frames, so it must touch nothing they touch (no
  // scene, no log, no shared state): only the answer it is given. What it throws is dropped.
  std::function<std::any(const HttpResponse&)> decode;
};

// Why a call ended without an answer.
enum class HttpFailure {
  None,               // an answer arrived (any status)
  Refused,            // the address is not one the client will talk to; nothing was sent
  CannotResolveHost,  // the host name could not be resolved
  CannotConnect,
  Timeout,
  TooLarge,  // the answer passed the call's size limit
  Other,     // reset connections, malformed answers, TLS failures and the like
};

const char* ToString(HttpFailure failure);

struct HttpResponse {
  HttpFailure failure = HttpFailure::None;
  std::string errorText;  // what went wrong, for the log (never the request's fields)
  long status = 0;        // the HTTP status when an answer arrived
  std::vector<uint8_t> body;
  std::string contentType;
  std::any decoded;  // what the request's `decode` made of the answer; empty without one

  std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

// The policy above, for one address: empty when the client would send to it, else why not.
std::string CheckHttpUrl(std::string_view url);

// Form fields as application/x-www-form-urlencoded text, in their order.
std::string UrlEncodeForm(const std::vector<HttpFormField>& fields);

struct HttpCallState;

// A call under way or finished. Copies share the one call; when the last copy goes before the
// answer has come, the call is dropped and its connection closed.
class HttpCall {
 public:
  HttpCall() = default;
  bool valid() const { return state_ != nullptr; }
  bool done() const;
  // A test of done() that shares the call, to wait on. Made here rather than by a lambda in the
  // waiting routine: GCC 12 breaks a coroutine's local that a lambda inside a co_await expression
  // captures by copy (the call would be freed while the routine still reads it).
  std::function<bool()> Finished() const;
  // The outcome; meaningful once done().
  const HttpResponse& response() const;

 private:
  friend class HttpClient;
  explicit HttpCall(std::shared_ptr<HttpCallState> s) : state_(std::move(s)) {}
  std::shared_ptr<HttpCallState> state_;
};

class HttpClient {
 public:
  // The one client of the process.
  static HttpClient& Instance();

  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a call. A refused address ends it at once (done, HttpFailure::Refused). The client is
  // stepped by every frame of the world that runs when the call starts.
  HttpCall Start(HttpRequest request);

  // Moves every call on as far as it can go without waiting, and finishes those that ended.
  void Poll();
  // Calls not yet finished.
  size_t InFlight() const;
  // Calls not yet let go of: under way, or finished with their outcome not yet taken by whoever
  // waits for it (a routine resumes on the frame after its call ends).
  size_t Unclaimed() const;
  // Sleeps until an answer is ready for the next Poll or `maxMilliseconds` have passed (only for
  // programs without a screen to keep fed, such as the tools running the game headless).
  void WaitForActivity(int maxMilliseconds);

  // The certificates https peers are checked against, from a PEM file (a private backend's own
  // authority); empty for the system's bundle. Calls started from here on use it.
  void SetCertificateAuthorities(std::string pemFile);
  const std::string& certificateAuthorities() const;

 private:
  friend struct HttpCallState;
  HttpClient();
  void Drop(HttpCallState& call);
  void HookIntoFrameLoop();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
