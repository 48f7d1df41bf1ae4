#include "server/http_listener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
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

using Strand = asio::strand<asio::io_context::executor_type>;

// Room for a request head; a larger head grows the buffer up to the header limit.
constexpr std::size_t kHeadRoom = 8 * 1024;
// Beast reads at most 64 KiB per call and sizes each read by the buffer's free room.
constexpr std::size_t kBodyRoom = 64 * 1024;
// After a reply that closes the connection, what the client still sends is dropped for at most this long.
constexpr std::chrono::seconds kLinger{5};

enum class Queued { Yes, Full, Stopped };

// Parsed request heads between the I/O threads and the gate, bounded by count and by head bytes.
class RequestQueue {
 public:
  RequestQueue(std::size_t max_requests, std::size_t max_head_bytes)
      : max_requests_(max_requests), max_head_bytes_(max_head_bytes) {}

  Queued push(IncomingRequest request, std::size_t head_bytes) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return Queued::Stopped;
      // One head is always let in, however large: the header limit bounds it.
      if (pending_.size() >= max_requests_ || (!pending_.empty() && head_bytes_ + head_bytes > max_head_bytes_)) {
        return Queued::Full;
      }
      pending_.push_back({std::move(request), head_bytes});
      head_bytes_ += head_bytes;
    }
    ready_.notify_one();
    return Queued::Yes;
  }

  std::optional<IncomingRequest> pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return stopped_ || !pending_.empty(); });
    if (stopped_) return std::nullopt;
    auto entry = std::move(pending_.front());
    pending_.pop_front();
    head_bytes_ -= entry.head_bytes;
    return std::move(entry.request);
  }

  void stop() {
    std::deque<Entry> dropped;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      dropped.swap(pending_);
      head_bytes_ = 0;
    }
    ready_.notify_all();
  }

 private:
  struct Entry {
    IncomingRequest request;
    std::size_t head_bytes;
  };

  const std::size_t max_requests_;
  const std::size_t max_head_bytes_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Entry> pending_;
  std::size_t head_bytes_ = 0;
  bool stopped_ = false;
};

// The end of an operation handed to a strand, awaited by a thread outside the I/O pool.
class Completion {
 public:
  void finish(error_code ec) {
    // Notified under the lock: the waiter may destroy this object as soon as it sees the result.
    std::lock_guard lock(mutex_);
    result_ = ec;
    done_ = true;
    finished_.notify_one();
  }

  error_code wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    return result_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  error_code result_;
  bool done_ = false;
};

// A malformed request head, as opposed to a client that went away or timed out.
bool is_parse_error(const error_code& ec) {
  static const auto& http_category = http::make_error_code(http::error::bad_target).category();
  return ec.category() == http_category && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

template <class Fields>
void copy_headers(const std::vector<HeaderPair>& pairs, Fields& fields) {
  for (const auto& pair : pairs) fields.insert(pair.name, pair.value);
}

// Beast's buffer_body for reading, with one more mode: while `discard` is set the body's bytes are consumed and
// dropped, so what a route left unread is drained without a buffer to copy it into.
struct RequestBody {
  struct value_type {
    void* data = nullptr;
    std::size_t size = 0;
    bool discard = false;
  };

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, error_code& ec) { ec = {}; }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, error_code& ec) {
      ec = {};
      if (body_.discard) return beast::buffer_bytes(buffers);
      if (!body_.data) {
        ec = http::error::need_buffer;
        return 0;
      }
      const auto copied = asio::buffer_copy(asio::buffer(body_.data, body_.size), buffers);
      body_.data = static_cast<char*>(body_.data) + copied;
      body_.size -= copied;
      if (copied != beast::buffer_bytes(buffers)) ec = http::error::need_buffer;
      return copied;
    }

    void finish(error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

class Connection;
using WaitingList = std::list<std::weak_ptr<Connection>>;

}  // namespace

struct HttpListener::Impl {
  explicit Impl(const ListenerLimits& limits)
      : limits(limits), queue(limits.queued_requests, limits.queued_head_bytes) {}

  // Connections waiting for a request head (their first, or the next on a kept connection), the longest waiting
  // first. Declared ahead of the I/O context, so it outlives every connection the context still holds.
  std::mutex waiting_mutex;
  WaitingList waiting;

  asio::io_context io;
  Strand accept_strand = asio::make_strand(io);
  tcp::acceptor acceptor{accept_strand};
  asio::steady_timer accept_retry{accept_strand};
  std::atomic<bool> accept_paused{false};
  const ListenerLimits limits;
  RequestQueue queue;
  std::uint16_t port = 0;
  std::vector<std::thread> threads;

  void wait_for_connection();
  void accept_ready();
  // A connection waits in the kernel's queue to be accepted (also when that cannot be told).
  bool connection_queued();
  void pause_accepting();
  void resume_accepting();
  // Any I/O thread, after a connection closed its socket, or found it had a request to read when asked to make
  // way: paused accepting resumes, and when descriptors are still short the next connection is asked.
  void accept_again();
  // Out of descriptors: asks the connection that has waited longest for a request head to make way, so that a new
  // one can be accepted. Without it, clients that connect and send nothing would keep every request out until
  // their stall timeout. False when no connection waits.
  bool ask_longest_waiting_to_make_way();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection>, public ReplyChannel {
 public:
  Connection(tcp::socket socket, HttpListener::Impl& listener) : stream_(std::move(socket)), listener_(listener) {}
  ~Connection() override { stop_waiting(); }

  void start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_head(); });
  }

  // Under the listener's waiting lock, as it takes this connection off the list to ask it to make way.
  void forget_waiting_place() { waiting_at_.reset(); }

  // From any thread: the connection decides on its own strand, where its reads complete.
  void ask_to_make_way() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->make_way(); });
  }

  bool send(Reply reply) override {
    const bool sent = write_reply(reply);
    asio::post(stream_.get_executor(), [self = shared_from_this(), sent] { self->finish_exchange(sent); });
    return sent;
  }

  void post(Reply reply) override {
    asio::post(stream_.get_executor(), [self = shared_from_this(), reply = std::move(reply)]() mutable {
      self->write_posted(std::move(reply));
    });
  }

  // The interim reply a client waits for before it sends a body it announced with "Expect: 100-continue".
  void send_continue(std::uint64_t exchange) {
    run_on_strand([&](auto done) {
      if (exchange != exchange_ || !expects_continue_ || parser_->is_done()) return done({}, 0);
      expects_continue_ = false;
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_after(listener_.limits.stall_timeout);
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()), done);
    });
  }

  // Pulls request body bytes into `out`; 0 at the end of the body.
  Result<std::size_t> read_body(std::span<std::byte> out, std::uint64_t exchange) {
    send_continue(exchange);
    if (out.empty()) return std::size_t{0};
    // The I/O thread goes on reading while more bytes are already waiting, so the request thread is woken once per
    // buffer rather than once per socket read, yet a slow sender's bytes are handed on as they come.
    std::size_t filled = 0;
    std::function<void(error_code, std::size_t)> step;
    const auto ec = run_on_strand([&](auto done) {
      // A reader kept past its reply would race the drain, or read the next request's body.
      if (exchange != exchange_) return done(asio::error::operation_aborted, 0);
      if (parser_->is_done()) return done({}, 0);
      buffer_.reserve(kBodyRoom);
      auto read_more = [&] {
        auto& body = parser_->get().body();
        body.data = out.data() + filled;
        body.size = out.size() - filled;
        stream_.expires_after(listener_.limits.stall_timeout);
        http::async_read_some(stream_, buffer_, *parser_, step);
      };
      step = [&, done, read_more](error_code ec, std::size_t) {
        if (ec == http::error::need_buffer) ec = {};
        if (!ec) filled = out.size() - parser_->get().body().size;
        error_code ignored;
        const bool drained = filled > 0 && buffer_.size() == 0 && stream_.socket().available(ignored) == 0;
        if (ec || parser_->is_done() || filled == out.size() || drained) return done(ec, filled);
        read_more();
      };
      read_more();
    });
    if (ec) return make_error("io", "request body ended early");
    return filled;
  }

 private:
  // Hands `operation` a completion handler on the connection's strand and blocks until that handler runs. Only for
  // threads outside the I/O pool (request threads), which would otherwise wait on themselves.
  template <class Operation>
  error_code run_on_strand(Operation operation) {
    Completion completion;
    asio::post(stream_.get_executor(),
               [&] { operation([&completion](error_code ec, auto&&...) { completion.finish(ec); }); });
    return completion.wait();
  }

  // Writes on the strand, a piece at a time, until `finished(serializer)` holds, then calls `handler(ec)`. The
  // deadline is set anew for every piece, so a slow reader gets a large reply whole however long it takes, while one
  // that takes nothing for the stall timeout is dropped. `serializer` must outlive the write.
  template <class Serializer, class Finished, class Handler>
  void write_paced(Serializer& serializer, Finished finished, Handler handler) {
    stream_.expires_after(listener_.limits.stall_timeout);
    http::async_write_some(stream_, serializer,
                           [self = shared_from_this(), &serializer, finished, handler = std::move(handler)](
                               error_code ec, std::size_t) mutable {
                             if (ec || finished(serializer)) return handler(ec);
                             self->write_paced(serializer, finished, std::move(handler));
                           });
  }

  template <class Serializer, class Handler>
  void write_message_paced(Serializer& serializer, Handler handler) {
    const auto whole = [](Serializer& s) { return s.is_done(); };
    write_paced(serializer, whole, std::move(handler));
  }

  template <class Serializer, class Handler>
  void write_head_paced(Serializer& serializer, Handler handler) {
    serializer.split(true);
    if (serializer.is_header_done()) return handler(error_code{});
    const auto head = [](Serializer& s) { return s.is_header_done(); };
    write_paced(serializer, head, std::move(handler));
  }

  template <class Body>
  static http::response<Body> make_message(const Reply& reply) {
    http::response<Body> message{static_cast<http::status>(reply.status), 11};
    copy_headers(reply.headers, message.base());
    return message;
  }

  // Decides, as the reply's head goes out, whether the connection serves another request, and says so in the head.
  template <class Message>
  void settle_connection(Message& message) {
    closing_ = will_close();
    message.keep_alive(!closing_);
  }

  bool will_close() const {
    if (!keep_alive_) return true;
    if (parser_->is_done()) return false;
    // The client holds its body back until it hears 100 (Continue), which it now never will.
    if (expects_continue_) return true;
    const auto left = parser_->content_length_remaining();
    return !left || *left > listener_.limits.drain_limit;
  }

  void read_head() {
    start_waiting();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(listener_.limits.header_limit));
    // Routes bound their own bodies; uploads may be large and streamed. (Beast 1.74 treats an empty limit as
    // zero for bodies with a Content-Length, so the widest limit stands for "none".)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    // An idle connection keeps only a small buffer: the room a body read took is given back here.
    if (buffer_.capacity() > kHeadRoom) buffer_.shrink_to_fit();
    buffer_.reserve(kHeadRoom);
    read_head_bytes();
  }

  void read_head_bytes() {
    stream_.expires_after(listener_.limits.stall_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](error_code ec, std::size_t n) { self->on_head(ec, n); });
  }

  // Nothing of a request has come: none parsed, none buffered, none waiting in the socket.
  bool read_nothing() {
    if (!parser_ || parser_->got_some() || buffer_.size() != 0) return false;
    error_code ec;
    return stream_.socket().available(ec) == 0 && !ec;
  }

  // On the strand, asked to close for a new connection. The check alone cannot tell: an I/O thread may already
  // have taken a request's bytes from the socket for the pending read, whose completion then waits on this strand.
  // So the read is cancelled, and its completion decides (on_head): cancelled with nothing read, the connection
  // closes; completed with a request, it serves it and the listener asks another.
  void make_way() {
    if (closed_) return;
    if (listener_.limits.on_make_way) listener_.limits.on_make_way(stream_.socket().native_handle());
    if (!read_nothing()) return listener_.accept_again();
    making_way_ = true;
    stream_.cancel();
  }

  void on_head(error_code ec, std::size_t head_bytes) {
    stop_waiting();
    if (std::exchange(making_way_, false)) {
      if (ec == asio::error::operation_aborted && read_nothing()) return close();
      listener_.accept_again();
      // Cancelled while bytes came in: the head is read after all.
      if (ec == asio::error::operation_aborted) return read_head_bytes();
    }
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
    // The parser reads the body by its own state from here on; the queued request keeps the only copy of the head.
    parser_->get().base().clear();
    if (!parser_->is_done()) {
      incoming.request.body = std::make_unique<BodyReader>(shared_from_this(), exchange_);
      incoming.request.on_body_taken = [self = shared_from_this(), exchange = exchange_] {
        self->send_continue(exchange);
      };
    }
    incoming.channel = shared_from_this();
    // A waiting request holds only what its head needs, not the room it was read into.
    buffer_.shrink_to_fit();
    switch (listener_.queue.push(std::move(incoming), head_bytes)) {
      case Queued::Yes:
        return;
      case Queued::Full:
        return reject_and_close(http::status::service_unavailable);
      case Queued::Stopped:
        return close();
    }
  }

  void reject_and_close(http::status status) {
    auto out = std::make_shared<Outgoing<http::string_body>>();
    auto& message = out->message;
    message.result(status);
    message.set(http::field::content_type, "text/plain; charset=utf-8");
    message.set(http::field::cache_control, "no-store");
    message.body() = std::to_string(static_cast<unsigned>(status));
    message.keep_alive(false);
    message.prepare_payload();
    closing_ = true;
    write_message_paced(out->serializer,
                        [self = shared_from_this(), out](error_code ec) { self->finish_exchange(!ec); });
  }

  // On the strand: a reply the gate wrote itself, never streamed.
  void write_posted(Reply reply) {
    auto* text = std::get_if<std::string>(&reply.body);
    if (!text) return finish_exchange(false);
    auto out = std::make_shared<Outgoing<http::string_body>>(make_message<http::string_body>(reply));
    auto& message = out->message;
    settle_connection(message);
    auto finished = [self = shared_from_this(), out](error_code ec) { self->finish_exchange(!ec); };
    if (head_) {
      message.content_length(text->size());
      return write_head_paced(out->serializer, std::move(finished));
    }
    message.body() = std::move(*text);
    message.prepare_payload();
    write_message_paced(out->serializer, std::move(finished));
  }

  // On the request's thread; every step on the stream runs on the strand.
  bool write_reply(Reply& reply) {
    if (head_) return write_head_only(reply);
    if (auto* text = std::get_if<std::string>(&reply.body)) {
      auto message = make_message<http::string_body>(reply);
      message.body() = std::move(*text);
      message.prepare_payload();
      http::response_serializer<http::string_body> serializer{message};
      return !run_on_strand([&](auto done) {
        settle_connection(message);
        write_message_paced(serializer, done);
      });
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
    return !run_on_strand([&](auto done) {
      settle_connection(message);
      write_head_paced(serializer, done);
    });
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
    const auto head_error = run_on_strand([&](auto done) {
      settle_connection(message);
      write_head_paced(serializer, done);
    });
    if (head_error) return false;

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
      // The piece is out when the serializer asks for the next one (need_buffer) or the message is done.
      auto ec = run_on_strand([&](auto done) { write_message_paced(serializer, done); });
      if (ec == http::error::need_buffer) ec = {};
      if (ec) return false;
      sent += got;
      if (got == 0) return true;
    }
  }

  // On the strand, once a reply went out (or failed to). A body the route left unread is drained first, so the
  // client, which may still be sending it, is not reset before it has read the reply.
  void finish_exchange(bool sent) {
    ++exchange_;
    if (!sent) return close();
    if (closing_) return linger_then_close();
    drain_body();
  }

  void drain_body() {
    if (parser_->is_done()) return read_head();
    buffer_.reserve(kBodyRoom);
    parser_->get().body().discard = true;
    stream_.expires_after(listener_.limits.stall_timeout);
    http::async_read_some(stream_, buffer_, *parser_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec == http::error::need_buffer) ec = {};
      if (ec) return self->close();
      self->drain_body();
    });
  }

  // The reply is followed by the end of the stream. What the client still sends is dropped, within the drain
  // limit and for a short while, until it closes its side: closing over unread bytes resets the connection, and a
  // reset that overtakes the reply makes clients lose it.
  void linger_then_close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    linger_.emplace(stream_.get_executor());
    linger_->expires_after(std::min<std::chrono::seconds>(kLinger, listener_.limits.stall_timeout));
    linger_->async_wait([self = shared_from_this()](error_code ec) {
      if (!ec) self->close();
    });
    discard(listener_.limits.drain_limit);
  }

  void discard(std::uint64_t left) {
    if (left == 0) return close();
    stream_.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this(), left](error_code ec) {
      if (ec) return self->close();
      // With MSG_TRUNC a TCP socket drops the bytes without copying them anywhere. The system call is made
      // directly: sanitizers' recv wrappers would take the bytes as written at the null address.
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 30));
      const auto got = static_cast<ssize_t>(::syscall(SYS_recvfrom, self->stream_.socket().native_handle(), nullptr,
                                                      want, MSG_TRUNC | MSG_DONTWAIT, nullptr, nullptr));
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return self->close();
      self->discard(left - static_cast<std::uint64_t>(std::max<ssize_t>(got, 0)));
    });
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    stop_waiting();
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
    if (linger_) linger_->cancel();
    listener_.accept_again();
  }

  void start_waiting() {
    std::lock_guard lock(listener_.waiting_mutex);
    if (!waiting_at_) waiting_at_ = listener_.waiting.insert(listener_.waiting.end(), weak_from_this());
  }

  void stop_waiting() {
    std::lock_guard lock(listener_.waiting_mutex);
    if (!waiting_at_) return;
    listener_.waiting.erase(*waiting_at_);
    waiting_at_.reset();
  }

  // A reply message and its serializer, kept together for a write that outlives the function starting it.
  template <class Body>
  struct Outgoing {
    Outgoing() = default;
    explicit Outgoing(http::response<Body> reply) : message(std::move(reply)) {}
    Outgoing(const Outgoing&) = delete;
    Outgoing& operator=(const Outgoing&) = delete;

    http::response<Body> message;
    http::response_serializer<Body> serializer{message};
  };

  class BodyReader final : public ByteReader {
   public:
    BodyReader(std::shared_ptr<Connection> connection, std::uint64_t exchange)
        : connection_(std::move(connection)), exchange_(exchange) {}
    Result<std::size_t> read(std::span<std::byte> out) override { return connection_->read_body(out, exchange_); }

   private:
    std::shared_ptr<Connection> connection_;
    std::uint64_t exchange_;
  };

  beast::tcp_stream stream_;
  HttpListener::Impl& listener_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<RequestBody>> parser_;
  std::optional<asio::steady_timer> linger_;
  // Set from the request head on the strand before the request is queued; fixed until its reply is finished.
  bool head_ = false;
  bool keep_alive_ = false;
  bool expects_continue_ = false;
  // Set on the strand when the reply's head is written.
  bool closing_ = false;
  bool closed_ = false;
  // Set while a read is cancelled for the connection to make way; its completion decides.
  bool making_way_ = false;
  // Counts finished exchanges; a body reader serves only the exchange it was made for.
  std::uint64_t exchange_ = 0;
  // Under the listener's waiting lock: this connection's entry in its list while it waits for a request head.
  std::optional<WaitingList::iterator> waiting_at_;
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

bool is_out_of_descriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

void HttpListener::Impl::wait_for_connection() {
  acceptor.async_wait(tcp::acceptor::wait_read, [this](error_code ec) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) return pause_accepting();
    accept_ready();
  });
}

void HttpListener::Impl::accept_ready() {
  // A few at a time, so one burst of connections cannot keep this strand from others' work for long.
  for (int i = 0; i < 32; ++i) {
    // accept4 gives the connection close-on-exec atomically, which asio's own accept does not.
    const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // The waiting connection stays queued in the kernel; retrying now would only fail again, at full speed.
      // Paused first, so the descriptor a closed connection gives back resumes accepting at once.
      if (is_out_of_descriptors(errno)) {
        const bool descriptors = errno == EMFILE || errno == ENFILE;
        // The system takes a descriptor before it looks for a connection, so once the last one is taken accepting
        // fails even with nobody queued: no connection is asked to make way for nobody.
        if (descriptors && !connection_queued()) break;
        pause_accepting();
        if (descriptors) ask_longest_waiting_to_make_way();
        return;
      }
      break;
    }
    tcp::socket socket(asio::make_strand(io));
    error_code ec;
    socket.assign(tcp::v4(), fd, ec);
    if (ec) {
      ::close(fd);
      continue;
    }
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Connection>(std::move(socket), *this)->start();
  }
  wait_for_connection();
}

bool HttpListener::Impl::connection_queued() {
  pollfd queue{.fd = acceptor.native_handle(), .events = POLLIN, .revents = 0};
  const int ready = ::poll(&queue, 1, 0);
  return ready < 0 || (ready > 0 && (queue.revents & POLLIN) != 0);
}

void HttpListener::Impl::pause_accepting() {
  accept_paused = true;
  accept_retry.expires_after(limits.accept_pause);
  accept_retry.async_wait([this](error_code ec) {
    if (ec != asio::error::operation_aborted) resume_accepting();
  });
}

void HttpListener::Impl::resume_accepting() {
  if (!accept_paused.exchange(false)) return;
  accept_retry.cancel();
  if (acceptor.is_open()) wait_for_connection();
}

void HttpListener::Impl::accept_again() {
  if (accept_paused) asio::post(accept_strand, [this] { resume_accepting(); });
}

bool HttpListener::Impl::ask_longest_waiting_to_make_way() {
  std::shared_ptr<Connection> longest;
  {
    std::lock_guard lock(waiting_mutex);
    // An entry that no longer locks belongs to a connection being destroyed, which takes it off itself.
    for (auto entry = waiting.begin(); entry != waiting.end() && !longest; ++entry) {
      longest = entry->lock();
      if (!longest) continue;
      longest->forget_waiting_place();
      waiting.erase(entry);
      break;
    }
  }
  if (!longest) return false;
  longest->ask_to_make_way();
  return true;
}

Result<std::unique_ptr<HttpListener>> HttpListener::bind_loopback(std::uint16_t port, ListenerLimits limits) {
  auto fd = open_loopback_socket(port);
  if (!fd) return fd.error();
  auto impl = std::make_unique<Impl>(limits);
  error_code ec;
  impl->acceptor.assign(tcp::v4(), fd->release(), ec);
  if (ec) return make_error("io", ec.message());
  impl->port = impl->acceptor.local_endpoint(ec).port();
  if (ec) return make_error("io", ec.message());
  asio::post(impl->accept_strand, [impl = impl.get()] { impl->wait_for_connection(); });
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

std::optional<IncomingRequest> HttpListener::next_request() { return impl_->queue.pop(); }

void HttpListener::stop() {
  impl_->queue.stop();
  asio::post(impl_->accept_strand, [impl = impl_.get()] {
    error_code ignored;
    impl->acceptor.close(ignored);
    impl->accept_retry.cancel();
  });
}

}  // namespace quilmora::server
