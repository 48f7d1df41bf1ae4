#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/reply.hpp"

namespace quilmora::server {

// One parsed request as the listener delivers it. The body is pulled on demand: taking the reader is what
// sends the interim 100 (Continue) when the client asked for one.
struct Request {
  std::string method;
  std::string target;
  std::vector<HeaderPair> headers;
  std::optional<std::uint64_t> content_length;
  std::unique_ptr<ByteReader> body;  // null when the request has no body
  // Run once when the body is taken; the listener answers "Expect: 100-continue" here.
  std::function<void()> on_body_taken;

  std::optional<std::string_view> header(std::string_view name) const { return find_header(headers, name); }

  // Hands the body over; an empty reader when there is none.
  std::unique_ptr<ByteReader> take_body();
};

}  // namespace quilmora::server
