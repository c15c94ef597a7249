#include "server/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "server/server_log.h"

namespace bg::server {
namespace {

// What one request has gathered between the handler's calls.
struct Pending {
  HttpRequest request;
  bool tooLarge = false;
  size_t dropped = 0;  // bytes of a chunked body over the limit, read and thrown away
};

MHD_Result Send(MHD_Connection* connection, const HttpAnswer& answer) {
  MHD_Response* response =
      MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  if (!answer.contentType.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  // Saves and tokens are one player's: no cache on the way may keep them.
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

HttpAnswer TooLarge() { return HttpAnswer{413, "text/plain; charset=utf-8", "request body too large\n", {}}; }

MHD_Result CollectQuery(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HttpRequest*>(cls)->query.emplace_back(key ? key : "", value ? value : "");
  return MHD_YES;
}

void LogFromLibrary(void*, const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  ServerLog("http: " + text);
}

}  // namespace

struct HttpServer::Impl {
  HttpServerSettings settings;
  Handler handler;
  MHD_Daemon* daemon = nullptr;
  uint16_t port = 0;

  static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                              const char* uploadData, size_t* uploadSize, void** context) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* pending = static_cast<Pending*>(*context);
    if (!pending) {
      // Headers are in; the body (if any) follows in later calls.
      const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      if (length) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long declared = std::strtoull(length, &end, 10);
        if (errno == ERANGE || declared > self.settings.maxBodyBytes) return Send(connection, TooLarge());
      }
      pending = new Pending;
      *context = pending;
      pending->request.method = method;
      pending->request.path = url ? url : "";
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, &pending->request);
      if (const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST)) {
        pending->request.host = host;
      }
      if (const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE)) {
        pending->request.contentType = type;
      }
      return MHD_YES;
    }
    if (*uploadSize != 0) {
      std::string& body = pending->request.body;
      if (!pending->tooLarge && *uploadSize <= self.settings.maxBodyBytes - body.size()) {
        body.append(uploadData, *uploadSize);
      } else {
        // An answer cannot be sent in the middle of a body: read on to its end for the 413, but
        // no further than the limit again, so a body without end only costs its connection.
        if (!pending->tooLarge) pending->dropped = body.size();
        pending->tooLarge = true;
        pending->dropped += *uploadSize;
        body.clear();
        if (pending->dropped > 2 * self.settings.maxBodyBytes) return MHD_NO;
      }
      *uploadSize = 0;
      return MHD_YES;
    }
    if (pending->tooLarge) return Send(connection, TooLarge());
    HttpAnswer answer;
    try {
      answer = self.handler(pending->request);
    } catch (const std::exception& e) {
      ServerLog(std::string("request failed: ") + e.what());
      answer = HttpAnswer{500, "text/plain; charset=utf-8", "server error\n", {}};
    }
    return Send(connection, answer);
  }

  static void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Pending*>(*context);
    *context = nullptr;
  }
};

HttpServer::HttpServer(const HttpServerSettings& settings, Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
  impl_->handler = std::move(handler);

  sockaddr_storage storage{};
  const ListenAddress& a = settings.address;
  if (a.ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(a.port);
    if (inet_pton(AF_INET6, a.ip.c_str(), &in6->sin6_addr) != 1) throw std::runtime_error("bad address " + a.ip);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(a.port);
    if (inet_pton(AF_INET, a.ip.c_str(), &in4->sin_addr) != 1) throw std::runtime_error("bad address " + a.ip);
  }

  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
  if (a.ipv6) flags |= MHD_USE_IPv6;
  const unsigned threads = std::max(1u, settings.threads);
  impl_->daemon = MHD_start_daemon(flags, a.port, nullptr, nullptr, &Impl::OnRequest, impl_.get(),           //
                                   MHD_OPTION_EXTERNAL_LOGGER, &LogFromLibrary, nullptr,                     //
                                   MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&storage),              //
                                   MHD_OPTION_THREAD_POOL_SIZE, threads,                                     //
                                   MHD_OPTION_CONNECTION_LIMIT, std::max(threads, settings.maxConnections),  //
                                   MHD_OPTION_CONNECTION_TIMEOUT, settings.idleTimeoutSeconds,               //
                                   MHD_OPTION_NOTIFY_COMPLETED, &Impl::OnCompleted, nullptr,                 //
                                   MHD_OPTION_END);
  if (!impl_->daemon) throw std::runtime_error("cannot listen on " + a.ToString());

  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
  impl_->port = info ? info->port : a.port;
}

HttpServer::~HttpServer() {
  if (impl_->daemon) MHD_stop_daemon(impl_->daemon);
}

uint16_t HttpServer::port() const { return impl_->port; }

std::string HttpServer::Url() const {
  ListenAddress shown = impl_->settings.address;
  shown.port = impl_->port;
  return "http://" + shown.ToString() + "/";
}

}  // namespace bg::server
