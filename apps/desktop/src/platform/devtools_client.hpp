#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "common/result.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::platform {

// One DevTools event: its method, parameters and the flattened session it belongs to ("" for the browser).
struct DevToolsEvent {
  std::string method;
  nlohmann::json params;
  std::string session_id;
};

// Replies carry the command's "result", or error "devtools" with the browser's message, or error "closed" when
// the connection ended first.
using DevToolsReply = std::function<void(Result<nlohmann::json>)>;

// The DevTools protocol over the browser's debugging pipe: JSON messages, each ended by a NUL byte. A thread of
// its own reads; every reply and event is handed to `post` (the window's event loop), so handlers run there in the
// order the browser sent them. A message that is not JSON, not an object or has neither a numeric "id" nor a
// "method" is reported and skipped; the connection goes on. The socket carries both directions.
class DevToolsClient {
 public:
  struct Handlers {
    std::function<void(const DevToolsEvent&)> on_event;
    // A message was skipped; the text says why without quoting it (it may hold the session key).
    std::function<void(std::string_view problem)> on_bad_message;
    // The browser closed its end, or the connection broke; comes once, after every reply and event before it.
    std::function<void()> on_closed;
  };
  using Post = std::function<void(std::function<void()>)>;

  // A frame longer than this without its NUL ends the connection: it cannot be a message of the browser's.
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;

  DevToolsClient(UniqueFd socket, Post post, Handlers handlers);
  DevToolsClient(const DevToolsClient&) = delete;
  DevToolsClient& operator=(const DevToolsClient&) = delete;
  // Shuts the connection and waits for the reader; replies still pending get error "closed".
  ~DevToolsClient();

  // Sends a command; `reply` (when set) runs on the event loop with its answer. Safe from any thread. On a closed
  // connection the reply gets error "closed".
  void send(std::string_view method, nlohmann::json params = nlohmann::json::object(), std::string_view session_id = {},
            DevToolsReply reply = {});

  // Shuts both directions; the reader then reports the end.
  void shut_down();

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  std::thread reader_;
};

}  // namespace quilmora::platform
