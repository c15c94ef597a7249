#pragma once
// A game client's side of the backend for tests and the load check: form posts over libcurl, the
// way the game sends them (url-encoded, or multipart with the record as a "<field>.dat" file part
// of type application/octet-stream). One client keeps its connection alive between requests.
#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace bg::testing {

struct PostField {
  std::string name;
  std::string value;
  bool isFile = false;
};

struct PostAnswer {
  long status = 0;  // 0 when the transport failed
  std::string body;
  std::string contentType;
};

class HttpClient {
 public:
  // The comma expression runs the process-wide set-up before the handle is made; either step may
  // fail, and both failures throw.
  HttpClient() : curl_((GlobalInit(), curl_easy_init())) {
    if (!curl_) throw std::runtime_error("curl_easy_init failed");
  }
  ~HttpClient() { curl_easy_cleanup(curl_); }
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  PostAnswer Post(const std::string& url, const std::vector<PostField>& fields) {
    bool multipart = false;
    // One file field makes the whole request multipart, since a url-encoded form has no file
    // parts; the plain fields then travel as parts too.
    for (const PostField& f : fields) multipart = multipart || f.isFile;
    Reset(url);
    curl_mime* mime = nullptr;
    std::string encoded;
    if (multipart) {
      mime = curl_mime_init(curl_);
      for (const PostField& f : fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, f.name.c_str());
        // The size is passed along with the pointer, so a record with zero bytes in it is sent
        // whole.
        curl_mime_data(part, f.value.data(), f.value.size());
        if (f.isFile) {
          curl_mime_filename(part, (f.name + ".dat").c_str());
          curl_mime_type(part, "application/octet-stream");
        }
      }
      curl_easy_setopt(curl_, CURLOPT_MIMEPOST, mime);
    } else {
      for (const PostField& f : fields) {
        // Fields "a" = "1 2" and "b" = "" become "a=1%202&b=".
        if (!encoded.empty()) encoded += '&';
        encoded += Escape(f.name) + "=" + Escape(f.value);
      }
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(encoded.size()));
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, encoded.c_str());
    }
    PostAnswer answer = Perform();
    // In the url-encoded case this is still null, which curl_mime_free accepts.
    curl_mime_free(mime);
    return answer;
  }

  // A body sent as it is, with the headers given ("Content-Type: ...", "Transfer-Encoding: chunked").
  PostAnswer PostRaw(const std::string& url, const std::string& body, const std::vector<std::string>& headers) {
    Reset(url);
    curl_slist* list = nullptr;
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
    bool chunked = false;
    for (const std::string& h : headers) chunked = chunked || h == "Transfer-Encoding: chunked";
    ReadState read{body, 0};
    if (chunked) {
      // No body size is set here, so libcurl pulls the body through ReadBody until it returns 0
      // and the server is not told the length beforehand.
      curl_easy_setopt(curl_, CURLOPT_POST, 1L);
      curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &HttpClient::ReadBody);
      curl_easy_setopt(curl_, CURLOPT_READDATA, &read);
    } else {
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    }
    PostAnswer answer = Perform();
    curl_slist_free_all(list);
    return answer;
  }

  PostAnswer Get(const std::string& url) {
    Reset(url);
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    return Perform();
  }

 private:
  static void GlobalInit() {
    // A static local is initialised once even when several threads make their first client
    // together; after a failure every later call throws as well.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done) throw std::runtime_error("curl_global_init failed");
  }

  struct ReadState {
    const std::string& body;
    size_t offset;
  };

  void Reset(const std::string& url) {
    // This drops the options of the last request, with their pointers to freed objects, but keeps
    // live connections.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // Without this, libcurl may use signals for timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &HttpClient::Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
    body_.clear();
  }

  PostAnswer Perform() {
    PostAnswer answer;
    if (curl_easy_perform(curl_) == CURLE_OK) {
      curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &answer.status);
      const char* type = nullptr;
      curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
      if (type) answer.contentType = type;
      answer.body = std::move(body_);
      body_.clear();
    }
    return answer;
  }

  std::string Escape(const std::string& text) {
    char* e = curl_easy_escape(curl_, text.data(), static_cast<int>(text.size()));
    std::string out(e);
    curl_free(e);
    return out;
  }

  static size_t Collect(char* data, size_t size, size_t count, void* out) {
    // The data has no terminating zero, so the length is given; returning any other count would
    // make libcurl abort the transfer.
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  }

  static size_t ReadBody(char* buffer, size_t size, size_t count, void* state) {
    auto& s = *static_cast<ReadState*>(state);
    // Capped by both the buffer and what is left: 5000 bytes through a 4096-byte buffer go as
    // 4096, then 904, then 0, which ends the body.
    const size_t n = std::min(size * count, s.body.size() - s.offset);
    std::copy_n(s.body.data() + s.offset, n, buffer);
    s.offset += n;
    return n;
  }

  CURL* curl_;
  std::string body_;
};

}  // namespace bg::testing
