#pragma once

// A loopback server that publishes updates in tests: each request gets the raw bytes its handler returns, so a
// reply can be cut short, stall, carry any range header or lie about its length. One request per connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ascii.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::testing_support {

struct ReleaseRequest {
  std::string method;
  std::string target;
  std::string head;  // the whole head, header names lower-cased

  // The value of a header (name in lower case); empty when absent.
  std::string header(std::string_view name) const {
    const auto key = "\r\n" + std::string(name) + ":";
    const auto at = head.find(key);
    if (at == std::string::npos) return {};
    auto start = at + key.size();
    while (start < head.size() && head[start] == ' ') ++start;
    return head.substr(start, head.find("\r\n", start) - start);
  }
};

struct ReleaseReply {
  std::string bytes;
  // Keeps the connection open after the bytes, silent, until the server ends: a stalled transfer.
  bool stall = false;
};

// A complete reply with its length.
inline ReleaseReply release_reply(int status, std::string_view body, std::string_view headers = {}) {
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n" + std::string(headers) + "\r\n" + std::string(body)};
}

// A reply that announces `announced` bytes and sends only `body` before the connection ends.
inline ReleaseReply cut_reply(int status, std::uint64_t announced, std::string_view body,
                              std::string_view headers = {}) {
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(announced) +
          "\r\nConnection: close\r\n" + std::string(headers) + "\r\n" + std::string(body)};
}

class ReleaseServer {
 public:
  using Handler = std::function<ReleaseReply(const ReleaseRequest&)>;

  explicit ReleaseServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int reuse = 1;
    ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.get(), 16) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }
  ReleaseServer(const ReleaseServer&) = delete;
  ReleaseServer& operator=(const ReleaseServer&) = delete;
  ~ReleaseServer() {
    ::shutdown(listener_.get(), SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
      std::lock_guard lock(mutex_);
      for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);
      connections = std::move(connections_);
    }
    for (auto& connection : connections) connection.join();
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<ReleaseRequest> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void accept_loop() {
    for (;;) {
      const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      connections_.emplace_back([this, fd] { serve(UniqueFd(fd)); });
    }
  }

  void serve(UniqueFd socket) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const auto got = ::recv(socket.get(), buffer, sizeof buffer, 0);
      if (got <= 0) return forget(socket.get());
      head.append(buffer, static_cast<std::size_t>(got));
    }
    ReleaseRequest request;
    const auto first_space = head.find(' ');
    request.method = head.substr(0, first_space);
    request.target = head.substr(first_space + 1, head.find(' ', first_space + 1) - first_space - 1);
    request.head = ascii_lowercase(head.substr(0, head.find("\r\n\r\n") + 2));
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(request);
    }
    const auto reply = handler_(request);
    std::string_view left = reply.bytes;
    while (!left.empty()) {
      const auto sent = ::send(socket.get(), left.data(), left.size(), MSG_NOSIGNAL);
      if (sent <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(sent));
    }
    if (reply.stall) {
      // Silent until the client goes away or the server ends.
      pollfd watched{socket.get(), POLLIN, 0};
      while (::poll(&watched, 1, -1) > 0 && ::recv(socket.get(), buffer, sizeof buffer, 0) > 0) {
      }
    }
    forget(socket.get());
  }

  void forget(int fd) {
    std::lock_guard lock(mutex_);
    std::erase(open_, fd);
  }

  Handler handler_;
  UniqueFd listener_;
  std::uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> open_;
  std::vector<std::thread> connections_;
  std::vector<ReleaseRequest> seen_;
};

}  // namespace quilmora::testing_support
