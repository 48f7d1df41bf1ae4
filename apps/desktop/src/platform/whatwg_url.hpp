#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::platform {

// An absolute URL as the WHATWG URL Standard's basic parser leaves it, with every part already serialized: the
// shell's navigation policy and link opener must see an address exactly as the browser engine does, so "127.1",
// "0x7f.0.0.1" and "127.0.0.1" are one host and a scheme's default port is no port.
struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  // The host as serialized: domains in lower case ASCII, IPv4 in dotted decimal, IPv6 in brackets. None when the
  // URL has no host (such as "mailto:" or "about:blank"); empty for "file:///x".
  std::optional<std::string> host;
  // The explicit port; none for no port or the scheme's default one.
  std::optional<std::uint16_t> port;
  // True for URLs such as "mailto:a@b", "blob:http://x/y" or "about:blank", whose path is one opaque text.
  bool opaque_path = false;
  // The serialized path: "/a/b" for hierarchical URLs, the opaque text otherwise.
  std::string path;
  std::optional<std::string> query;     // without "?"; present and empty for a trailing "?"
  std::optional<std::string> fragment;  // without "#"

  // The whole serialized URL (the standard's "href").
  std::string href() const;
};

// Parses an absolute URL (there is no base URL). None where the standard's parser returns failure. Non-ASCII
// domains go through UTS #46 (libidn2); bytes that are not UTF-8 are percent-encoded as they are.
std::optional<Url> parse_url(std::string_view input);

}  // namespace quilmora::platform
