/*
 * Answers requests with what the test's handler returns and records what it saw. One thread
 * accepts connections and gives each a thread of its own, which reads a request, calls the
 * handler, records the request and writes the reply, until the client closes or an error occurs.
 * The sockets, their threads and the recorded requests are shared under one mutex. The destructor
 * ends the accept thread first, then the connections.
 */
#pragma once

// A scripted HTTP/1.1 server on a free loopback port standing in for the web service in proxy tests. Request
// bodies are counted and only their first 64 KiB kept, so large uploads cost no memory.

#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quilmora::testing_support {

struct SeenRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body_prefix;
  std::uint64_t body_size = 0;
  bool chunked = false;

  // Gives the first match, comparing names without case. An absent header gives an empty string,
  // which has_header tells from an empty value.
  std::string header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (boost::beast::iequals(key, boost::beast::string_view(name.data(), name.size()))) return value;
    }
    return {};
  }
  bool has_header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (boost::beast::iequals(key, boost::beast::string_view(name.data(), name.size()))) return true;
    }
    return false;
  }
};

using UpstreamResponse = boost::beast::http::response<boost::beast::http::string_body>;
using UpstreamHandler = std::function<UpstreamResponse(const SeenRequest&)>;

class FakeUpstream {
 public:
  explicit FakeUpstream(UpstreamHandler handler) : handler_(std::move(handler)), acceptor_(io_) {
    namespace asio = boost::asio;
    acceptor_.open(asio::ip::tcp::v4());
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    // Started last: serve() uses the mutex and the lists, which are declared after thread_ and
    // must exist by then.
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeUpstream() {
    boost::system::error_code ignored;
    // Closing alone does not wake a blocking accept on Linux; shutting the socket down does.
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    // Once the accept thread has ended, the lists of sockets and connections no longer grow, so
    // the loops below reach them all.
    if (thread_.joinable()) thread_.join();
    acceptor_.close(ignored);
    io_.stop();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    // Wakes threads that wait for the next request on a connection the client keeps open, which
    // the joins would otherwise wait for.
    for (auto& socket : sockets_) socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    for (auto& connection : connections_) connection.join();
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<SeenRequest> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Connections accepted so far.
  std::size_t connections() {
    std::lock_guard lock(mutex_);
    // Sockets stay listed after their connection ends, so the count does not fall and shows
    // whether a client reused a connection.
    return sockets_.size();
  }

 private:
  // Each connection on a thread of its own: clients keep idle connections open.
  void serve() {
    for (;;) {
      boost::system::error_code ec;
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(acceptor_.accept(ec));
      if (ec) return;
      std::lock_guard lock(mutex_);
      sockets_.push_back(socket);
      connections_.emplace_back([this, socket] { serve_connection(*socket); });
    }
  }

  void serve_connection(boost::asio::ip::tcp::socket& socket) {
    namespace http = boost::beast::http;
    boost::system::error_code ec;
    {
      // Kept across requests, since it can already hold the first bytes of the next one.
      boost::beast::flat_buffer buffer;
      for (;;) {
        http::request_parser<http::buffer_body> parser;
        // Beast's default limit would refuse large uploads.
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        http::read_header(socket, buffer, parser, ec);
        if (ec) break;
        SeenRequest request;
        request.method = std::string(parser.get().method_string());
        request.target = std::string(parser.get().target());
        for (const auto& field : parser.get()) {
          request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        request.chunked = parser.chunked();
        std::vector<char> chunk(256 * 1024);
        while (!parser.is_done()) {
          parser.get().body().data = chunk.data();
          parser.get().body().size = chunk.size();
          http::read(socket, buffer, parser, ec);
          // need_buffer only says that the chunk is full. A body of 300 KiB takes two rounds,
          // 262144 bytes and then 45056, each counted as the chunk's size less the room left.
          if (ec == http::error::need_buffer) ec = {};
          if (ec) break;
          const auto got = chunk.size() - parser.get().body().size;
          request.body_size += got;
          if (request.body_prefix.size() < 65536) {
            request.body_prefix.append(chunk.data(), std::min<std::size_t>(got, 65536 - request.body_prefix.size()));
          }
        }
        if (ec) break;
        auto response = handler_(request);
        {
          std::lock_guard lock(mutex_);
          // Recorded before the reply is written, so a test that has its reply finds the request
          // in seen().
          seen_.push_back(std::move(request));
        }
        response.keep_alive(true);
        // A length or chunked coding set by the handler is left alone; otherwise the length is set
        // from the body.
        if (!response.has_content_length() && !response.chunked()) response.prepare_payload();
        http::write(socket, response, ec);
        if (ec) break;
      }
    }
  }

  UpstreamHandler handler_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> connections_;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

inline UpstreamResponse make_upstream_response(unsigned status, std::string body = {},
                                               std::vector<std::pair<std::string, std::string>> headers = {}) {
  UpstreamResponse response{static_cast<boost::beast::http::status>(status), 11};
  // insert keeps repeated names, such as several Set-Cookie headers, where set would replace them.
  for (auto& [name, value] : headers) response.insert(name, value);
  response.body() = std::move(body);
  return response;
}

}  // namespace quilmora::testing_support
