// The gate, listener and router over real loopback sockets.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "support/test_server.hpp"

namespace quilmora::testing_support {
namespace {

ServerState page_state() {
  ServerState state;
  state.lookup_asset = [](std::string_view relative) -> std::optional<std::string> {
    if (relative == "index.html" || relative.empty()) return std::string("<p>app</p>");
    return std::nullopt;
  };
  return state;
}

TEST(LoopbackServer, SessionEntryThenCookieThenKeepAlive) {
  TestServer server(page_state());
  RawClient client(server.port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send("GET /__k/" + kTestKey + " HTTP/1.1\r\n" + server.host_header() + "\r\n"));
  auto redirect = client.read_response();
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->status, 302);
  EXPECT_NE(redirect->head.find("Location: /album"), std::string::npos);
  EXPECT_NE(redirect->head.find("Set-Cookie: qlx_" + std::to_string(server.port()) + "=" + kTestKey +
                                "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos);

  // Two more requests on the same connection.
  ASSERT_TRUE(client.send(server.get("/album") + server.get("/album/x")));
  for (int i = 0; i < 2; ++i) {
    auto page = client.read_response();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>app</p>");
  }

  ASSERT_TRUE(client.send("GET /album HTTP/1.1\r\n" + server.host_header() + "\r\n"));
  auto refused = client.read_response();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_EQ(refused->body, "403");
  EXPECT_EQ(refused->head.find(kTestKey), std::string::npos);
}

TEST(LoopbackServer, HeadSendsLengthWithoutBody) {
  TestServer server(page_state());
  RawClient client(server.port());
  ASSERT_TRUE(client.send("HEAD /album HTTP/1.1\r\n" + server.host_header() + server.cookie_header() + "\r\n" +
                          server.get("/album")));
  auto head = client.read_response(/*head_request=*/true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_NE(head->head.find("Content-Length: 10"), std::string::npos);
  auto next = client.read_response();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->body, "<p>app</p>");
}

TEST(LoopbackServer, MalformedHeadsGetA4xxAndAClosedConnection) {
  struct Case {
    std::string name;
    std::string bytes;
    int status;
  };
  const std::string big(100 * 1024, 'a');
  TestServer server(page_state());
  for (const auto& c : {
           Case{"garbage request line", "GARBAGE\r\n\r\n", 400},
           Case{"bad version", "GET / HTTP/9.9x\r\n\r\n", 400},
           Case{"control character in value", "GET / HTTP/1.1\r\nHost: 127.0.0.1\x01\r\n\r\n", 400},
           Case{"bare line feed in name", "GET / HTTP/1.1\r\nHo\nst: x\r\n\r\n", 400},
           Case{"oversized header", "GET / HTTP/1.1\r\nX-Big: " + big + "\r\n\r\n", 431},
           Case{"bad content length", "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 400},
       }) {
    RawClient client(server.port());
    ASSERT_TRUE(client.send(c.bytes)) << c.name;
    auto response = client.read_response();
    ASSERT_TRUE(response) << c.name;
    EXPECT_EQ(response->status, c.status) << c.name;
    EXPECT_TRUE(client.closed_by_peer()) << c.name;
  }
  // The server still answers afterwards.
  RawClient client(server.port());
  ASSERT_TRUE(client.send(server.get("/album")));
  auto page = client.read_response();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

TEST(LoopbackServer, SilentAndStalledClientsAreDroppedAndFreeTheirSlot) {
  server::ListenerLimits limits;
  limits.stall_timeout = std::chrono::seconds(1);
  TestServer server(page_state(), limits);

  RawClient silent(server.port());
  RawClient half_head(server.port());
  ASSERT_TRUE(half_head.send("GET /album HTTP/1.1\r\nHo"));
  // A body shorter than declared: the route answers, and the connection cannot be reused.
  RawClient short_body(server.port());
  ASSERT_TRUE(short_body.send("POST /__desktop/anything HTTP/1.1\r\n" + server.host_header() + server.cookie_header() +
                              "Content-Length: 100\r\n\r\nonly ten.."));

  // Others are served meanwhile.
  RawClient other(server.port());
  ASSERT_TRUE(other.send(server.get("/album")));
  auto page = other.read_response();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);

  auto answered = short_body.read_response();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 404);
  EXPECT_TRUE(short_body.closed_by_peer());
  EXPECT_TRUE(silent.closed_by_peer());
  EXPECT_TRUE(half_head.closed_by_peer());
  for (int i = 0; i < 200 && server.slots().in_flight() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server.slots().in_flight(), 0u);
}

TEST(LoopbackServer, TheNinetySeventhRequestWaitsForAFreeSlot) {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  std::atomic<int> entered = 0;
  ServerState state;
  state.lookup_asset = [&](std::string_view) -> std::optional<std::string> {
    ++entered;
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return open; });
    return std::string("ok");
  };
  TestServer server(std::move(state));

  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 97; ++i) {
    clients.push_back(std::make_unique<RawClient>(server.port(), std::chrono::seconds(20)));
    ASSERT_TRUE(clients.back()->send(server.get("/album")));
  }
  for (int i = 0; i < 500 && entered < 96; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(entered.load(), 96);
  EXPECT_EQ(server.slots().in_flight(), 96u);

  // The 97th has had no answer at all, not even a refusal.
  ::fcntl(clients.back()->fd(), F_SETFL, O_NONBLOCK);
  char byte;
  EXPECT_LT(::recv(clients.back()->fd(), &byte, 1, 0), 0);
  ::fcntl(clients.back()->fd(), F_SETFL, 0);

  {
    std::lock_guard lock(mutex);
    open = true;
  }
  released.notify_all();
  for (auto& client : clients) {
    auto response = client->read_response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
  }
  EXPECT_EQ(entered.load(), 97);
}

TEST(LoopbackServer, AFaultInAHandlerAnswers500AndFreesTheSlot) {
  ServerState state;
  state.lookup_asset = [](std::string_view) -> std::optional<std::string> { throw std::runtime_error("boom"); };
  TestServer server(std::move(state));
  RawClient client(server.port());
  ASSERT_TRUE(client.send(server.get("/album")));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 500);
  EXPECT_EQ(response->body, "");
  for (int i = 0; i < 200 && server.slots().in_flight() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server.slots().in_flight(), 0u);
}

TEST(LoopbackServer, ExpectContinueIsAnsweredWhenTheBodyIsTaken) {
  TestServer server(page_state());
  RawClient client(server.port());
  ASSERT_TRUE(client.send("POST /__desktop/anything HTTP/1.1\r\n" + server.host_header() + server.cookie_header() +
                          "Content-Length: 2\r\nExpect: 100-continue\r\n\r\n"));
  char interim[26] = {};
  ASSERT_EQ(::recv(client.fd(), interim, 25, MSG_WAITALL), 25);
  EXPECT_EQ(std::string(interim), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(client.send("{}"));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 404);
}

TEST(LoopbackServer, ListenerSocketIsCloseOnExecAndNotReusePort) {
  auto listener = server::HttpListener::bind_loopback(0);
  ASSERT_TRUE(listener);
  // The port cannot be bound a second time: SO_REUSEPORT would allow that.
  auto second = server::HttpListener::bind_loopback((*listener)->port());
  EXPECT_FALSE(second);
  for (int fd = 3; fd < 1024; ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0) continue;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET &&
        ntohs(address.sin_port) == (*listener)->port()) {
      EXPECT_TRUE(flags & FD_CLOEXEC);
    }
  }
  (*listener)->stop();
}

}  // namespace
}  // namespace quilmora::testing_support
