// The gate, listener and router over real loopback sockets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "support/folder_fixture.hpp"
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

// Page routes that hold every request in its handler until released, counting the requests that entered.
struct HeldRoutes {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  std::atomic<int> entered = 0;

  ServerState state(std::string body) {
    ServerState held;
    held.lookup_asset = [this, body = std::move(body)](std::string_view) -> std::optional<std::string> {
      ++entered;
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return open; });
      return body;
    };
    return held;
  }

  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    released.notify_all();
  }
};

TEST(LoopbackServer, TheNinetySeventhRequestWaitsForAFreeSlot) {
  HeldRoutes routes;
  auto& entered = routes.entered;
  TestServer server(routes.state("ok"));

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

  routes.release();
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

bool announces_close(const RawResponse& response) {
  std::string head = response.head;
  for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.find("\r\nconnection: close") != std::string::npos;
}

// Holds every request of the page-file route until opened, so the gate can be kept waiting for a slot.
struct HeldPages {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  std::atomic<int> entered = 0;

  ServerState state() {
    ServerState state;
    state.lookup_asset = [this](std::string_view) -> std::optional<std::string> {
      ++entered;
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return open; });
      return std::string("ok");
    };
    return state;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    released.notify_all();
  }
};

void wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A client that sends its whole body before it reads anything, while the route answered without reading it.
TEST(LoopbackServer, EarlyRepliesReachAClientStillSendingALargeBody) {
  FolderFixture folder;
  ServerState state = page_state();
  state.desktop = std::move(folder.state);
  state.desktop.settings_file = folder.data / "settings.json";
  TestServer server(std::move(state));
  const std::string write = "POST /__desktop/folders/write?id=";
  struct Case {
    std::string name;
    std::string head;
    int status;
  };
  const std::string admitted = server.host_header() + server.cookie_header();
  const std::string body(10 * 1024 * 1024, 'x');
  for (const auto& c : {
           Case{"gate", "POST /album HTTP/1.1\r\n" + server.host_header(), 403},
           Case{"bad offset", write + kFolderId + "&rel=a.bin&off=x HTTP/1.1\r\n" + admitted, 400},
           Case{"unknown folder", write + "ffffffffffffffffffffffff&rel=a.bin HTTP/1.1\r\n" + admitted, 404},
           Case{"page file method", "POST /index.html HTTP/1.1\r\n" + admitted, 405},
           Case{"no part file", write + kFolderId + "&rel=a.bin&off=4 HTTP/1.1\r\n" + admitted, 409},
           Case{"settings too large", "POST /__desktop/settings HTTP/1.1\r\n" + admitted, 413},
       }) {
    const auto request = c.head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (int i = 0; i < 2; ++i) {
      RawClient client(server.port());
      // The whole body is taken (a reset while sending is what makes clients lose the reply), and a GET right
      // behind it is answered on the same connection, or else the refusal says that the connection ends.
      EXPECT_TRUE(client.send(request + server.get("/album"))) << c.name << " #" << i;
      auto refusal = client.read_response();
      ASSERT_TRUE(refusal) << c.name << " #" << i;
      ASSERT_EQ(refusal->status, c.status) << c.name << " #" << i;
      if (announces_close(*refusal)) {
        EXPECT_TRUE(client.closed_by_peer()) << c.name;
      } else {
        auto page = client.read_response();
        ASSERT_TRUE(page) << c.name << " #" << i;
        EXPECT_EQ(page->body, "<p>app</p>") << c.name;
      }
    }
  }
}

// Bodies the server will not read to their end (beyond the drain limit, of unknown length, held back for a 100
// (Continue) that never comes, behind a malformed head): the refusal says that the connection closes, and arrives.
TEST(LoopbackServer, ARefusalThatLeavesTheBodyUnreadAnnouncesTheClose) {
  server::ListenerLimits limits;
  limits.drain_limit = 64 * 1024;
  TestServer server(page_state(), limits);
  const std::string large(4 * 1024 * 1024, 'x');
  struct Case {
    std::string name;
    std::string request;
    int status;
  };
  for (const auto& c : {
           Case{"declared beyond the limit",
                "POST /index.html HTTP/1.1\r\n" + server.host_header() + server.cookie_header() +
                    "Content-Length: " + std::to_string(large.size()) + "\r\n\r\n" + large,
                405},
           Case{"chunked",
                "POST /index.html HTTP/1.1\r\n" + server.host_header() + server.cookie_header() +
                    "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                405},
           Case{
               "refused by the gate while waiting for 100 (Continue)",
               "POST /album HTTP/1.1\r\n" + server.host_header() + "Content-Length: 10\r\nExpect: 100-continue\r\n\r\n",
               403},
           Case{"malformed head with a body behind it", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n" + large, 400},
       }) {
    RawClient client(server.port());
    std::jthread sender([&] { client.send(c.request + server.get("/album")); });
    auto refusal = client.read_response();
    ASSERT_TRUE(refusal) << c.name;
    EXPECT_EQ(refusal->status, c.status) << c.name;
    EXPECT_TRUE(announces_close(*refusal)) << c.name;
    ::shutdown(client.fd(), SHUT_WR);
    sender.join();
    EXPECT_FALSE(client.read_response()) << c.name;
  }
}

bool has_bytes_waiting(const RawClient& client) {
  char byte;
  return ::recv(client.fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

TEST(LoopbackServer, AFloodBeyondTheQueueBoundGets503AtOnceAndTheServerRecovers) {
  struct Case {
    std::string name;
    std::size_t requests;
    std::size_t head_bytes;
    std::size_t padding;
    int queued;  // requests the bound lets wait
  };
  for (const auto& c : {
           Case{"by count", 4, 1 << 20, 0, 4},
           Case{"by head bytes", 1024, 48 * 1024, 20 * 1024, 2},
       }) {
    HeldPages pages;
    server::ListenerLimits limits;
    limits.queued_requests = c.requests;
    limits.queued_head_bytes = c.head_bytes;
    // One slot: the first request holds it, the gate waits with the next one, and the rest queue up.
    TestServer server(pages.state(), limits, 1);
    const auto padding = "X-Padding: " + std::string(c.padding, 'p') + "\r\n";
    constexpr int kClients = 12;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(std::make_unique<RawClient>(server.port(), std::chrono::seconds(20)));
      ASSERT_TRUE(clients.back()->send(server.get("/album", padding))) << c.name;
      if (i == 0) wait_until([&] { return pages.entered == 1; });
    }
    // Whether the gate took its request before the queue filled decides about one more or one fewer refusal.
    const int least_refused = kClients - 2 - c.queued - 1;
    const auto answered = [&] {
      return std::count_if(clients.begin(), clients.end(),
                           [](const auto& client) { return has_bytes_waiting(*client); });
    };
    wait_until([&] { return answered() >= least_refused; });
    EXPECT_GE(answered(), least_refused) << c.name;
    EXPECT_EQ(pages.entered.load(), 1) << c.name;

    pages.release();
    int refused = 0;
    for (auto& client : clients) {
      auto response = client->read_response();
      ASSERT_TRUE(response) << c.name;
      if (response->status == 503) {
        ++refused;
        EXPECT_TRUE(announces_close(*response)) << c.name;
        EXPECT_TRUE(client->closed_by_peer()) << c.name;
      } else {
        EXPECT_EQ(response->status, 200) << c.name;
      }
    }
    EXPECT_GE(refused, least_refused) << c.name;
    // At most everything but the page's request and the queue: the gate may not have taken its request yet.
    EXPECT_LE(refused, kClients - 1 - c.queued) << c.name;

    RawClient later(server.port());
    ASSERT_TRUE(later.send(server.get("/album")));
    auto response = later.read_response();
    ASSERT_TRUE(response) << c.name;
    EXPECT_EQ(response->status, 200) << c.name;
  }
}

// Lowers this process's soft limit on descriptors for the length of a test.
class LoweredDescriptorLimit {
 public:
  explicit LoweredDescriptorLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  LoweredDescriptorLimit(const LoweredDescriptorLimit&) = delete;
  LoweredDescriptorLimit& operator=(const LoweredDescriptorLimit&) = delete;
  ~LoweredDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool connect_loopback(int fd, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Takes every descriptor number left below the limit, so the server can accept nothing more. Empty when one was
// left free after all.
std::vector<UniqueFd> take_every_descriptor() {
  std::vector<UniqueFd> fillers;
  for (UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC)); fd; fd.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC)))
    fillers.push_back(std::move(fd));
  if (errno != EMFILE) fillers.clear();
  return fillers;
}

// Sockets made now, while descriptors last, to be connected later; a read waits at most a minute.
std::vector<UniqueFd> unconnected_sockets(int count) {
  std::vector<UniqueFd> sockets;
  for (int i = 0; i < count; ++i) {
    sockets.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    timeval limit{60, 0};
    ::setsockopt(sockets.back().get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  return sockets;
}

// The server here does no work of its own while descriptors are exhausted but try to accept: under UBSan, a
// virtual call whose type is not in its small cache is checked through a pipe, which then cannot be opened.
TEST(LoopbackServer, OutOfDescriptorsWithEveryConnectionBusyItWaitsIdleAndAcceptsAgainWhenOneCloses) {
  HeldRoutes routes;
  server::ListenerLimits limits;
  // Only a closing connection can wake the acceptor in this test.
  limits.accept_pause = std::chrono::hours(1);
  TestServer server(routes.state("<p>app</p>"), limits);

  // Ten connections whose requests are being served: none of them waits for a request, so none can make way.
  std::vector<std::unique_ptr<RawClient>> served;
  for (int i = 0; i < 10; ++i) {
    served.push_back(std::make_unique<RawClient>(server.port(), std::chrono::seconds(60)));
    ASSERT_TRUE(served.back()->send(server.get("/album")));
  }
  for (int i = 0; i < 6000 && routes.entered < 10; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(routes.entered.load(), 10);
  // Fewer than the descriptors that come free below, so that none of them has to make way for another.
  auto waiting = unconnected_sockets(12);

  LoweredDescriptorLimit limit(open_descriptors() + 16);
  {
    const auto fillers = take_every_descriptor();
    ASSERT_FALSE(fillers.empty());
    for (const auto& fd : waiting) ASSERT_TRUE(connect_loopback(fd.get(), server.port()));

    // Twelve connections wait in the kernel's queue; a retrying acceptor would burn a core meanwhile.
    const double before = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(cpu_seconds() - before, 0.5);
  }
  // Descriptors that are not the server's come free: the acceptor sleeps on.
  routes.release();
  for (auto& client : served) ASSERT_TRUE(client->read_response());
  // The served clients close: the descriptors their connections free wake the acceptor, and the connections that
  // waited in the queue are taken, each answered in turn.
  served.clear();
  const auto get = server.get("/album");
  for (const auto& fd : {waiting.front().get(), waiting.back().get()}) {
    ASSERT_EQ(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
    char reply[12] = {};
    ASSERT_EQ(::recv(fd, reply, sizeof reply - 1, MSG_WAITALL), 11);
    EXPECT_EQ(std::string(reply), "HTTP/1.1 20");
  }
}

// The child's side of the next test: exits 0 once the request got its answer, else 1 after saying why.
[[noreturn]] void answer_a_request_past_idle_connections() {
  const auto fail = [](const char* why) {
    std::fprintf(stderr, "%s (errno %d)\n", why, errno);
    std::_Exit(1);
  };
  server::ListenerLimits limits;
  // Neither the acceptor's pause nor the stall timeout ends within the test: only closing connections that sent
  // nothing lets the request in.
  limits.accept_pause = std::chrono::hours(1);
  limits.stall_timeout = std::chrono::hours(1);
  TestServer server(page_state(), limits);
  // UBSan checks each virtual call by reading the object through a pipe, which it cannot open once every
  // descriptor is taken, and would then report a fault that is not there. It remembers the types it has checked:
  // one request served and its connection closed first leave the server's types, and the end of a stream, known.
  {
    RawClient warm(server.port());
    if (!warm.send(server.get("/album")) || !warm.read_response()) fail("the first request got no answer");
  }
  auto idle = unconnected_sockets(20);
  auto request = std::move(unconnected_sockets(1).front());

  LoweredDescriptorLimit limit(open_descriptors() + 16);
  auto fillers = take_every_descriptor();
  if (fillers.size() < 5) fail("no descriptors to take");
  // Room for five connections on the server's side; twenty connect and never send a byte.
  fillers.resize(fillers.size() - 5);
  for (const auto& fd : idle) {
    if (!connect_loopback(fd.get(), server.port())) fail("an idle connection was refused");
  }

  if (!connect_loopback(request.get(), server.port())) fail("the request's connection was refused");
  const auto get = server.get("/album");
  if (::send(request.get(), get.data(), get.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(get.size())) {
    fail("the request could not be sent");
  }
  char reply[12] = {};
  if (::recv(request.get(), reply, sizeof reply - 1, MSG_WAITALL) != 11 || std::string(reply) != "HTTP/1.1 20") {
    fail("no answer within a minute");
  }
  // The longest waiting were closed to make way; the newest still wait for their first request.
  char byte = 0;
  if (::recv(idle.front().get(), &byte, 1, 0) != 0) fail("the longest idle connection is still open");
  if (::recv(idle.back().get(), &byte, 1, MSG_DONTWAIT) != -1 || errno != EAGAIN) {
    fail("the newest idle connection was closed");
  }
  std::_Exit(0);
}

// Runs in a child of its own, whose descriptor limit stays lowered to the end.
TEST(LoopbackServer, OutOfDescriptorsTheLongestIdleConnectionsMakeWayForANewRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(answer_a_request_past_idle_connections(), testing::ExitedWithCode(0), "");
}

int queued_bytes(int socket, unsigned long request) {
  int bytes = -1;
  return ::ioctl(socket, request, &bytes) == 0 ? bytes : -1;
}

std::uint16_t local_port(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  return ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? ntohs(address.sin_port) : 0;
}

std::uint16_t peer_port(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? ntohs(address.sin_port) : 0;
}

// The connection picked to make way gets its request just then: an I/O thread takes the bytes from the socket for
// the read that was pending, while that read's completion waits on the connection's strand behind the question.
// The request is answered, and the other connection that sent nothing makes way instead.
TEST(LoopbackServer, OutOfDescriptorsAConnectionPickedAsItsRequestComesInAnswersIt) {
  std::vector<std::unique_ptr<RawClient>> idle;
  std::string get;
  // The client whose connection was picked first, once its request was taken from the server's socket; -1 when
  // that could not be arranged. No std::promise: its types would be new to UBSan while descriptors are exhausted.
  std::mutex picked_mutex;
  std::condition_variable picked_ready;
  std::optional<int> picked;
  const auto pick = [&](int fd) {
    std::lock_guard lock(picked_mutex);
    picked = fd;
    picked_ready.notify_all();
  };
  std::atomic<bool> asked = false;
  server::ListenerLimits limits;
  // One I/O thread is held by the hook below while the other reads the request.
  limits.io_threads = 2;
  limits.stall_timeout = std::chrono::hours(1);
  limits.on_make_way = [&](int socket) {
    if (asked.exchange(true)) return;
    const auto client =
        std::find_if(idle.begin(), idle.end(), [&](const auto& c) { return local_port(c->fd()) == peer_port(socket); });
    if (client == idle.end()) return pick(-1);
    const int fd = (*client)->fd();
    if (::send(fd, get.data(), get.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(get.size())) return pick(-1);
    // Until the bytes reached the server's socket and an I/O thread has taken them from it.
    for (int i = 0; i < 60000 && (queued_bytes(fd, SIOCOUTQ) != 0 || queued_bytes(socket, SIOCINQ) != 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pick(queued_bytes(socket, SIOCINQ) == 0 ? fd : -1);
  };
  TestServer server(page_state(), limits);
  get = server.get("/album");

  // Two kept connections, each served once (which also acquaints UBSan with every type the server uses), now
  // waiting for their next request.
  for (int i = 0; i < 2; ++i) {
    idle.push_back(std::make_unique<RawClient>(server.port(), std::chrono::seconds(60)));
    ASSERT_TRUE(idle.back()->send(get));
    ASSERT_TRUE(idle.back()->read_response());
  }
  auto newcomer = std::move(unconnected_sockets(1).front());

  LoweredDescriptorLimit limit(open_descriptors() + 16);
  const auto fillers = take_every_descriptor();
  ASSERT_FALSE(fillers.empty());
  ASSERT_TRUE(connect_loopback(newcomer.get(), server.port()));
  ASSERT_EQ(::send(newcomer.get(), get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  char reply[12] = {};
  ASSERT_EQ(::recv(newcomer.get(), reply, sizeof reply - 1, MSG_WAITALL), 11);
  EXPECT_EQ(std::string(reply), "HTTP/1.1 20");

  int fd = -1;
  {
    std::unique_lock lock(picked_mutex);
    ASSERT_TRUE(picked_ready.wait_for(lock, std::chrono::seconds(60), [&] { return picked.has_value(); }));
    fd = *picked;
  }
  ASSERT_NE(fd, -1);
  const auto client = std::find_if(idle.begin(), idle.end(), [&](const auto& c) { return c->fd() == fd; });
  ASSERT_NE(client, idle.end());
  const auto response = (*client)->read_response();
  ASSERT_TRUE(response) << "the request read as its connection was picked got no answer";
  EXPECT_EQ(response->status, 200);

  // A connection that had sent nothing made way: the other one, or this one once it was answered and idle again.
  std::array<pollfd, 2> ends = {pollfd{idle[0]->fd(), POLLIN, 0}, pollfd{idle[1]->fd(), POLLIN, 0}};
  ASSERT_EQ(::poll(ends.data(), ends.size(), 60000), 1);
  const auto& ended = (ends[0].revents & POLLIN) != 0 ? idle[0] : idle[1];
  EXPECT_TRUE(ended->closed_by_peer());
}

// Taking the last descriptor, accepting fails at once although nobody else is queued: no connection is asked to
// make way for nobody, and the one that waited goes on to be served.
TEST(LoopbackServer, OutOfDescriptorsTheLastDescriptorTakenClosesNoIdleConnection) {
  std::atomic<int> asked = 0;
  server::ListenerLimits limits;
  limits.stall_timeout = std::chrono::hours(1);
  limits.on_make_way = [&](int) { ++asked; };
  TestServer server(page_state(), limits);
  const auto get = server.get("/album");
  // Served once, so UBSan knows the server's types, and now waiting for its next request.
  RawClient idle(server.port(), std::chrono::seconds(60));
  ASSERT_TRUE(idle.send(get));
  ASSERT_TRUE(idle.read_response());
  auto newcomer = std::move(unconnected_sockets(1).front());

  LoweredDescriptorLimit limit(open_descriptors() + 16);
  auto fillers = take_every_descriptor();
  ASSERT_FALSE(fillers.empty());
  fillers.pop_back();
  ASSERT_TRUE(connect_loopback(newcomer.get(), server.port()));
  ASSERT_EQ(::send(newcomer.get(), get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  char reply[12] = {};
  ASSERT_EQ(::recv(newcomer.get(), reply, sizeof reply - 1, MSG_WAITALL), 11);
  EXPECT_EQ(std::string(reply), "HTTP/1.1 20");
  // A question to the idle connection would have been put on its strand before this request is read there.
  ASSERT_TRUE(idle.send(get));
  const auto response = idle.read_response();
  ASSERT_TRUE(response) << "the idle connection was closed";
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(asked.load(), 0);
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

// Six MiB: many times what the narrowed socket buffers below hold, so the server's write lasts as long as the
// client takes to read.
const std::string& large_reply_body() {
  static const std::string body = [] {
    std::string text(6 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 251);
    return text;
  }();
  return body;
}

class LargeReplyReader final : public server::ByteReader {
 public:
  explicit LargeReplyReader(std::string_view text) : rest_(text) {}
  Result<std::size_t> read(std::span<std::byte> out) override {
    const auto n = std::min(out.size(), rest_.size());
    std::memcpy(out.data(), rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

// Answers every request with the large body, as routes do from a thread of their own ("/text", in memory;
// "/stream", streamed) or as the gate does ("/posted"), and records by target how each send() ended.
class LargeReplyServer {
 public:
  explicit LargeReplyServer(server::ListenerLimits limits)
      : listener_(std::move(server::HttpListener::bind_loopback(0, limits).value())), serving_([this] { serve(); }) {}
  LargeReplyServer(const LargeReplyServer&) = delete;
  LargeReplyServer& operator=(const LargeReplyServer&) = delete;
  ~LargeReplyServer() {
    listener_->stop();
    serving_.join();
    answering_.clear();
  }

  std::uint16_t port() const { return listener_->port(); }

  // Whether the reply to `target` went out whole; nothing while its send() has not returned.
  std::optional<bool> wait_for_outcome(const std::string& target, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return outcomes_.contains(target); });
    if (!outcomes_.contains(target)) return std::nullopt;
    return outcomes_.at(target);
  }

 private:
  void serve() {
    while (auto incoming = listener_->next_request()) {
      answering_.emplace_back([this, incoming = std::move(*incoming)]() mutable { answer(std::move(incoming)); });
    }
  }

  void answer(server::IncomingRequest incoming) {
    const auto target = incoming.request.target;
    const auto& body = large_reply_body();
    if (target.starts_with("/posted")) return incoming.channel->post(server::build_response(200, {}, body));
    auto reply = target.starts_with("/stream")
                     ? server::reply_stream(200, {}, std::make_unique<LargeReplyReader>(body), body.size())
                     : server::build_response(200, {}, body);
    const bool sent = incoming.channel->send(std::move(reply));
    {
      std::lock_guard lock(mutex_);
      outcomes_[target] = sent;
    }
    changed_.notify_all();
  }

  std::unique_ptr<server::HttpListener> listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, bool> outcomes_;
  // Only the serving thread adds to it, and it is joined before the list is cleared.
  std::vector<std::jthread> answering_;
  std::thread serving_;
};

constexpr int kLargeReplyWindow = 64 * 1024;

// Narrows the send buffer of the server's end of `client`'s connection. The kernel wakes a writer only once a good
// part of its send buffer is free again, which with the few MiB it grows to on loopback can take a slow reader longer
// than a short stall timeout; a small buffer makes the server's pieces, and the pauses between them, small.
bool narrow_server_end(int client, std::uint16_t server_port) {
  sockaddr_in own{};
  socklen_t own_length = sizeof own;
  if (::getsockname(client, reinterpret_cast<sockaddr*>(&own), &own_length) != 0) return false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      const int fd = std::stoi(entry.path().filename().string());
      sockaddr_in peer{};
      sockaddr_in local{};
      socklen_t peer_length = sizeof peer;
      socklen_t local_length = sizeof local;
      if (fd == client || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0 ||
          ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 || peer.sin_family != AF_INET ||
          peer.sin_port != own.sin_port || ntohs(local.sin_port) != server_port) {
        continue;
      }
      return ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kLargeReplyWindow, sizeof kLargeReplyWindow) == 0;
    }
    // The server accepts the connection on one of its own threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A client whose small receive buffer, and the server end's small send buffer, make the server's write wait on its
// reading; `target` is asked for at once.
UniqueFd request_large_reply(std::uint16_t port, const std::string& target) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &kLargeReplyWindow, sizeof kLargeReplyWindow);
  timeval tv{30, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (!connect_loopback(fd.get(), port) || !narrow_server_end(fd.get(), port)) return {};
  const auto request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return {};
  return fd;
}

struct LargeReplyReceived {
  std::string body;
  // The server closed the connection (end of stream or reset), as opposed to the client giving up waiting.
  bool closed = false;
};

// Reads 64 KiB at most per call, with `pause` after each, until the large body is in or the connection ends.
LargeReplyReceived read_large_reply(int fd, std::chrono::milliseconds pause) {
  std::string bytes;
  std::vector<char> piece(64 * 1024);
  LargeReplyReceived received;
  for (;;) {
    const auto end = bytes.find("\r\n\r\n");
    if (end != std::string::npos && bytes.size() - end - 4 >= large_reply_body().size()) break;
    const auto got = ::recv(fd, piece.data(), piece.size(), 0);
    if (got <= 0) {
      received.closed = got == 0 || errno == ECONNRESET;
      break;
    }
    bytes.append(piece.data(), static_cast<std::size_t>(got));
    std::this_thread::sleep_for(pause);
  }
  if (const auto end = bytes.find("\r\n\r\n"); end != std::string::npos) received.body = bytes.substr(end + 4);
  return received;
}

// With a one-second stall timeout, each reader below takes seconds over its reply (at least 90 pieces of 64 KiB
// before the server's last write, 20 ms apart) yet never keeps the server waiting for long.
TEST(LoopbackServer, ASlowButSteadyReaderGetsALargeReplyWhole) {
  server::ListenerLimits limits;
  limits.stall_timeout = std::chrono::seconds(1);
  LargeReplyServer server(limits);
  const std::vector<std::string> targets = {"/text", "/stream", "/posted"};
  std::vector<LargeReplyReceived> received(targets.size());
  {
    std::vector<std::jthread> readers;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      readers.emplace_back([&, i] {
        const auto fd = request_large_reply(server.port(), targets[i]);
        if (fd) received[i] = read_large_reply(fd.get(), std::chrono::milliseconds(20));
      });
    }
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(received[i].body.size(), large_reply_body().size()) << targets[i];
    EXPECT_TRUE(received[i].body == large_reply_body()) << targets[i];
    if (targets[i] != "/posted") {
      EXPECT_EQ(server.wait_for_outcome(targets[i], std::chrono::seconds(30)), true) << targets[i];
    }
  }
}

TEST(LoopbackServer, AReaderThatStopsReadingALargeReplyIsDropped) {
  server::ListenerLimits limits;
  limits.stall_timeout = std::chrono::seconds(1);
  LargeReplyServer server(limits);
  for (const std::string target : {"/text", "/stream"}) {
    const auto fd = request_large_reply(server.port(), target);
    ASSERT_TRUE(fd) << target;
    // Nothing is read until the server has given up on the reply.
    EXPECT_EQ(server.wait_for_outcome(target, std::chrono::seconds(30)), false) << target;
    const auto received = read_large_reply(fd.get(), std::chrono::milliseconds(0));
    EXPECT_TRUE(received.closed) << target;
    EXPECT_LT(received.body.size(), large_reply_body().size()) << target;
  }
}

}  // namespace
}  // namespace quilmora::testing_support
