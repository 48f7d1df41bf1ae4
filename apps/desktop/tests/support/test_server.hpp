/*
 * Runs the request gate on its own thread against a loopback listener and talks to it over plain
 * sockets. TestServer binds, derives the gate's identity from the port it got, then starts the
 * thread; its header helpers build requests from that same port and key. RawClient sends bytes
 * exactly as given and cuts responses out of one receive buffer, so bytes read past the end of one
 * response are kept for the next read.
 */
#pragma once

// A gate and listener on a free loopback port for socket-level tests, and a raw client that can send any bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/server_state.hpp"
#include "common/unique_fd.hpp"
#include "server/gate.hpp"
#include "server/http_listener.hpp"
#include "server/request_slots.hpp"

namespace quilmora::testing_support {

// The gate's identity and cookie_header() share this key, so a request built by get() carries what
// the gate was made with.
inline const std::string kTestKey = "00112233445566778899aabbccddeeff0011223344556677";

class TestServer {
 public:
  explicit TestServer(ServerState state, server::ListenerLimits limits = {},
                      std::size_t slots = server::RequestSlots::kMaxInFlight)
      : state_(std::make_shared<ServerState>(std::move(state))), slots_(std::make_shared<server::RequestSlots>(slots)) {
    // The order matters: with port 0 the system chooses, so the port is known only after binding,
    // and the identity needs it. The thread starts last because it uses all the other members.
    listener_ = std::move(server::HttpListener::bind_loopback(0, limits).value());
    identity_ = server::GateIdentity::make(listener_->port(), kTestKey);
    gate_ = std::thread([this] { server::request_gate(*listener_, identity_, state_, slots_); });
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer() {
    // Request threads are detached; the listener may go only once none is left.
    for (int i = 0; i < 1000 && slots_->in_flight() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // stop() comes before join(), which waits for request_gate to return. Destroying a thread that
    // is still joinable would end the process.
    listener_->stop();
    gate_.join();
  }

  std::uint16_t port() const { return listener_->port(); }
  std::string host_header() const { return "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n"; }
  std::string cookie_header() const { return "Cookie: qlx_" + std::to_string(port()) + "=" + kTestKey + "\r\n"; }
  // A complete admitted GET.
  std::string get(std::string_view target, std::string_view extra_headers = "") const {
    return "GET " + std::string(target) + " HTTP/1.1\r\n" + host_header() + cookie_header() +
           std::string(extra_headers) + "\r\n";
  }
  server::RequestSlots& slots() { return *slots_; }

 private:
  std::shared_ptr<ServerState> state_;
  std::shared_ptr<server::RequestSlots> slots_;
  std::unique_ptr<server::HttpListener> listener_;
  server::GateIdentity identity_;
  std::thread gate_;
};

struct RawResponse {
  int status = 0;
  std::string head;
  std::string body;
};

class RawClient {
 public:
  explicit RawClient(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  bool connected() const { return connected_; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      // The system may accept only part of the bytes, so the loop drops what went and goes on.
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
      // would kill the test process.
      const auto sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // One response framed by Content-Length (or by the end of the connection); nothing on time-out or close.
  std::optional<RawResponse> read_response(bool head_request = false) {
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    const auto end = buffer_.find("\r\n\r\n");
    RawResponse response;
    response.head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    // In "HTTP/1.1 200 OK" the status digits start at offset 9.
    response.status = std::stoi(response.head.substr(9, 3));
    if (response.status == 100) return read_response(head_request);
    std::size_t length = 0;
    // Lower-casing keeps the length, so an offset found in the copy fits the original; the
    // searched text is 16 characters long.
    const auto at = lower(response.head).find("content-length: ");
    // A reply to HEAD may announce a length but brings no body; waiting for one would end in the
    // time-out.
    if (head_request)
      length = 0;
    else if (at != std::string::npos)
      length = std::stoul(response.head.substr(at + 16));
    while (buffer_.size() < length) {
      if (!fill()) return std::nullopt;
    }
    response.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return response;
  }

  // True when the server closed the connection (read returns 0) before the time-out.
  bool closed_by_peer() {
    // This reads the socket, not buffer_, and consumes a byte if one arrives. A time-out or reset
    // gives -1, hence false.
    char byte;
    return ::recv(fd_.get(), &byte, 1, 0) == 0;
  }

  int fd() const { return fd_.get(); }

 private:
  static std::string lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  bool fill() {
    char chunk[65536];
    const auto got = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  UniqueFd fd_;
  bool connected_ = false;
  std::string buffer_;
};

}  // namespace quilmora::testing_support
