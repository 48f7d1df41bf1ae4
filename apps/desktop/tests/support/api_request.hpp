/*
 * Builds a request to the desktop API and hands it to dispatch_desktop_api directly, with no
 * server or socket between. api_request splits the route and wraps the body text in a TestBody,
 * and call dispatches the result on the given state.
 */
#pragma once

// Desktop API requests for tests: a body that can be watched or made to fail, and a state in a scratch folder.

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/server_state.hpp"
#include "desktop_api/dispatch.hpp"

namespace quilmora::testing_support {

class TestBody final : public server::ByteReader {
 public:
  explicit TestBody(std::string bytes, bool fail = false, bool* touched = nullptr)
      : bytes_(std::move(bytes)), fail_(fail), touched_(touched) {}

  Result<std::size_t> read(std::span<std::byte> out) override {
    // Set before the failure check, so a read that fails also counts as touching the body.
    if (touched_ != nullptr) *touched_ = true;
    if (fail_) return make_error("io", "connection reset");
    // Gives 0 once all the bytes are out.
    const auto count = std::min(out.size(), bytes_.size() - at_);
    std::memcpy(out.data(), bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  bool fail_ = false;
  bool* touched_ = nullptr;
};

struct BodyOptions {
  bool declare_length = true;
  bool fail = false;
  bool* touched = nullptr;
};

inline desktop_api::ApiRequest api_request(std::string method, std::string sub_route, std::string body = {},
                                           BodyOptions options = {}) {
  desktop_api::ApiRequest request;
  request.method = std::move(method);
  // For example, folders?id=1 becomes the path /__desktop/folders and the query id=1.
  const auto question = sub_route.find('?');
  request.path = "/__desktop/" + sub_route.substr(0, question);
  if (question != std::string::npos) request.query = sub_route.substr(question + 1);
  // The size must be taken before the body is moved away on the next line.
  if (options.declare_length) request.declared_length = body.size();
  request.body = std::make_unique<TestBody>(std::move(body), options.fail, options.touched);
  return request;
}

inline desktop_api::ApiReply call(DesktopApiState& state, std::string method, std::string sub_route,
                                  std::string body = {}, BodyOptions options = {}) {
  return desktop_api::dispatch_desktop_api(
      api_request(std::move(method), std::move(sub_route), std::move(body), options), state);
}

}  // namespace quilmora::testing_support
