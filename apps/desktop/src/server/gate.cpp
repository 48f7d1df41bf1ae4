#include "server/gate.hpp"

#include "app/server_state.hpp"
#include "common/detached_thread.hpp"
#include "common/thread_name.hpp"
#include "server/http_listener.hpp"
#include "server/request_slots.hpp"
#include "server/router.hpp"
#include "server/session_cookie.hpp"

namespace quilmora::server {
namespace {

constexpr std::size_t kRequestStackBytes = 2 * 1024 * 1024;
constexpr std::string_view kSessionEntry = "/__k/";

void serve_request(IncomingRequest incoming, const std::shared_ptr<ServerState>& state) {
  Reply reply;
  try {
    reply = route_request(incoming.request, *state);
  } catch (...) {
    // A fault while building the reply still answers, so the client is not left waiting.
    reply = build_response(500, {}, {});
  }
  try {
    incoming.channel->send(std::move(reply));
  } catch (...) {
    // The connection is abandoned; the caller's lease still frees the slot.
  }
}

}  // namespace

GateIdentity GateIdentity::make(std::uint16_t port, std::string key) {
  const auto port_text = std::to_string(port);
  GateIdentity identity;
  identity.expected_host = "127.0.0.1:" + port_text;
  identity.expected_origin = "http://" + identity.expected_host;
  identity.cookie_name = "qlx_" + port_text;
  identity.key = std::move(key);
  return identity;
}

GateVerdict check_request(const GateIdentity& identity, const Request& request) {
  const auto host = request.header("Host");
  if (!host || *host != identity.expected_host) return GateVerdict::Refuse;
  if (const auto origin = request.header("Origin"); origin && *origin != identity.expected_origin) {
    return GateVerdict::Refuse;
  }
  if (const auto site = request.header("Sec-Fetch-Site"); site && *site != "none" && *site != "same-origin") {
    return GateVerdict::Refuse;
  }
  const std::string_view target = request.target;
  if (target.starts_with(kSessionEntry)) {
    return constant_time_equal(target.substr(kSessionEntry.size()), identity.key) ? GateVerdict::SessionRedirect
                                                                                  : GateVerdict::Refuse;
  }
  const auto cookie = request.header("Cookie");
  if (!cookie || !cookie_admits(*cookie, identity.cookie_name, identity.key)) return GateVerdict::Refuse;
  return GateVerdict::Admit;
}

Reply session_redirect(const GateIdentity& identity, std::string_view start_path) {
  return build_response(
      302,
      {{"Location", std::string(start_path)},
       {"Set-Cookie", identity.cookie_name + "=" + identity.key + "; Path=/; HttpOnly; SameSite=Strict"},
       {"Cache-Control", "no-store"}},
      {});
}

Reply gate_refusal() {
  return build_response(403, {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}}, "403");
}

void request_gate(HttpListener& listener, const GateIdentity& identity, std::shared_ptr<ServerState> state,
                  std::shared_ptr<RequestSlots> slots) {
  set_current_thread_name("qmr-gate");
  while (auto incoming = listener.next_request()) {
    switch (check_request(identity, incoming->request)) {
      case GateVerdict::Refuse:
        incoming->channel->post(gate_refusal());
        continue;
      case GateVerdict::SessionRedirect:
        incoming->channel->post(session_redirect(identity, state->desktop.start_path));
        continue;
      case GateVerdict::Admit:
        break;
    }
    slots->acquire();
    auto channel = incoming->channel;
    const bool started = start_detached_thread(
        // The lease is captured first so it is released last: once the slot is free, this thread holds nothing of
        // the listener's (connections, body readers) and shut-down may tear the listener down.
        kRequestStackBytes, [lease = SlotLease(slots), incoming = std::move(*incoming), state]() mutable {
          set_current_thread_name("qmr-request");
          serve_request(std::move(incoming), state);
        });
    if (!started) {
      // No thread for it: the unrun work has given its slot back; tell the client to try again.
      channel->post(build_response(503, {{"Cache-Control", "no-store"}}, {}));
    }
  }
}

}  // namespace quilmora::server
