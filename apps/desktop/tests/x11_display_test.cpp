#include "platform/x11_display.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <latch>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_fd.hpp"

namespace quilmora::platform {
namespace {

// A socket listening on 127.0.0.1 where X display number `display` is served over TCP (port 6000 + display).
struct XDisplayListener {
  UniqueFd socket;
  int display = 0;
  std::string name() const { return "127.0.0.1:" + std::to_string(display); }
};

// The first display number whose port is free here: the numbers tried start above those real servers take.
std::optional<XDisplayListener> listen_as_x_display() {
  for (int display = 100; display < 3000; ++display) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(socket.get(), 4) == 0) {
      return XDisplayListener{std::move(socket), display};
    }
  }
  return std::nullopt;
}

void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  put16(bytes, static_cast<std::uint16_t>(value));
  put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// The connection setup's answer of a server with one 24-bit TrueColor screen, in the byte order Xlib asks for on
// a little-endian machine.
std::vector<std::uint8_t> x_setup_success() {
  std::vector<std::uint8_t> data;
  put32(data, 1);                                                     // release
  put32(data, 0x00200000);                                            // resource id base
  put32(data, 0x001FFFFF);                                            // resource id mask
  put32(data, 0);                                                     // motion buffer
  put16(data, 4);                                                     // vendor's length
  put16(data, 0xFFFF);                                                // largest request
  data.insert(data.end(), {1, 1, 0, 0, 32, 32, 8, 255, 0, 0, 0, 0});  // screens, formats, orders, keycodes
  data.insert(data.end(), {'T', 'e', 's', 't'});
  data.insert(data.end(), {24, 32, 32, 0, 0, 0, 0, 0});  // the pixmap format
  put32(data, 0x100);                                    // root window
  put32(data, 0x20);                                     // colormap
  put32(data, 0xFFFFFF);                                 // white
  put32(data, 0);                                        // black
  put32(data, 0);                                        // event masks
  for (const std::uint16_t size : {1920, 1080, 508, 286, 1, 1}) put16(data, size);
  put32(data, 0x21);                                   // root visual
  data.insert(data.end(), {0, 0, 24, 1});              // backing store, save unders, depth, depths
  data.insert(data.end(), {24, 0, 1, 0, 0, 0, 0, 0});  // depth 24, one visual
  put32(data, 0x21);                                   // the visual
  data.insert(data.end(), {4, 8, 0, 1});               // TrueColor, 8 bits, 256 entries
  for (const std::uint32_t mask : {0xFF0000U, 0xFF00U, 0xFFU, 0U}) put32(data, mask);
  std::vector<std::uint8_t> reply = {1, 0};
  put16(reply, 11);
  put16(reply, 0);
  put16(reply, static_cast<std::uint16_t>(data.size() / 4));
  reply.insert(reply.end(), data.begin(), data.end());
  return reply;
}

// An X server on one connection that answers the connection setup and every request Xlib waits on with an empty
// reply (no extension, no property), on a thread of its own. `lost_at_close`: the connection goes at the first
// GetInputFocus, the round trip XCloseDisplay makes.
class FakeXServer {
 public:
  FakeXServer(UniqueFd listening, bool lost_at_close)
      : listening_(std::move(listening)), lost_at_close_(lost_at_close) {
    thread_ = std::jthread([this](std::stop_token stop) {
      started_.count_down();
      serve(stop);
    });
    // The probe forks: by then this thread waits in poll, holding no lock the probe's process could need.
    started_.wait();
  }

 private:
  // Waits for `fd` to be readable while the test runs.
  static bool readable(int fd, const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd waiting{fd, POLLIN, 0};
      if (::poll(&waiting, 1, 50) > 0) return true;
    }
    return false;
  }
  static bool read_exactly(int fd, std::span<std::uint8_t> into, const std::stop_token& stop) {
    std::size_t done = 0;
    while (done < into.size()) {
      if (!readable(fd, stop)) return false;
      const auto got = ::read(fd, into.data() + done, into.size() - done);
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
  static bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  void serve(const std::stop_token& stop) {
    if (!readable(listening_.get(), stop)) return;
    const UniqueFd client(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    std::vector<std::uint8_t> setup(12);
    if (!client || !read_exactly(client.get(), setup, stop)) return;
    // The authorization's name and data follow, each padded to four bytes.
    const auto padded = [](unsigned size) { return (size + 3) / 4 * 4; };
    std::vector<std::uint8_t> authorization(padded(setup[6] | setup[7] << 8) + padded(setup[8] | setup[9] << 8));
    if (!read_exactly(client.get(), authorization, stop) || !write_all(client.get(), x_setup_success())) return;
    for (std::uint16_t sequence = 1;; ++sequence) {
      std::vector<std::uint8_t> request(4);
      if (!read_exactly(client.get(), request, stop)) return;
      request.resize(4 * (request[2] | request[3] << 8));
      if (request.size() < 4 || !read_exactly(client.get(), std::span(request).subspan(4), stop)) return;
      constexpr std::uint8_t kGetInputFocus = 43;
      if (request[0] == kGetInputFocus && lost_at_close_) return;
      // GetProperty, GetInputFocus and QueryExtension: the requests with a reply that Xlib makes.
      if (request[0] != 20 && request[0] != kGetInputFocus && request[0] != 98) continue;
      std::vector<std::uint8_t> reply(32, 0);
      reply[0] = 1;
      reply[2] = static_cast<std::uint8_t>(sequence);
      reply[3] = static_cast<std::uint8_t>(sequence >> 8);
      if (!write_all(client.get(), reply)) return;
    }
  }

  UniqueFd listening_;
  bool lost_at_close_;
  std::latch started_{1};
  std::jthread thread_;
};

TEST(XDisplayProbe, OpensOnlyADisplayThatAnswersInTimeAndNeverEndsOrHoldsTheCaller) {
  enum class Server { Silent, Answering, LostAtClose };
  struct Case {
    const char* server;
    Server play;
    bool opens;
  };
  const Case cases[] = {
      // Takes the connection (the listening socket's backlog does) and never answers: held until the deadline.
      {"a server that never answers", Server::Silent, false},
      {"a server that answers", Server::Answering, true},
      // Xlib ends the process when the connection goes during XCloseDisplay's round trip.
      {"a server lost while the probe closes", Server::LostAtClose, false},
  };
  for (const auto& c : cases) {
    auto listener = listen_as_x_display();
    ASSERT_TRUE(listener) << "no free port for a test X display";
    const auto name = listener->name();
    std::optional<FakeXServer> server;
    if (c.play != Server::Silent) server.emplace(std::move(listener->socket), c.play == Server::LostAtClose);
    // The answering servers' deadline is far beyond any machine's pace; the silent one meets the default.
    const auto deadline = c.play == Server::Silent ? kXDisplayProbeDeadline : std::chrono::milliseconds(60'000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(x_display_opens(name, deadline), c.opens) << c.server;
    if (c.play == Server::Silent) {
      // Waited out, then let go of at once: past the deadline only by the fork, the kill and the reap, which a
      // loaded two-core machine does well within the margin.
      const auto waited = std::chrono::steady_clock::now() - start;
      EXPECT_GE(waited, kXDisplayProbeDeadline) << c.server;
      EXPECT_LT(waited, kXDisplayProbeDeadline + std::chrono::seconds(4)) << c.server;
    }
  }
}

}  // namespace
}  // namespace quilmora::platform
