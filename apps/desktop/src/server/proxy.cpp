/*
 * Turns one local request into a call to the web service, and the answer into a reply for the
 * page. forward_api_request first lets check_forwarded_target refuse a bad path, then builds the
 * upstream request from an allow-list of headers, the shell's own headers and the cookies in the
 * session jar, and starts it on the shared client. Cookies the service sets go into the jar and
 * not to the page, while the reply body is streamed through. Client and jar hang off ServerState,
 * so the session carries over from one request to the next.
 */
#include "server/proxy.hpp"

#include <array>
#include <charconv>
#include <iostream>

#include "app/server_state.hpp"
#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"
#include "server/http_client.hpp"
#include "server/request_helpers.hpp"
#include "server/session_jar.hpp"

namespace quilmora::server {
namespace {

// Entries must be lower case, as incoming names are lowercased before they are compared. A header
// not listed, such as the page's own Cookie or Origin, is dropped.
constexpr std::array<std::string_view, 5> kCopiedRequestHeaders = {"accept", "accept-language", "content-type",
                                                                   "if-none-match", "range"};
// Set-Cookie is absent because the jar takes it, and Content-Length because the length travels
// beside the stream body. The test for "location" below relies on the lower-case spelling.
constexpr std::array<std::string_view, 10> kRelayedReplyHeaders = {
    "content-type", "cache-control", "etag",          "last-modified", "content-disposition",
    "location",     "retry-after",   "content-range", "accept-ranges", "vary"};

Reply bad_path() { return reply_json_text(400, R"({"error":"bad_path"})"); }
Reply not_found() { return reply_json_text(404, R"({"error":"not_found"})"); }
Reply offline() { return reply_json_text(502, R"({"error":"offline"})"); }

// Matches whole segments: with root "/api/admin", "/api/admin/x" matches and "/api/administer"
// does not.
bool is_segment_root(std::string_view path, std::string_view root) {
  return path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
}

// Usage counts stay anonymous inside the shell too: they leave without the stored sign-in and bring none back.
bool is_metrics_target(std::string_view raw_target) {
  // Compared decoded and lowercased, so "/api/%6Detrics" and "/api/Metrics" are kept anonymous as
  // well.
  const auto path = ascii_lowercase(percent_decode(split_target(raw_target).path, PlusAsSpace::No));
  return is_segment_root(path, "/api/metrics");
}

class EmptyBody final : public ByteReader {
 public:
  Result<std::size_t> read(std::span<std::byte>) override { return std::size_t{0}; }
};

HttpClient& proxy_client(ServerState& state) {
  return *state.proxy_client.get_or_init([] { return std::make_shared<HttpClient>(proxy_client_settings()); });
}

// The key that seals "session.bin" lives in the user's settings folder, apart from the data folder. Without a known
// settings folder the path is relative, no key is used and the session lasts only as long as this run.
SessionJar& session_jar(ServerState& state) {
  return *state.session_jar.get_or_init([&state] {
    return std::make_shared<SessionJar>(state.data_dir,
                                        platform::DataProtection(state.desktop.install.roaming_dir / "session.key"));
  });
}

}  // namespace

// Judges a decoded copy of the path, while the raw target is what gets forwarded. A bare "/api" is
// refused with 400, because the slash after it is required.
std::optional<Reply> check_forwarded_target(std::string_view raw_target) {
  if (has_control_character(raw_target)) return bad_path();
  const auto path = split_target(raw_target).path;
  if (path.size() < 5 || !path.starts_with("/api/")) return bad_path();
  const auto decoded = percent_decode(path, PlusAsSpace::No);
  // "%" left after decoding means an escape decoded to another escape ("%2561"): refused, so a doubly encoded
  // name can never reach the service as an administration or development path. Empty segments likewise.
  if (has_control_character(decoded) || decoded.find('\\') != std::string::npos ||
      decoded.find('%') != std::string::npos) {
    return bad_path();
  }
  // Drops the leading slash, which would otherwise show up as an empty first segment. Splitting
  // after decoding means that "%2F" separates segments too, so "/api/x%2F..%2Fy" is caught by its
  // "..".
  std::string_view rest = std::string_view(decoded).substr(1);
  for (;;) {
    const auto slash = rest.find('/');
    const auto segment = rest.substr(0, slash);
    if (segment == "." || segment == "..") return bad_path();
    // An empty segment is refused only when a slash follows it: "/api//x" fails, but the trailing
    // slash of "/api/x/" passes.
    if (segment.empty() && slash != std::string_view::npos) return bad_path();
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // The case is folded for this comparison only, so "/api/Admin" is refused like "/api/admin".
  const auto lower = ascii_lowercase(decoded);
  if (is_segment_root(lower, "/api/admin") || is_dev_api_path(lower)) return not_found();
  return std::nullopt;
}

std::string rewrite_location(std::string_view location, std::string_view base_url) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  // What follows the base must be nothing, a query or a path. With base B, B + "?a=1" becomes
  // "/?a=1" and B + "/x" becomes "/x", but B + "x/y" merely shares the prefix, as a longer host
  // name would, and stays unchanged.
  if (!location.starts_with(base_url)) return std::string(location);
  const auto rest = location.substr(base_url.size());
  if (rest.empty()) return "/";
  if (rest.front() == '?') return "/" + std::string(rest);
  if (rest.front() == '/') return std::string(rest);
  return std::string(location);
}

HttpClientSettings proxy_client_settings() { return HttpClientSettings{}; }

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  value = trim_white_space(value);
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  // The whole text must be digits that fit 64 bits: "+12" gives 12, while "12a", "-1" and an
  // overflowing number give nothing.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return length;
}

Reply forward_api_request(Request& request, ServerState& state) {
  // Refusing comes before take_body(), so a client waiting for "100 Continue" is not told to send
  // a body that goes nowhere.
  if (auto refusal = check_forwarded_target(request.target)) return std::move(*refusal);

  UpstreamRequest upstream;
  upstream.method = request.method;
  upstream.url = state.api_base + request.target;
  upstream.headers.push_back({"Origin", state.origin});
  upstream.headers.push_back({"X-Quilmora-Client", state.client_header});
  for (const auto& pair : request.headers) {
    const auto name = ascii_lowercase(pair.name);
    for (const auto copied : kCopiedRequestHeaders) {
      if (name == copied) upstream.headers.push_back(pair);
    }
  }
  const bool anonymous = is_metrics_target(request.target);
  auto& jar = session_jar(state);
  if (auto cookies = anonymous ? std::string() : jar.cookie_header(); !cookies.empty()) {
    upstream.headers.push_back({"Cookie", std::move(cookies)});
  }
  if (request.method != "GET" && request.method != "HEAD") {
    upstream.body = request.take_body();
    upstream.body_length = request.content_length;
  }

  auto reply = proxy_client(state).start(std::move(upstream));
  if (!reply) {
    // The query may carry personal data, so the log line names the path only.
    std::cerr << "[Quilmora] api " << request.method << " " << split_target(request.target).path << ": "
              << reply.error().detail << "\n";
    return offline();
  }
  auto& [head, body] = *reply;

  std::vector<std::string> set_cookies;
  // Collected in a loop because a reply may carry several Set-Cookie headers and find_header would
  // return just the first.
  for (const auto& pair : head.headers) {
    if (ascii_iequals(pair.name, "set-cookie")) set_cookies.push_back(pair.value);
  }
  if (!set_cookies.empty() && !anonymous) jar.capture(set_cookies);

  std::vector<HeaderPair> relayed;
  for (const auto name : kRelayedReplyHeaders) {
    if (const auto value = find_header(head.headers, name)) {
      relayed.push_back(
          {std::string(name), name == "location" ? rewrite_location(*value, state.api_base) : std::string(*value)});
    }
  }
  const auto status = static_cast<std::uint16_t>(head.status);
  // These statuses have no body by definition, yet a 304 may announce the length of the full
  // resource, so an empty body of length 0 replaces whatever came.
  if (status == 204 || status == 304) return reply_stream(status, std::move(relayed), std::make_unique<EmptyBody>(), 0);
  std::optional<std::uint64_t> length;
  // After gzip decoding, the announced length counts compressed bytes and no longer fits the body,
  // so it is left out and the reply goes chunked.
  if (!head.decoded_gzip) {
    if (const auto announced = find_header(head.headers, "Content-Length")) length = parse_content_length(*announced);
  }
  return reply_stream(status, std::move(relayed), std::move(body), length);
}

}  // namespace quilmora::server
