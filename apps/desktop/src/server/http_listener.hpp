#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/result.hpp"
#include "server/reply.hpp"
#include "server/request.hpp"

namespace quilmora::server {

// The reply side of one request on its connection.
class ReplyChannel {
 public:
  virtual ~ReplyChannel() = default;
  // Writes the reply in full (a streamed body to its end) and waits. Only for request threads.
  virtual bool send(Reply reply) = 0;
  // Starts writing a reply whose body is in memory and returns at once; a write failure only closes the
  // connection. The gate uses it so that a client that does not read cannot hold it up.
  virtual void post(Reply reply) = 0;
};

struct IncomingRequest {
  Request request;
  std::shared_ptr<ReplyChannel> channel;
};

struct ListenerLimits {
  std::size_t header_limit = 64 * 1024;
  std::size_t io_threads = 2;
  // A client that does not finish its request head, stalls in its body or stops reading the reply is dropped
  // after this long without progress, so it cannot hold a request slot for good.
  std::chrono::seconds stall_timeout{60};
  // What a route left unread of a request body is read and dropped after the reply, up to this many bytes, so a
  // client still sending gets the reply rather than a reset; the connection then serves its next request. A
  // longer rest (or one of unknown length) is announced with "Connection: close" and ends the connection.
  // A 64 MiB chunk, the largest body the page sends in one request, fits.
  std::uint64_t drain_limit = 64 * 1024 * 1024;
  // Parsed requests waiting for the gate, by count and by the bytes of their heads. Beyond either bound a new
  // request is answered 503 at once and its connection closed, so a flood cannot grow memory without end.
  std::size_t queued_requests = 1024;
  std::size_t queued_head_bytes = 16 * 1024 * 1024;
  // Out of descriptors, accepting waits this long, or until a connection closes, instead of retrying at once.
  std::chrono::milliseconds accept_pause{200};
  // For tests: runs on a connection's strand when it is asked to make way, before it decides, with its socket.
  std::function<void(int socket)> on_make_way;
};

// HTTP/1.1 on 127.0.0.1. Connections are read and written by a small pool of I/O threads, each connection's
// operations serialised on a strand of its own; parsed request heads are queued, in arrival order, for the single
// consumer that next_request() serves.
class HttpListener {
 public:
  struct Impl;

  // Port 0 takes any free port. The socket is close-on-exec and uses SO_REUSEADDR, never SO_REUSEPORT.
  static Result<std::unique_ptr<HttpListener>> bind_loopback(std::uint16_t port, ListenerLimits limits = {});

  explicit HttpListener(std::unique_ptr<Impl> impl);
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;
  ~HttpListener();

  std::uint16_t port() const;

  // Blocks until a request head arrives; nothing once stop() was called.
  std::optional<IncomingRequest> next_request();

  // Unblocks next_request() for good and stops accepting connections.
  void stop();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quilmora::server
