/*
 * Carries commands, replies and events between the program and a browser over one socket. `send`
 * writes numbered JSON frames from the calling thread, while one reader thread cuts the incoming
 * bytes at each NUL and turns the frames into replies or events. A reply callback waits in
 * `pending` under its command's id until the matching frame arrives or the connection ends.
 * Callbacks are run through `post`, and at the end the reader fails what is pending before it
 * announces the close.
 */
#include "platform/devtools_client.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "common/thread_name.hpp"

namespace quilmora::platform {

struct DevToolsClient::Core {
  UniqueFd socket;
  Post post;
  Handlers handlers;
  // Keeps whole messages together on the socket. Held only while writing, never with `mutex`: the reader must be
  // able to take replies off `pending` while a long write waits for the browser to read.
  std::mutex write_mutex;
  std::mutex mutex;  // guards everything below
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, DevToolsReply> pending;
  bool closed = false;

  // Hands the reply to the loop; never called under `mutex`.
  void deliver(DevToolsReply reply, Result<nlohmann::json> answer) {
    if (!reply) return;
    post([reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  }

  void fail_pending() {
    std::map<std::uint64_t, DevToolsReply> orphans;
    {
      // Setting `closed` and emptying `pending` under one lock leaves no gap: a `send` either
      // registered before this and is failed below, or sees `closed` and answers with the error
      // itself.
      std::lock_guard lock(mutex);
      closed = true;
      orphans.swap(pending);
    }
    for (auto& [id, reply] : orphans) deliver(std::move(reply), make_error("closed"));
  }

  void handle_frame(std::string_view frame) {
    auto message = nlohmann::json::parse(frame.begin(), frame.end(), nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
      report("thông điệp DevTools không phải đối tượng JSON (" + std::to_string(frame.size()) + " byte)");
      return;
    }
    const auto id = message.find("id");
    // The parser stores a non-negative whole number as unsigned, so an id of 7 marks a reply,
    // while -1 or "7" falls through to the event branch.
    if (id != message.end() && id->is_number_unsigned()) {
      DevToolsReply reply;
      {
        std::lock_guard lock(mutex);
        const auto found = pending.find(id->get<std::uint64_t>());
        if (found == pending.end()) return;  // a reply nobody waits for
        reply = std::move(found->second);
        pending.erase(found);
      }
      const auto error = message.find("error");
      if (error != message.end()) {
        std::string text;
        if (error->is_object()) {
          const auto detail = error->find("message");
          if (detail != error->end() && detail->is_string()) text = detail->get<std::string>();
        }
        deliver(std::move(reply), make_error("devtools", text));
      } else {
        const auto result = message.find("result");
        deliver(std::move(reply), result != message.end() ? *result : nlohmann::json::object());
      }
      return;
    }
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) {
      report("thông điệp DevTools không có id lẫn method");
      return;
    }
    DevToolsEvent event;
    event.method = method->get<std::string>();
    if (const auto params = message.find("params"); params != message.end()) event.params = std::move(*params);
    // Missing params leave the field null, so this check turns absent and malformed params alike
    // into an empty object.
    if (!event.params.is_object()) event.params = nlohmann::json::object();
    if (const auto session = message.find("sessionId"); session != message.end() && session->is_string()) {
      event.session_id = session->get<std::string>();
    }
    if (handlers.on_event) {
      post([on_event = handlers.on_event, event = std::move(event)] { on_event(event); });
    }
  }

  void report(std::string problem) {
    if (handlers.on_bad_message) {
      post([on_bad = handlers.on_bad_message, problem = std::move(problem)] { on_bad(problem); });
    }
  }

  void read_until_closed() {
    std::string buffer;
    // Counts the bytes already searched for a NUL, so a long frame arriving in chunks is not
    // searched from its start each time. With "abc" held and "d\0ef" arriving, the search starts
    // at 3, finds the NUL at 4, passes on "abcd" and keeps "ef" with `scanned` at 2.
    std::size_t scanned = 0;
    char chunk[65536];
    for (;;) {
      const auto got = ::recv(socket.get(), chunk, sizeof chunk, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      buffer.append(chunk, static_cast<std::size_t>(got));
      std::size_t start = 0;
      for (;;) {
        const auto end = buffer.find('\0', scanned);
        if (end == std::string::npos) break;
        try {
          handle_frame(std::string_view(buffer).substr(start, end - start));
        } catch (const std::exception&) {
          // Nothing may leave this thread as an exception; a message that trips the JSON library is skipped.
          report("thông điệp DevTools không đọc được");
        }
        start = end + 1;
        scanned = start;
      }
      buffer.erase(0, start);
      scanned = buffer.size();
      // Whole frames are already gone, so only the unfinished tail counts against the limit.
      // Clearing it keeps the cut-off report below from firing for the same bytes.
      if (buffer.size() > kMaxMessageBytes) {
        report("thông điệp DevTools dài quá " + std::to_string(kMaxMessageBytes) + " byte");
        buffer.clear();
        break;
      }
    }
    if (!buffer.empty()) report("thông điệp DevTools bị cắt cụt (" + std::to_string(buffer.size()) + " byte)");
    fail_pending();
    if (handlers.on_closed) post(handlers.on_closed);
  }
};

DevToolsClient::DevToolsClient(UniqueFd socket, Post post, Handlers handlers) : core_(std::make_shared<Core>()) {
  core_->socket = std::move(socket);
  core_->post = std::move(post);
  core_->handlers = std::move(handlers);
  // The thread starts last, once socket, post and handlers are in place, since it reads them
  // without a lock. Its own pointer keeps the core alive while it runs.
  reader_ = std::thread([core = core_] {
    set_current_thread_name("qmr-devtools");
    core->read_until_closed();
  });
}

DevToolsClient::~DevToolsClient() {
  // The shutdown wakes a reader blocked in recv; without it the join could wait for as long as the
  // browser stays connected.
  shut_down();
  if (reader_.joinable()) reader_.join();
}

void DevToolsClient::shut_down() { ::shutdown(core_->socket.get(), SHUT_RDWR); }

void DevToolsClient::send(std::string_view method, nlohmann::json params, std::string_view session_id,
                          DevToolsReply reply) {
  nlohmann::json message = {{"method", method}, {"params", std::move(params)}};
  if (!session_id.empty()) message["sessionId"] = session_id;
  bool closed = false;
  {
    std::lock_guard lock(core_->mutex);
    closed = core_->closed;
    if (!closed) {
      // The reply is registered before the bytes go out, because the reader may see the answer
      // before `send` returns.
      const auto id = core_->next_id++;
      message["id"] = id;
      if (reply) core_->pending.emplace(id, std::move(reply));
    }
  }
  if (closed) return core_->deliver(std::move(reply), make_error("closed"));
  // Strings the page handed over may hold invalid UTF-8; they are sent with replacement characters.
  std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\0');
  std::lock_guard lock(core_->write_mutex);
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that could end the
    // process. A short write goes on from `sent`: 4 of 10 bytes taken leaves 6 for the next round.
    const auto wrote = ::send(core_->socket.get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    sent += static_cast<std::size_t>(wrote);
  }
  // A browser that is gone: the reader sees the end too and fails what is pending, this command included.
  if (sent < text.size()) ::shutdown(core_->socket.get(), SHUT_RDWR);
}

}  // namespace quilmora::platform
