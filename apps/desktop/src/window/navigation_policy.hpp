#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/whatwg_url.hpp"

namespace quilmora {

// What a window does with an address it is about to show or to open in a new window.
struct NavigationDecision {
  enum class Kind { Allow, Deny, OpenExternal };
  Kind kind = Kind::Deny;
  // For OpenExternal: the absolute address the system's handler receives.
  std::string external;

  bool operator==(const NavigationDecision&) const = default;
};

// Holds a window to the shell's own server: its origin, "about:blank", "about:srcdoc" and the blob addresses of
// that origin. Other web addresses open in the system's browser, except loopback ones, which are refused (another
// local program's page could otherwise be opened with the user's browser session); the public site's pages under
// the own origin open on the public site; "mailto" opens the mail handler; every other scheme is refused, and so
// is an address that does not parse. No side effects.
NavigationDecision navigation_policy(std::string_view address, std::uint16_t server_port);

// "http", host exactly "127.0.0.1" after parsing, and the server's port (no port counts as 80).
bool is_own_server_url(const platform::Url& url, std::uint16_t server_port);

// No host, or "127.0.0.1", "localhost", "[::1]", "::1", or a name ending in ".localhost".
bool is_loopback_host(const platform::Url& url);

}  // namespace quilmora
