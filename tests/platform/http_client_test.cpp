/*
 * Runs the HTTP client against small local servers and checks how calls end, what goes over the
 * wire and which addresses are refused. Start hands back a call, and the client has to be stepped
 * until that call is done; Await does this for most tests, the last one leaves it to the world's
 * frames. The client is one shared instance, so its counts of running and unread calls carry over
 * between tests. The call's handle must be kept while its answer is wanted, since letting go of it
 * drops the call.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/world.h"
#include "support/fake_http_server.h"

namespace bg {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;

// Steps the client the way frames would, until the call ends or `seconds` of real time pass.
bool Await(const HttpCall& call, double seconds = 5) {
  auto& client = HttpClient::Instance();
  // The steady clock keeps the limit right even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!call.done() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    client.WaitForActivity(10);
  }
  // Asks the call again instead of reporting a timeout, because the last Poll may have finished it
  // just as the deadline passed.
  return call.done();
}

HttpRequest Get(const std::string& url) {
  HttpRequest r;
  r.url = url;
  return r;
}

TEST(HttpClientTest, EveryKindOfAnswerEndsTheCallAsItShould) {
  struct Case {
    const char* what;
    FakeReply reply;
    HttpFailure failure;
    long status;
    std::string body;
  };
  const std::string big(5000, 'x');
  // An HTTP error status is still an answer with failure None; only a broken transfer or an
  // oversized body is a failure. The redirect has to come back as 302 itself. The last row
  // announces no length, so the limit can only be noticed while the bytes arrive.
  const Case cases[] = {
      {"200 with a body", FakeReply::Status(200, "hello"), HttpFailure::None, 200, "hello"},
      {"404 is an answer", FakeReply::Status(404, "gone"), HttpFailure::None, 404, "gone"},
      {"302 is not followed",
       FakeReply::Raw("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n"),
       HttpFailure::None, 302, ""},
      {"garbage bytes", FakeReply::Raw("\x01\x02 this is no HTTP at all \xff\xfe\r\n\r\n"), HttpFailure::Other, 0, ""},
      {"a body cut short", FakeReply::Truncated("half", 400), HttpFailure::Other, 0, ""},
      {"a reset connection", FakeReply::ResetConnection(), HttpFailure::Other, 0, ""},
      {"a body over the limit", FakeReply::Status(200, big), HttpFailure::TooLarge, 0, ""},
      {"a body over the limit, length not announced",
       FakeReply::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big), HttpFailure::TooLarge, 0, ""},
  };
  for (const Case& c : cases) {
    FakeHttpServer server([&](const FakeRequest&) { return c.reply; });
    HttpRequest req = Get(server.url());
    // 5000 bytes of body exceed this limit, while the short bodies stay well under it.
    req.maxResponseBytes = 1000;
    HttpCall call = HttpClient::Instance().Start(req);
    ASSERT_TRUE(Await(call)) << c.what;
    const HttpResponse& r = call.response();
    EXPECT_EQ(r.failure, c.failure) << c.what << ": " << r.errorText;
    if (c.failure == HttpFailure::None) {
      EXPECT_EQ(r.status, c.status) << c.what;
      EXPECT_EQ(std::string(r.text()), c.body) << c.what;
    } else {
      // Nothing of a partly received body may be left, such as the "half" of the truncated reply.
      EXPECT_TRUE(r.body.empty()) << c.what;
    }
    EXPECT_EQ(HttpClient::Instance().InFlight(), 0u) << c.what;
  }
}

TEST(HttpClientTest, AServerThatNeverAnswersTimesOut) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Nothing(); });
  HttpRequest req = Get(server.url());
  // Much shorter than the 10 seconds given to Await, so the call has to end through its own limit;
  // the check for under 5 seconds confirms that.
  req.timeoutSeconds = 0.3;
  const auto start = std::chrono::steady_clock::now();
  HttpCall call = HttpClient::Instance().Start(req);
  ASSERT_TRUE(Await(call, 10));
  EXPECT_EQ(call.response().failure, HttpFailure::Timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(HttpClientTest, NoServerAtAllIsAFailureToConnect) {
  int port = 0;
  {
    // Started only to obtain a port number. Once the block ends nothing listens there, so
    // connecting to it fails at once instead of waiting for an answer.
    FakeHttpServer gone([](const FakeRequest&) { return FakeReply::Status(200); });
    port = gone.port();
  }
  HttpCall call = HttpClient::Instance().Start(Get("http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_TRUE(Await(call));
  EXPECT_EQ(call.response().failure, HttpFailure::CannotConnect);
}

TEST(HttpClientTest, AnUnknownHostIsReportedAsUnresolvable) {
  // The .invalid ending is reserved and never resolves. The address has to be https, since plain
  // http to another host is refused before any lookup.
  HttpCall call = HttpClient::Instance().Start(Get("https://no-such-host.invalid/backend"));
  // Allows 20 seconds because a name lookup can be slow to give up.
  ASSERT_TRUE(Await(call, 20));
  EXPECT_EQ(call.response().failure, HttpFailure::CannotResolveHost);
  EXPECT_EQ(call.response().errorText, "Cannot resolve destination host");
}

TEST(HttpClientTest, FormsGoOutInOrderUrlEncodedOrMultipartWithFileParts) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(200); });
  HttpRequest plain;
  plain.method = HttpRequest::Method::Post;
  plain.url = server.url();
  plain.fields = {HttpFormField::Text("action", "GetSave"), HttpFormField::Text("userid", "a b&c=d"),
                  HttpFormField::Text("tokenstring", "t/ü")};
  // The temporary call lives until the end of this statement, which is long enough for Await to
  // finish it.
  ASSERT_TRUE(Await(HttpClient::Instance().Start(plain)));

  HttpRequest multi = plain;
  multi.multipart = true;
  // The explicit length keeps the leading zero byte. The data ends in a line break and two dashes,
  // like the start of a boundary line, and still has to arrive unchanged.
  const std::string bytes("\x00\x01\xff\r\n--x", 7);
  multi.fields = {HttpFormField::Text("action", "PushSave"), HttpFormField::Text("hash", "abc=="),
                  HttpFormField::File("save", bytes, "save.dat", "application/octet-stream")};
  ASSERT_TRUE(Await(HttpClient::Instance().Start(multi)));

  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].path, "/backend");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // A space becomes "+", "&" and "=" inside a value become %26 and %3D so they cannot split the
  // form, and "ü" goes out as its two UTF-8 bytes.
  EXPECT_EQ(reqs[0].body, "action=GetSave&userid=a+b%26c%3Dd&tokenstring=t%2F%C3%BC");

  const std::string type = reqs[1].Header("Content-Type");
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // In the body each delimiter is the header's boundary with two dashes in front; the last one has
  // two more behind it.
  const std::string boundary = "--" + type.substr(type.find('=') + 1);
  const std::string& body = reqs[1].body;
  // Searching from the part's name through to the next boundary also proves that nothing is added
  // after the value.
  const size_t action = body.find("name=\"action\"\r\n\r\nPushSave\r\n" + boundary);
  const size_t hash = body.find("name=\"hash\"\r\n\r\nabc==\r\n" + boundary);
  const size_t save =
      body.find("name=\"save\"; filename=\"save.dat\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes +
                "\r\n" + boundary + "--");
  EXPECT_NE(action, std::string::npos) << body;
  EXPECT_NE(hash, std::string::npos) << body;
  EXPECT_NE(save, std::string::npos) << body;
  // The positions must rise, which shows that the parts keep the order of the fields.
  EXPECT_LT(action, hash);
  EXPECT_LT(hash, save);
}

TEST(HttpClientTest, PlainHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (Case c :
       {Case{"http://127.0.0.1:8080/backend", true}, Case{"http://localhost/x", true}, Case{"http://[::1]:9/", true},
        Case{"HTTP://LOCALHOST:80/", true}, Case{"https://example.com/b", true}, Case{"https://10.0.0.7:443/", true},
        Case{"http://example.com/backend", false}, Case{"http://127.0.0.2/", false},
        Case{"http://localhost.example.com/", false}, Case{"http://127.0.0.1@example.com/", false},
        Case{"ftp://127.0.0.1/", false}, Case{"file:///etc/passwd", false}, Case{"gopher://localhost/", false},
        Case{"127.0.0.1:8080", false}, Case{"", false}, Case{"http://", false}}) {
    // CheckHttpUrl returns the reason for refusing, so an empty text means the address is allowed.
    EXPECT_EQ(CheckHttpUrl(c.url).empty(), c.allowed) << c.url << ": " << CheckHttpUrl(c.url);
  }
  // A refused address ends the call before anything is sent.
  HttpCall call = HttpClient::Instance().Start(Get("http://example.com/backend"));
  // No Poll has run since Start, so the call must have been ended by Start itself.
  ASSERT_TRUE(call.done());
  EXPECT_EQ(call.response().failure, HttpFailure::Refused);
  EXPECT_EQ(HttpClient::Instance().InFlight(), 0u);
}

TEST(HttpClientTest, ACallLetGoOfIsDroppedAndAFinishedOneCountsUntilTaken) {
  FakeHttpServer silent([](const FakeRequest&) { return FakeReply::Nothing(); });
  {
    // The inner block ends this call's life while the server is still silent, so only the handle's
    // destruction can bring InFlight back to 0.
    HttpCall call = HttpClient::Instance().Start(Get(silent.url()));
    HttpClient::Instance().Poll();
    EXPECT_EQ(HttpClient::Instance().InFlight(), 1u);
  }
  EXPECT_EQ(HttpClient::Instance().InFlight(), 0u);
  EXPECT_EQ(HttpClient::Instance().Unclaimed(), 0u);

  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(200); });
  // Held in an optional so that the handle can be destroyed at a chosen moment, between the two
  // checks of Unclaimed.
  std::optional<HttpCall> call = HttpClient::Instance().Start(Get(server.url()));
  ASSERT_TRUE(Await(*call));
  EXPECT_EQ(HttpClient::Instance().InFlight(), 0u);
  EXPECT_EQ(HttpClient::Instance().Unclaimed(), 1u) << "its answer is still to be read";
  call.reset();
  EXPECT_EQ(HttpClient::Instance().Unclaimed(), 0u);
}

TEST(HttpClientTest, TheFramesOfTheWorldStepTheCalls) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(200, "ok"); });
  World world;
  HttpCall call = HttpClient::Instance().Start(Get(server.url()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!call.done() && std::chrono::steady_clock::now() < deadline) {
    // Poll is not called in this test, so the call can finish only if running a frame steps the
    // client.
    world.RunFrame(1.0 / 60);
    HttpClient::Instance().WaitForActivity(10);
  }
  ASSERT_TRUE(call.done());
  // A failed call is done as well, so the status is needed to show that the answer really came
  // through.
  EXPECT_EQ(call.response().status, 200);
}

}  // namespace
}  // namespace bg
