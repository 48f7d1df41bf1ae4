#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/reply.hpp"
#include "server/request.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::server {

class HttpListener;
class RequestSlots;

// The texts the gate compares requests against, derived once from the port and the session key.
struct GateIdentity {
  std::string expected_host;    // 127.0.0.1:<port>
  std::string expected_origin;  // http://127.0.0.1:<port>
  std::string cookie_name;      // qlx_<port>
  std::string key;              // 48 lower-case hexadecimal digits

  static GateIdentity make(std::uint16_t port, std::string key);
};

enum class GateVerdict { Refuse, SessionRedirect, Admit };

// Decides from the head alone whether a request comes from the shell's own web view.
GateVerdict check_request(const GateIdentity& identity, const Request& request);

// 302 to the start path with the session cookie.
Reply session_redirect(const GateIdentity& identity, std::string_view start_path);

// The one refusal for every failed check, so a caller learns nothing about which check it failed.
Reply gate_refusal();

// The gate thread's body: admits requests one by one into threads of their own until the listener stops.
void request_gate(HttpListener& listener, const GateIdentity& identity, std::shared_ptr<ServerState> state,
                  std::shared_ptr<RequestSlots> slots);

}  // namespace quilmora::server
