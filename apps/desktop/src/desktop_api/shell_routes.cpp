/*
 * Answers the routes that tie the page to the desktop shell: facts about the running program,
 * opening an address, the export flag and quitting. Where a body is read, a missing or wrongly
 * typed member gives 400 before anything takes effect. busy_route and quit_route both act on the
 * state's CloseGuard: one stores the flag and waits for the window, the other allows the close and
 * then asks for the exit.
 */
#include "desktop_api/shell_routes.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/port_binding.hpp"
#include "app/server_state.hpp"
#include "context/product.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"

namespace quilmora::desktop_api {
std::optional<std::string> body_url(const nlohmann::json& body) { return body_string(body, "url"); }

std::optional<bool> body_exporting(const nlohmann::json& body) { return body_bool(body, "exporting"); }

void set_exporting(CloseGuard& guard, bool exporting) {
  guard.exporting.store(exporting);
  std::lock_guard lock(guard.mutex);
  guard.first_refusal.reset();
}

void pass_hold_to_window(CloseGuard& guard, std::chrono::milliseconds limit) {
  struct Passed {
    std::mutex mutex;
    std::condition_variable done;
    bool passed = false;
  };
  // Shared with the window, which may answer after this report gave up waiting.
  auto passed = std::make_shared<Passed>();
  {
    // The guard's lock covers only the call to the listener. The wait comes after this block, so
    // it does not keep others from the guard.
    std::lock_guard lock(guard.mutex);
    if (!guard.hold_listener) return;
    guard.hold_listener([passed] {
      std::lock_guard lock(passed->mutex);
      passed->passed = true;
      passed->done.notify_all();
    });
  }
  std::unique_lock lock(passed->mutex);
  // The predicate handles an answer that came before the wait began, as well as spurious wake-ups.
  // Running out of time is not reported, so busy_route answers ok either way.
  passed->done.wait_for(lock, limit, [&] { return passed->passed; });
}

ApiReply shell_info(const DesktopApiState& state) {
  return {200,
          {{"arch", kArchitecture},
           {"mainPort", state.port == state.usual_port},
           {"platform", kPlatformWord},
           {"port", state.port},
           {"version", kVersion}}};
}

ApiReply open_route(ApiRequest& request, const UrlOpener& opener) {
  const auto body = read_json_body(request);
  if (!body) return reply_error(400, "bad_request");
  const auto url = body_url(*body);
  if (!url) return reply_error(400, "bad_request");
  // Checked before the opener is called, so other schemes and plain paths never reach it.
  if (!url->starts_with("https://") && !url->starts_with("http://")) return reply_error(400, "bad_url");
  if (!opener || !opener(*url)) return reply_error(400, "bad_url");
  return reply_ok();
}

ApiReply busy_route(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  if (!body) return reply_error(400, "bad_request");
  const auto exporting = body_exporting(*body);
  if (!exporting) return reply_error(400, "bad_request");
  set_exporting(state.close_guard, *exporting);
  pass_hold_to_window(state.close_guard, kHoldPassLimit);
  return reply_ok();
}

ApiReply quit_route(DesktopApiState& state) {
  // Set before the exit is asked for, so the close guard never holds back this exit.
  state.close_guard.close_allowed.store(true);
  if (state.request_exit) state.request_exit();
  return reply_ok();
}

}  // namespace quilmora::desktop_api
