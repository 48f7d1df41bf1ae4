/*
 * Sorts an address into allow, deny or open elsewhere, working from its arguments alone. The
 * scheme picks the branch; http and https go on to a second step that looks at host, port and
 * path, and whatever no branch claims is denied.
 */
#include "window/navigation_policy.hpp"

#include "context/product.hpp"
#include "server/request_helpers.hpp"

namespace quilmora {
namespace {

using Kind = NavigationDecision::Kind;

NavigationDecision allow() { return {Kind::Allow, {}}; }
NavigationDecision deny() { return {Kind::Deny, {}}; }
NavigationDecision open_external(std::string address) { return {Kind::OpenExternal, std::move(address)}; }

NavigationDecision web_policy(const platform::Url& url, std::uint16_t server_port) {
  if (is_own_server_url(url, server_port)) {
    if (!server::is_site_path(url.path)) return allow();
    // The fragment stays behind; an empty query keeps its "?".
    std::string address = std::string(kSiteOrigin) + url.path;
    if (url.query) address += "?" + *url.query;
    return open_external(std::move(address));
  }
  if (is_loopback_host(url)) return deny();
  return open_external(url.href());
}

}  // namespace

bool is_own_server_url(const platform::Url& url, std::uint16_t server_port) {
  if (url.scheme != "http" || !url.host || *url.host != "127.0.0.1") return false;
  return url.port ? *url.port == server_port : server_port == 80;
}

bool is_loopback_host(const platform::Url& url) {
  if (!url.host) return true;
  const std::string_view host = *url.host;
  constexpr std::string_view kLocalSuffix = ".localhost";
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1" ||
         (host.size() >= 10 && host.ends_with(kLocalSuffix));
}

NavigationDecision navigation_policy(std::string_view address, std::uint16_t server_port) {
  const auto url = platform::parse_url(address);
  if (!url) return deny();
  if (url->scheme == "blob") {
    const auto inner = platform::parse_url(url->path);
    return inner && is_own_server_url(*inner, server_port) ? allow() : deny();
  }
  if (url->scheme == "http" || url->scheme == "https") return web_policy(*url, server_port);
  if (url->scheme == "mailto") return open_external(url->href());
  if (url->scheme == "about") return url->path == "blank" || url->path == "srcdoc" ? allow() : deny();
  return deny();
}

}  // namespace quilmora
