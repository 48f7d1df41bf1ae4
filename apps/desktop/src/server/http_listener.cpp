#include "server/http_listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "common/thread_name.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Queue of parsed request heads between the I/O threads and the gate.
class RequestQueue {
 public:
  bool push(IncomingRequest request) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return false;
      pending_.push_back(std::move(request));
    }
    ready_.notify_one();
    return true;
  }

  std::optional<IncomingRequest> pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return stopped_ || !pending_.empty(); });
    if (stopped_) return std::nullopt;
    auto request = std::move(pending_.front());
    pending_.pop_front();
    return request;
  }

  void stop() {
    std::deque<IncomingRequest> dropped;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      dropped.swap(pending_);
    }
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<IncomingRequest> pending_;
  bool stopped_ = false;
};

// Runs an asynchronous operation and waits for its completion on the calling thread. Only for threads that
// are not running the io_context.
template <class Initiate>
std::pair<error_code, std::size_t> wait_for(Initiate&& initiate) {
  std::promise<std::pair<error_code, std::size_t>> done;
  auto result = done.get_future();
  initiate([&done](error_code ec, std::size_t n) { done.set_value({ec, n}); });
  return result.get();
}

// A malformed request head, as opposed to a client that went away or timed out.
bool is_parse_error(const error_code& ec) {
  static const auto& http_category = http::make_error_code(http::error::bad_target).category();
  return ec.category() == http_category && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

template <class Fields>
void copy_headers(const std::vector<HeaderPair>& pairs, Fields& fields) {
  for (const auto& pair : pairs) fields.insert(pair.name, pair.value);
}

class Connection : public std::enable_shared_from_this<Connection>, public ReplyChannel {
 public:
  Connection(tcp::socket socket, std::shared_ptr<RequestQueue> queue, const ListenerLimits& limits)
      : stream_(std::move(socket)), queue_(std::move(queue)), limits_(limits) {}

  void start() {
    // Beast sizes each socket read by the buffer's free room; without room set aside it reads 512 bytes at a time.
    buffer_.reserve(kReadRoom);
    read_head();
  }

  bool send(Reply reply) override {
    const bool sent = write_reply(reply);
    finish_exchange(sent);
    return sent;
  }

  void post(Reply reply) override {
    auto* text = std::get_if<std::string>(&reply.body);
    if (!text) {
      finish_exchange(false);
      return;
    }
    auto message = std::make_shared<http::response<http::string_body>>(make_message<http::string_body>(reply));
    if (head_) {
      message->content_length(text->size());
    } else {
      message->body() = std::move(*text);
      message->prepare_payload();
    }
    auto self = shared_from_this();
    stream_.expires_after(limits_.stall_timeout);
    if (head_) {
      auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*message);
      http::async_write_header(stream_, *serializer,
                               [self, message, serializer](error_code ec, std::size_t) { self->finish_exchange(!ec); });
    } else {
      http::async_write(stream_, *message, [self, message](error_code ec, std::size_t) { self->finish_exchange(!ec); });
    }
  }

  // The interim reply a client waits for before it sends a body it announced with "Expect: 100-continue".
  void send_continue() {
    if (!expects_continue_ || parser_->is_done()) return;
    expects_continue_ = false;
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    stream_.expires_after(limits_.stall_timeout);
    wait_for([&](auto handler) {
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()), std::move(handler));
    });
  }

  // Pulls request body bytes into `out`; 0 at the end of the body.
  Result<std::size_t> read_body(std::span<std::byte> out) {
    send_continue();
    if (out.empty() || parser_->is_done()) return std::size_t{0};
    // The I/O thread goes on reading while more bytes are already waiting, so the request thread is woken once per
    // buffer rather than once per socket read, yet a slow sender's bytes are handed on as they come.
    std::size_t filled = 0;
    std::promise<error_code> finished;
    auto result = finished.get_future();
    std::function<void(error_code, std::size_t)> step;
    auto read_more = [&] {
      auto& body = parser_->get().body();
      body.data = out.data() + filled;
      body.size = out.size() - filled;
      body.more = true;
      stream_.expires_after(limits_.stall_timeout);
      http::async_read_some(stream_, buffer_, *parser_, step);
    };
    step = [&](error_code ec, std::size_t) {
      if (ec == http::error::need_buffer) ec = {};
      if (!ec) filled = out.size() - parser_->get().body().size;
      error_code ignored;
      const bool drained = filled > 0 && buffer_.size() == 0 && stream_.socket().available(ignored) == 0;
      if (ec || parser_->is_done() || filled == out.size() || drained) {
        finished.set_value(ec);
        return;
      }
      read_more();
    };
    read_more();
    if (result.get()) return make_error("io", "request body ended early");
    return filled;
  }

 private:
  template <class Body>
  http::response<Body> make_message(const Reply& reply) {
    http::response<Body> message{static_cast<http::status>(reply.status), 11};
    copy_headers(reply.headers, message.base());
    message.keep_alive(keep_alive_);
    return message;
  }

  static constexpr std::size_t kReadRoom = 256 * 1024;

  void read_head() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.header_limit));
    // Routes bound their own bodies; uploads may be large and streamed. (Beast 1.74 treats an empty limit as
    // zero for bodies with a Content-Length, so the widest limit stands for "none".)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    stream_.expires_after(limits_.stall_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](error_code ec, std::size_t) { self->on_head(ec); });
  }

  void on_head(error_code ec) {
    if (ec) {
      if (ec == http::error::header_limit) {
        reject_and_close(http::status::request_header_fields_too_large);
      } else if (is_parse_error(ec)) {
        reject_and_close(http::status::bad_request);
      } else {
        close();
      }
      return;
    }
    const auto& head = parser_->get();
    head_ = head.method() == http::verb::head;
    keep_alive_ = head.keep_alive();
    expects_continue_ = beast::iequals(head[http::field::expect], "100-continue");

    IncomingRequest incoming;
    incoming.request.method = std::string(head.method_string());
    incoming.request.target = std::string(head.target());
    for (const auto& field : head) {
      incoming.request.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    }
    if (const auto length = parser_->content_length()) incoming.request.content_length = *length;
    if (!parser_->is_done()) {
      incoming.request.body = std::make_unique<BodyReader>(shared_from_this());
      incoming.request.on_body_taken = [self = shared_from_this()] { self->send_continue(); };
    }
    incoming.channel = shared_from_this();
    if (!queue_->push(std::move(incoming))) close();
  }

  void reject_and_close(http::status status) {
    auto message = std::make_shared<http::response<http::string_body>>(status, 11);
    message->set(http::field::content_type, "text/plain; charset=utf-8");
    message->set(http::field::cache_control, "no-store");
    message->body() = std::to_string(static_cast<unsigned>(status));
    message->keep_alive(false);
    message->prepare_payload();
    stream_.expires_after(std::chrono::seconds(5));
    http::async_write(stream_, *message,
                      [self = shared_from_this(), message](error_code, std::size_t) { self->close(); });
  }

  bool write_reply(Reply& reply) {
    if (head_) return write_head_only(reply);
    if (auto* text = std::get_if<std::string>(&reply.body)) {
      auto message = make_message<http::string_body>(reply);
      message.body() = std::move(*text);
      message.prepare_payload();
      stream_.expires_after(limits_.stall_timeout);
      const auto [ec, n] = wait_for([&](auto handler) { http::async_write(stream_, message, std::move(handler)); });
      return !ec;
    }
    return write_stream(reply, std::get<StreamBody>(reply.body));
  }

  bool write_head_only(const Reply& reply) {
    auto message = make_message<http::empty_body>(reply);
    if (const auto* text = std::get_if<std::string>(&reply.body)) {
      message.content_length(text->size());
    } else if (const auto& stream = std::get<StreamBody>(reply.body); stream.length) {
      message.content_length(*stream.length);
    }
    http::response_serializer<http::empty_body> serializer{message};
    stream_.expires_after(limits_.stall_timeout);
    const auto [ec, n] =
        wait_for([&](auto handler) { http::async_write_header(stream_, serializer, std::move(handler)); });
    return !ec;
  }

  bool write_stream(const Reply& reply, StreamBody& body) {
    auto message = make_message<http::buffer_body>(reply);
    if (body.length) {
      message.content_length(*body.length);
    } else {
      message.chunked(true);
    }
    message.body().data = nullptr;
    message.body().more = true;
    http::response_serializer<http::buffer_body> serializer{message};
    stream_.expires_after(limits_.stall_timeout);
    if (auto [ec, n] = wait_for([&](auto h) { http::async_write_header(stream_, serializer, std::move(h)); }); ec) {
      return false;
    }

    std::vector<std::byte> chunk(256 * 1024);
    std::uint64_t sent = 0;
    for (;;) {
      std::size_t got = 0;
      if (!body.length || sent < *body.length) {
        auto want = std::span<std::byte>(chunk);
        if (body.length)
          want = want.first(static_cast<std::size_t>(std::min<std::uint64_t>(want.size(), *body.length - sent)));
        auto read = body.reader ? body.reader->read(want) : Result<std::size_t>(std::size_t{0});
        if (!read) return false;
        got = *read;
      }
      // A reader that ends before its announced length cannot be framed; the connection is closed instead.
      if (got == 0 && body.length && sent < *body.length) return false;
      message.body().data = got ? chunk.data() : nullptr;
      message.body().size = got;
      message.body().more = got != 0;
      stream_.expires_after(limits_.stall_timeout);
      auto [ec, n] = wait_for([&](auto h) { http::async_write(stream_, serializer, std::move(h)); });
      if (ec == http::error::need_buffer) ec = {};
      if (ec) return false;
      sent += got;
      if (got == 0) return true;
    }
  }

  // The connection is reused only when the exchange completed and the request body was fully consumed.
  void finish_exchange(bool sent) {
    if (sent && keep_alive_ && parser_ && parser_->is_done()) {
      asio::post(stream_.get_executor(), [self = shared_from_this()] { self->read_head(); });
    } else {
      asio::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
    }
  }

  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  class BodyReader final : public ByteReader {
   public:
    explicit BodyReader(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
    Result<std::size_t> read(std::span<std::byte> out) override { return connection_->read_body(out); }

   private:
    std::shared_ptr<Connection> connection_;
  };

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::buffer_body>> parser_;
  std::shared_ptr<RequestQueue> queue_;
  ListenerLimits limits_;
  bool head_ = false;
  bool keep_alive_ = false;
  bool expects_continue_ = false;
};

Result<UniqueFd> open_loopback_socket(std::uint16_t port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return make_error("io", std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return make_error(errno == EADDRINUSE ? "in_use" : "io", std::strerror(errno));
  }
  if (::listen(fd.get(), SOMAXCONN) != 0) return make_error("io", std::strerror(errno));
  return fd;
}

}  // namespace

struct HttpListener::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::shared_ptr<RequestQueue> queue = std::make_shared<RequestQueue>();
  ListenerLimits limits;
  std::uint16_t port = 0;
  std::vector<std::thread> threads;

  void accept_next() {
    acceptor.async_wait(tcp::acceptor::wait_read, [this](error_code ec) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        // accept4 gives the connection close-on-exec atomically, which asio's own accept does not.
        const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          tcp::socket socket(io);
          error_code assign_error;
          socket.assign(tcp::v4(), fd, assign_error);
          if (assign_error) {
            ::close(fd);
          } else {
            socket.set_option(tcp::no_delay(true), assign_error);
            std::make_shared<Connection>(std::move(socket), queue, limits)->start();
          }
        }
      }
      accept_next();
    });
  }
};

Result<std::unique_ptr<HttpListener>> HttpListener::bind_loopback(std::uint16_t port, ListenerLimits limits) {
  auto fd = open_loopback_socket(port);
  if (!fd) return fd.error();
  auto impl = std::make_unique<Impl>();
  impl->limits = limits;
  error_code ec;
  impl->acceptor.assign(tcp::v4(), fd->release(), ec);
  if (ec) return make_error("io", ec.message());
  impl->port = impl->acceptor.local_endpoint(ec).port();
  if (ec) return make_error("io", ec.message());
  impl->accept_next();
  for (std::size_t i = 0; i < std::max<std::size_t>(1, limits.io_threads); ++i) {
    impl->threads.emplace_back([io = &impl->io] {
      set_current_thread_name("qmr-http-io");
      io->run();
    });
  }
  return std::make_unique<HttpListener>(std::move(impl));
}

HttpListener::HttpListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpListener::~HttpListener() {
  stop();
  impl_->io.stop();
  for (auto& thread : impl_->threads) {
    if (thread.joinable()) thread.join();
  }
}

std::uint16_t HttpListener::port() const { return impl_->port; }

std::optional<IncomingRequest> HttpListener::next_request() { return impl_->queue->pop(); }

void HttpListener::stop() {
  impl_->queue->stop();
  asio::post(impl_->io, [impl = impl_.get()] {
    error_code ignored;
    impl->acceptor.close(ignored);
  });
}

}  // namespace quilmora::server
