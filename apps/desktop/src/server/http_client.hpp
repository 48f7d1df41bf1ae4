#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "server/reply.hpp"

namespace quilmora::server {

struct HttpClientSettings {
  std::string user_agent = "Quilmora-App/1.3.0";
  std::chrono::seconds connect_timeout{15};
  // An exchange that moves no byte either way for this long is given up.
  std::chrono::seconds stall_timeout{120};
  long max_redirects = 0;  // 0: a redirect is handed back as it is
  // Tests only: roots trusted in place of the system's, for a local service with its own certificate. The product
  // leaves it empty; verification is never turned off.
  std::filesystem::path test_ca_file;
};

struct UpstreamRequest {
  std::string method;
  std::string url;
  std::vector<HeaderPair> headers;
  std::unique_ptr<ByteReader> body;          // null: no body is sent
  std::optional<std::uint64_t> body_length;  // none with a body: sent chunked
};

struct UpstreamHead {
  int status = 0;
  std::vector<HeaderPair> headers;  // in the order received; names as received
  bool decoded_gzip = false;        // the body arrives decoded, so its announced length no longer holds
};

struct UpstreamReply {
  UpstreamHead head;
  std::unique_ptr<ByteReader> body;  // streamed; each read drives the transfer
};

// HTTP/HTTPS client over libcurl shared by many request threads; each exchange runs on its caller's thread. Idle
// connections are pooled, each taken by one exchange at a time; name lookups and TLS sessions are shared. No proxy
// of the environment is used and TLS is verified against the system's trusted roots.
class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Sends the request and waits for the reply's head. A transport failure (no connection, name, TLS, time-out)
  // is an Error whose detail is the client library's text.
  Result<UpstreamReply> start(UpstreamRequest request);

  struct Shared;

 private:
  HttpClientSettings settings_;
  std::shared_ptr<Shared> shared_;  // also held by every exchange still under way
};

}  // namespace quilmora::server
