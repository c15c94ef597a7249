/*
 * Serves HTTP from several threads, each running a Worker with its own listening socket, epoll
 * instance and connections. While they run, the threads share changing state only through the
 * atomics in Impl. Bytes go from OnEvent to Process, which feeds the request reader; a whole
 * request goes through Answer to the handler, and Send and Flush write the result. A connection
 * then returns to reading, or lingers and closes if that answer was its last. Sweep applies the
 * time limits on every tick. The handler runs on the worker threads, so several calls may overlap,
 * and a slow one holds up the other connections of its thread.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http_request_reader.h"
#include "server/server_log.h"

namespace bg::server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A read that returns less than this is taken as a sign that the socket is empty for now.
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kReadsPerEvent = 4;  // then the thread's other connections get their turn
// Connections beyond this stay in the backlog, and epoll reports the listener again on the next
// wait.
constexpr int kAcceptsPerEvent = 64;
// Both the longest wait for events and the pace of Sweep, so a time limit is noticed up to about a
// tick late.
constexpr auto kTick = 100ms;
// After an answer that ends a connection, what the client still sends is read and dropped for a
// moment before closing: closing with unread bytes would reset the connection and could take the
// answer with it before the client reads it.
constexpr auto kLinger = 2s;
constexpr auto kAcceptPause = 100ms;

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

HttpAnswer PlainAnswer(int status, const std::string& text) {
  return HttpAnswer{status, "text/plain; charset=utf-8", text + "\n", {}};
}

// The status line and headers; the body goes out after them as it is, uncopied.
std::string Head(const HttpAnswer& answer, bool keepAlive) {
  std::string out;
  out.reserve(160);
  out += "HTTP/1.1 ";
  out += std::to_string(answer.status);
  out += ' ';
  out += Reason(answer.status);
  out += "\r\n";
  // Must agree with BodyAllowed: if one promised a body that the other withheld, the client would
  // take the next answer for the missing body.
  if (answer.status != 204 && answer.status != 304 && answer.status >= 200) {
    out += "Content-Length: ";
    out += std::to_string(answer.body.size());
    out += "\r\n";
  }
  if (!answer.contentType.empty()) out += "Content-Type: " + answer.contentType + "\r\n";
  // Saves and tokens are one player's: no cache on the way may keep them (unless the answer says
  // otherwise, as the web page's files do).
  const bool ownCacheRule = std::any_of(answer.headers.begin(), answer.headers.end(),
                                        [](const auto& h) { return h.first == "Cache-Control"; });
  // The name is compared letter for letter, so an answer with its own rule has to spell it
  // "Cache-Control" to replace this one.
  if (!ownCacheRule) out += "Cache-Control: no-store\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  if (!keepAlive) out += "Connection: close\r\n";
  out += "\r\n";
  return out;
}

bool BodyAllowed(int status) { return status != 204 && status != 304 && status >= 200; }

// Reading waits for a request or the rest of one; Writing has an answer to send and reads nothing;
// Lingering has sent its last answer and drops what still comes.
enum class Phase { Reading, Writing, Lingering };

// Epoll holds the plain address of this object as its tag, so it must stay where it is on the heap
// until the events that name it are dealt with.
struct Connection {
  Connection(int socket, const HttpReadLimits& limits, Clock::time_point now)
      : fd(socket), reader(limits), opened(now), idleSince(now), headStart(now) {}
  int fd;
  HttpRequestReader reader;
  Phase phase = Phase::Reading;
  // Closed, but kept in the graveyard until the end of the round; whoever still holds a pointer
  // must test this before going on.
  bool dead = false;
  bool answered = false;   // a request of this connection has been answered
  bool headClock = true;   // the head's time runs (from the opening, or the request's first byte)
  bool bodyClock = false;  // the body's time runs
  bool closeAfterWrite = false;
  // Whether epoll is watching for room to write instead of for input.
  bool watchingWrites = false;
  std::string out;        // the answer's head
  std::string outBody;    // and its body
  // An offset into `out` followed by `outBody`, as if they were one string.
  size_t sent = 0;        // of both together
  std::string pipelined;  // bytes of the requests after the one being answered
  size_t held = 0;        // body bytes charged to the server's budget
  Clock::time_point opened, idleSince, headStart, bodyStart, writeStart, lingerUntil;

  // Since when this connection has waited for a whole request (or idled): the longest waiting
  // makes room first when the server is full.
  Clock::time_point WaitingSince() const { return headClock ? headStart : idleSince; }
};

// One listening socket per thread on the same port (SO_REUSEPORT), so the system spreads new
// connections evenly over the threads; one socket shared by all would hand most of them to
// whichever thread happened to be waiting.
int ListenOn(const ListenAddress& a) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (a.ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(a.port);
    if (inet_pton(AF_INET6, a.ip.c_str(), &in6->sin6_addr) != 1) throw std::runtime_error("bad address " + a.ip);
    length = sizeof(sockaddr_in6);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(a.port);
    if (inet_pton(AF_INET, a.ip.c_str(), &in4->sin_addr) != 1) throw std::runtime_error("bad address " + a.ip);
    length = sizeof(sockaddr_in);
  }
  // Non-blocking, so that the accept loop ends with EAGAIN when no connection is left instead of
  // stopping the thread.
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  // Keeps the IPv6 socket from taking IPv4 connections too, which leaves the same port free for an
  // IPv4 listener.
  if (a.ipv6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 1024) != 0) {
    // Read before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("cannot listen on " + a.ToString() + ": " + why);
  }
  return fd;
}

}  // namespace

// What the threads share. Workers hold a reference to it, so the threads have to be joined before
// it goes away.
struct HttpServer::Impl {
  HttpServerSettings settings;
  HttpReadLimits limits;
  Handler handler;
  std::vector<int> listenFds;  // one per thread
  int wakeFd = -1;
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  // The sum of `held` over the connections of all threads.
  std::atomic<size_t> heldBodyBytes{0};
  std::atomic<unsigned> openConnections{0};
  std::vector<std::thread> threads;

  // One thread's share of the connections.
  class Worker {
   public:
    Worker(Impl& server, int listenFd, bool flushesLog) : s_(server), listenFd_(listenFd), flushesLog_(flushesLog) {
      epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
      if (epoll_ < 0) throw std::runtime_error(std::string("epoll: ") + std::strerror(errno));
      // The addresses of the two tag members mark the listener and the wake event; any other tag
      // is a Connection.
      Watch(listenFd_, &listenTag_, EPOLLIN, EPOLL_CTL_ADD);
      Watch(s_.wakeFd, &wakeTag_, EPOLLIN, EPOLL_CTL_ADD);
    }
    // Closes what is still open when the server stops, and gives its share of both counters back.
    // The listening socket belongs to Impl and is closed there.
    ~Worker() {
      for (auto& [fd, c] : connections_) {
        ReleaseBody(*c);
        ::close(fd);
        --s_.openConnections;
      }
      ::close(epoll_);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Run() {
      std::vector<epoll_event> events(256);
      Clock::time_point lastSweep = Clock::now();
      while (!s_.stopping) {
        // Returns -1 when interrupted by a signal; the loop below then has nothing to do.
        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(std::chrono::milliseconds(kTick).count()));
        for (int i = 0; i < n && !s_.stopping; ++i) {
          void* tag = events[i].data.ptr;
          if (tag == &listenTag_) {
            Accept();
          } else if (tag != &wakeTag_) {
            auto* c = static_cast<Connection*>(tag);
            // An earlier event of the same batch may have closed this connection, for example when
            // Accept made room for a new one.
            if (!c->dead) OnEvent(*c, events[i].events);
          }
        }
        // Only now has the whole batch been handled, so no remaining event can point at a closed
        // connection.
        graveyard_.clear();
        const Clock::time_point now = Clock::now();
        // Measured by the clock rather than by empty waits, so a busy thread that doesn't wait
        // still sweeps.
        if (now - lastSweep >= kTick) {
          lastSweep = now;
          Sweep(now);
          graveyard_.clear();
          if (flushesLog_) FlushRepeatedLog();
        }
      }
    }

   private:
    // Events are level-triggered: whatever is left unread or unaccepted is reported again. The
    // limits per event rely on this.
    void Watch(int fd, void* tag, uint32_t events, int op) {
      epoll_event e{};
      e.events = events;
      e.data.ptr = tag;
      ::epoll_ctl(epoll_, op, fd, &e);
    }

    void Accept() {
      if (acceptPaused_) return;
      for (int i = 0; i < kAcceptsPerEvent; ++i) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
          // Out of descriptors or memory: stop taking connections for a moment rather than spin.
          ServerLogRepeated("http: cannot accept",
                            std::string("http: cannot accept a connection: ") + std::strerror(errno));
          ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listenFd_, nullptr);
          // The listener was taken out of epoll because a waiting connection would wake the thread
          // again at once. Sweep puts it back after the pause.
          acceptPaused_ = true;
          resumeAccept_ = Clock::now() + kAcceptPause;
          return;
        }
        // The limit is the server's, counted over all threads; room is made among this thread's own.
        if (s_.openConnections >= std::max(1u, s_.settings.maxConnections) && !MakeRoom()) {
          ServerLogRepeated("http: connection limit reached",
                            "http: connection limit reached and no connection to close; a new one was refused");
          ::close(fd);
          continue;
        }
        // Small writes leave at once instead of being held back to be joined with later ones.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_unique<Connection>(fd, s_.limits, Clock::now());
        // The address stays valid when the unique_ptr moves into the map, since only the pointer
        // moves.
        Watch(fd, c.get(), EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        connections_.emplace(fd, std::move(c));
        ++s_.openConnections;
      }
    }

    // Closes the connection that has waited longest for its request (or lingers), for a new one.
    bool MakeRoom() {
      Connection* victim = nullptr;
      for (auto& [fd, c] : connections_) {
        if (c->phase == Phase::Lingering) {
          victim = c.get();
          break;
        }
        if (c->phase == Phase::Reading && (!victim || c->WaitingSince() < victim->WaitingSince())) victim = c.get();
      }
      if (!victim) return false;
      if (victim->phase != Phase::Lingering) {
        ServerLogRepeated("http: connection limit reached",
                          "http: connection limit reached; closed the connection waiting longest for its request");
      }
      Close(*victim);
      return true;
    }

    // In Writing nothing is received, so a client that sends many requests without reading the
    // answers is held back by its own full socket.
    void OnEvent(Connection& c, uint32_t events) {
      if (c.phase == Phase::Writing) {
        if (events & (EPOLLERR | EPOLLHUP)) return Close(c);
        if (events & EPOLLOUT) Flush(c);
        return;
      }
      // One buffer serves all the thread's connections, so Process must copy whatever has to
      // outlast the call.
      char* buffer = buffer_.data();
      for (int round = 0; round < kReadsPerEvent && !c.dead && c.phase != Phase::Writing; ++round) {
        const ssize_t n = ::recv(c.fd, buffer, kReadChunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        // Zero means the client has closed its sending side; other errors end the connection in
        // the same way.
        if (n <= 0) {
          if (c.phase == Phase::Reading && c.reader.started()) {
            ServerLogRepeated("http: connection closed mid-request",
                              "http: a client closed its connection before its request was whole");
          }
          return Close(c);
        }
        if (c.phase == Phase::Lingering) continue;  // read and dropped
        Process(c, std::string_view(buffer, static_cast<size_t>(n)));
        if (static_cast<size_t>(n) < kReadChunk) return;
      }
    }

    // Loops because one read may hold a head, its body and further requests, while Feed stops at
    // each of these borders.
    void Process(Connection& c, std::string_view data) {
      while (!data.empty() && !c.dead && c.phase == Phase::Reading) {
        HttpRequestReader& r = c.reader;
        const bool hadHead = r.headDone();
        const size_t taken = r.Feed(data);
        data.remove_prefix(taken);
        // On a kept connection the head's time starts with the first byte of the new request. On a
        // fresh one it has been running since the opening.
        if (r.started() && !c.headClock) {
          c.headClock = true;
          c.headStart = Clock::now();
        }
        if (r.stage() == HttpRequestReader::Stage::Refused) return Refuse(c, r.refusal(), r.why());
        if (!hadHead && r.headDone()) {
          c.bodyClock = true;
          c.bodyStart = Clock::now();
          // A body of known length takes its room at once: charged whole before a byte of it is
          // read (or refused then), and never grown and copied on the way.
          if (const auto length = r.declaredLength(); length && r.stage() == HttpRequestReader::Stage::Body) {
            r.request().body.reserve(*length);
            if (!Charge(c)) return;
          }
          // If body bytes are already here, the client isn't waiting for permission and the
          // interim answer is left out.
          if (r.expectsContinue() && r.stage() == HttpRequestReader::Stage::Body && data.empty()) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            // A part of this line can't be left for later, since Flush knows only about the final
            // answer; a short write closes the connection.
            if (::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL) != sizeof kContinue - 1) return Close(c);
          }
        }
        // For a chunked body, whose length isn't known ahead, this is where growth is charged
        // piece by piece.
        if (!Charge(c)) return;
        if (r.stage() == HttpRequestReader::Stage::Done) {
          Answer(c);
          // The answer is not fully written, or was the last one. The rest is copied, as `data`
          // points into a buffer that is about to be reused. If the answer went out whole, the
          // phase is Reading again and the loop goes on with the next request.
          if (!data.empty() && !c.dead && c.phase != Phase::Reading) c.pipelined.assign(data);
          continue;
        }
        if (taken == 0) break;
      }
    }

    // Charges what the body has grown by to the server's budget of unfinished bodies.
    bool Charge(Connection& c) {
      // Capacity rather than size, because the budget is about the memory taken.
      const size_t now = c.reader.request().body.capacity();
      if (now <= c.held) return true;
      const size_t more = now - c.held;
      // Adds first and tests after, so two threads can't both claim the last of the room. With 900
      // of 1000 held, a claim of 200 makes 1100, is taken back and leaves 900.
      if (s_.heldBodyBytes.fetch_add(more) + more > s_.settings.maxHeldBodyBytes) {
        s_.heldBodyBytes -= more;
        ServerLogRepeated("http: bodies over their memory budget",
                          "http: unfinished bodies hold all the memory they may; a request was answered 503");
        c.reader.request().body = std::string();
        Refuse(c, 503, "the server is busy; try again");
        return false;
      }
      c.held = now;
      return true;
    }

    // Clearing `held` makes a second call harmless, as when Flush releases before lingering and
    // Close comes later.
    void ReleaseBody(Connection& c) {
      s_.heldBodyBytes -= c.held;
      c.held = 0;
    }

    void Refuse(Connection& c, int status, const std::string& why) { Send(c, PlainAnswer(status, why), false, true); }

    void Answer(Connection& c) {
      HttpRequest& request = c.reader.request();
      HttpAnswer answer;
      try {
        answer = s_.handler(request);
      } catch (const std::exception& e) {
        ServerLogRepeated("request failed", std::string("request failed: ") + e.what());
        answer = PlainAnswer(500, "server error");
      }
      // Read before Reset, which sets the reader's keepAlive back to true. The method is read here
      // for the same reason, as `request` refers into the reader.
      const bool keepAlive = c.reader.keepAlive() && !s_.stopping;
      const bool withBody = request.method != "HEAD";
      // The request has been handled, and the budget covers only bodies that are still coming in.
      ReleaseBody(c);
      c.reader.Reset();
      c.answered = true;
      // With both clocks off, the write limit applies while the answer goes out, and the idle
      // limit after it.
      c.headClock = c.bodyClock = false;
      Send(c, std::move(answer), keepAlive, withBody);
    }

    // `withBody` false for HEAD: the length of the body that a GET would have, without the body.
    void Send(Connection& c, HttpAnswer answer, bool keepAlive, bool withBody) {
      // Built before the body is moved out, since Content-Length comes from its size. That also
      // gives HEAD the right length.
      c.out = Head(answer, keepAlive);
      if (withBody && BodyAllowed(answer.status)) c.outBody = std::move(answer.body);
      const bool close = !keepAlive;
      c.sent = 0;
      c.closeAfterWrite = close;
      c.phase = Phase::Writing;
      c.writeStart = Clock::now();
      // Tries to write straight away; epoll is asked for help only if the socket fills up.
      Flush(c);
    }

    // Sends head and body together and can be called again until both are gone. With a head of 100
    // bytes, a body of 1000 and 300 sent, the head is skipped, bodySent is 200 and the last 800
    // bytes go out as one part.
    void Flush(Connection& c) {
      const size_t total = c.out.size() + c.outBody.size();
      while (c.sent < total) {
        iovec parts[2];
        int count = 0;
        if (c.sent < c.out.size()) parts[count++] = {c.out.data() + c.sent, c.out.size() - c.sent};
        const size_t bodySent = c.sent > c.out.size() ? c.sent - c.out.size() : 0;
        if (bodySent < c.outBody.size()) parts[count++] = {c.outBody.data() + bodySent, c.outBody.size() - bodySent};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<size_t>(count);
        // With this flag a connection closed by the client gives an error here instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          // Write events are watched only while the socket is full. A socket with room would
          // otherwise be reported on every wait.
          if (!c.watchingWrites) Watch(c.fd, &c, EPOLLOUT | EPOLLRDHUP, EPOLL_CTL_MOD);
          c.watchingWrites = true;
          return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Close(c);
        c.sent += static_cast<size_t>(n);
      }
      c.out = std::string();
      c.outBody = std::string();
      if (c.watchingWrites) Watch(c.fd, &c, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
      c.watchingWrites = false;
      // The sending side is shut so that the client sees the end of the answer, while reading goes
      // on. The connection closes when the client closes its side, or when Sweep finds the time
      // up.
      if (c.closeAfterWrite) {
        ReleaseBody(c);
        ::shutdown(c.fd, SHUT_WR);
        c.phase = Phase::Lingering;
        c.lingerUntil = Clock::now() + kLinger;
        return;
      }
      // Has to come before Process, which does nothing in another phase.
      c.phase = Phase::Reading;
      c.idleSince = Clock::now();
      // Moved into a local because Process may store a new remainder in c.pipelined while it is
      // still reading this one.
      std::string next = std::move(c.pipelined);
      c.pipelined = std::string();
      if (!next.empty()) Process(c, next);
    }

    // The object moves to the graveyard instead of being freed, as callers up the stack and later
    // events of the batch may still refer to it. Its map entry has to go at once: the system may
    // give the same descriptor number to the next accepted connection.
    void Close(Connection& c) {
      if (c.dead) return;
      c.dead = true;
      ReleaseBody(c);
      ::close(c.fd);
      --s_.openConnections;
      auto it = connections_.find(c.fd);
      graveyard_.push_back(std::move(it->second));
      connections_.erase(it);
    }

    void Sweep(Clock::time_point now) {
      if (acceptPaused_ && now >= resumeAccept_) {
        acceptPaused_ = false;
        Watch(listenFd_, &listenTag_, EPOLLIN, EPOLL_CTL_ADD);
      }
      const HttpServerSettings& set = s_.settings;
      // Collected first and handled after the loop, because closing a connection erases it from
      // the map being walked.
      std::vector<Connection*> late;
      for (auto& [fd, c] : connections_) {
        switch (c->phase) {
          case Phase::Reading:
            if (c->bodyClock) {
              const auto past = now - c->bodyStart - set.bodyGrace;
              // The bytes that should have come since the grace ran out. With a grace of 5 s and
              // 1000 bytes per second, a body 8 s old must have 3000 bytes.
              const double due =
                  std::chrono::duration<double>(past).count() * static_cast<double>(set.minBodyBytesPerSecond);
              if (past > Clock::duration::zero() && static_cast<double>(c->reader.bodyBytes()) < due)
                late.push_back(c.get());
            } else if (c->headClock ? now - c->headStart > set.headTimeout
                                    : now - c->idleSince > std::chrono::seconds(set.idleTimeoutSeconds)) {
              late.push_back(c.get());
            }
            break;
          case Phase::Writing:
            // Counted from the start of the answer, so steady but slow reading doesn't extend it.
            if (now - c->writeStart > std::chrono::seconds(set.idleTimeoutSeconds)) late.push_back(c.get());
            break;
          case Phase::Lingering:
            if (now >= c->lingerUntil) late.push_back(c.get());
            break;
        }
      }
      for (Connection* c : late) {
        if (c->phase == Phase::Reading && c->bodyClock) {
          ServerLogRepeated("http: body too slow", "http: a request body came too slowly; answered 408");
          Refuse(*c, 408, "the request body came too slowly");
        } else if (c->phase == Phase::Reading && c->headClock && c->reader.started()) {
          ServerLogRepeated("http: head too slow", "http: a request head came too slowly; answered 408");
          Refuse(*c, 408, "the request came too slowly");
        } else {
          // What is left gets no answer: connections that sent nothing or sat idle, answers not
          // read in time, and lingering ones whose time is up.
          if (c->phase == Phase::Writing) {
            ServerLogRepeated("http: answer not read", "http: a client did not read its answer; connection closed");
          }
          Close(*c);
        }
      }
    }

    Impl& s_;
    int listenFd_;
    bool flushesLog_;
    int epoll_ = -1;
    char listenTag_ = 0, wakeTag_ = 0;
    bool acceptPaused_ = false;
    Clock::time_point resumeAccept_;
    // By descriptor; the map owns the connections until Close moves them out.
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::vector<std::unique_ptr<Connection>> graveyard_;  // closed in this round, freed after it
    std::vector<char> buffer_ = std::vector<char>(kReadChunk);
  };
};

HttpServer::HttpServer(const HttpServerSettings& settings, Handler handler) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.settings = settings;
  // With zero threads nothing would serve the port, so one is the least.
  s.settings.threads = std::max(1u, settings.threads);
  s.limits.maxBodyBytes = settings.maxBodyBytes;
  s.handler = std::move(handler);
  const auto closeAll = [&s] {
    for (int fd : s.listenFds) ::close(fd);
    if (s.wakeFd >= 0) ::close(s.wakeFd);
  };
  // Opened outside the try block: if this throws, there is nothing yet to close.
  s.listenFds.push_back(ListenOn(settings.address));
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(s.listenFds[0], reinterpret_cast<sockaddr*>(&bound), &length);
  // Asked from the system because the configured port may be 0, which lets the system choose. The
  // other sockets must then bind the port it chose.
  s.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  // Workers are made here, so that a failure throws from the constructor, and run on their threads.
  std::vector<std::shared_ptr<Impl::Worker>> workers;
  try {
    ListenAddress same = settings.address;
    same.port = s.port;
    for (unsigned i = 1; i < s.settings.threads; ++i) s.listenFds.push_back(ListenOn(same));
    s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.wakeFd < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    for (unsigned i = 0; i < s.settings.threads; ++i) {
      // Only the first worker flushes the repeated log lines, so the threads don't all do it on
      // each tick.
      workers.push_back(std::make_shared<Impl::Worker>(s, s.listenFds[i], i == 0));
    }
  } catch (...) {
    workers.clear();
    closeAll();
    throw;
  }
  // The thread's own shared_ptr keeps its Worker alive after the local vector is gone.
  for (auto& w : workers) s.threads.emplace_back([w] { w->Run(); });
}

// Set the flag, wake the threads, join them, and only then close the descriptors they were using.
// Answers still being written are cut off when the workers close their connections.
HttpServer::~HttpServer() {
  Impl& s = *impl_;
  s.stopping = true;
  const uint64_t one = 1;
  // No worker reads the eventfd, so it stays readable and this one write wakes every thread.
  [[maybe_unused]] const ssize_t n = ::write(s.wakeFd, &one, sizeof one);
  for (std::thread& t : s.threads) t.join();
  for (int fd : s.listenFds) ::close(fd);
  ::close(s.wakeFd);
  FlushRepeatedLog(true);
}

uint16_t HttpServer::port() const { return impl_->port; }

// The configured address with the port actually bound, which differs from the settings when they
// ask for port 0.
std::string HttpServer::Url() const {
  ListenAddress shown = impl_->settings.address;
  shown.port = impl_->port;
  return "http://" + shown.ToString() + "/";
}

// A momentary value: the workers may change it while the caller looks at it.
size_t HttpServer::HeldBodyBytes() const { return impl_->heldBodyBytes; }
unsigned HttpServer::OpenConnections() const { return impl_->openConnections; }

}  // namespace bg::server
