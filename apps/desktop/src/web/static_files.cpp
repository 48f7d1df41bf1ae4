/*
 * Builds the HTTP reply for an embedded file: type, caching and validation headers come from its
 * path and bytes, and HTML pages also get a content security policy. The entity tag is computed
 * first, since a matching If-None-Match header ends the work with an empty 304 before any policy
 * is built. For a page, the policy is made by scanning the bytes for inline scripts and hashing
 * each one.
 */
#include "web/static_files.hpp"

#include <array>
#include <utility>

#include "common/ascii.hpp"
#include "common/digest.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"

namespace quilmora::web {
namespace {

// Extensions are lower-case and without the dot, because content_type_for lower-cases the path's
// extension before comparing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kContentTypes = {{
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"webmanifest", "application/manifest+json; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"gif", "image/gif"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"txt", "text/plain; charset=utf-8"},
    {"md", "text/plain; charset=utf-8"},
    {"xml", "application/xml; charset=utf-8"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
}};

// Ends inside the script-src directive, so the hashes can be appended directly, each with its
// leading space; the tail's opening ";" closes the directive.
constexpr std::string_view kPolicyHead = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
// Partner photos of "tunnel" albums come from the partner's desktop agent on this computer, over plain http.
constexpr std::string_view kPolicyTail =
    "; style-src 'self' 'unsafe-inline' https:; font-src 'self' data: https:; "
    "img-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; media-src 'self' data: blob:; "
    "connect-src 'self' data: blob: https: http://127.0.0.1:* http://localhost:*; worker-src 'self' blob:; "
    "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'";

// Tells a script tag from a longer name with the same start: "<script>" and "<script async>"
// qualify, "<scripts>" does not.
bool is_tag_name_end(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '>'; }

// An opening tag (lower-cased) names an external script when some "src" follows white space and is followed,
// after optional white space, by "=".
bool is_external_script(std::string_view tag) {
  for (auto at = tag.find("src"); at != std::string_view::npos; at = tag.find("src", at + 1)) {
    // Skips a match that is only the end of another attribute's name, such as "data-src", where
    // "-" comes before "src".
    if (trailing_white_space_char(tag.substr(0, at)) == 0) continue;
    if (trim_white_space(tag.substr(at + 3)).starts_with('=')) return true;
  }
  return false;
}

// Browsers turn CR LF and lone CR into LF while reading HTML and hash the script text after that.
// A hash over the raw line ends would not match, and the script would be blocked.
std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = segment.rfind('.');
  // Only the last path segment counts, so a dot in a folder name gives no type. A name whose only
  // dot comes first, such as ".js", has no extension.
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  const auto extension = ascii_lowercase(segment.substr(dot + 1));
  for (const auto& [known, type] : kContentTypes) {
    if (extension == known) return type;
  }
  return "application/octet-stream";
}

// The first match wins, so an HTML file under "/assets/" is cached for a year as immutable, not as
// "no-cache". The other lifetimes are 30 days for the listed folders and one day for the rest.
std::string_view cache_control_for(std::string_view path) {
  if (path.starts_with("/assets/")) return "public, max-age=31536000, immutable";
  for (const auto prefix : {"/library/", "/samples/", "/brand/", "/icons/"}) {
    if (path.starts_with(prefix)) return "public, max-age=2592000";
  }
  if (path.ends_with(".html") || path.ends_with(".xml")) return "no-cache";
  return "public, max-age=86400";
}

std::string entity_tag(std::string_view bytes) {
  const auto digest = sha256(bytes);
  // Twelve bytes give 24 hexadecimal digits, so the tag is 26 characters with its quotes. The
  // quotes belong to the value that if_none_match_matches compares.
  return "\"" + to_hex(std::span(digest).first(12)) + "\"";
}

// Compares the tag with each comma-separated piece, ignoring a weak "W/" mark on the header's
// side. An empty piece, as between two commas, does not match a quoted tag.
bool if_none_match_matches(std::string_view header_value, std::string_view tag) {
  const auto whole = trim_white_space(header_value);
  if (whole == "*") return true;
  std::size_t start = 0;
  for (;;) {
    const auto comma = whole.find(',', start);
    auto piece =
        trim_white_space(whole.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    while (piece.starts_with("W/")) piece.remove_prefix(2);
    if (piece == tag) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

std::string page_security_policy(std::string_view html_bytes) {
  // Searching and hashing both work on the sanitised text, so all the positions below refer to it
  // and not to the raw bytes.
  const std::string html = sanitize_utf8(html_bytes);
  std::string hashes;
  std::size_t position = 0;
  for (;;) {
    const auto open = html.find("<script", position);
    if (open == std::string::npos) break;
    const auto tag_end = html.find('>', open);
    if (tag_end == std::string::npos) break;
    const auto close = html.find("</script>", tag_end);
    if (close == std::string::npos) break;
    // Seven is the length of "<script".
    const auto after_name = open + 7;
    if (after_name < html.size() && is_tag_name_end(html[after_name])) {
      const auto tag = ascii_lowercase(std::string_view(html).substr(open, tag_end - open));
      // A script with a source gets no hash; it has to be admitted by the fixed sources of
      // script-src.
      if (!is_external_script(tag)) {
        const auto text = normalise_line_ends(std::string_view(html).substr(tag_end + 1, close - tag_end - 1));
        const auto digest = sha256(text);
        hashes += " 'sha256-" + to_base64(digest) + "'";
      }
    }
    // Resuming at the closing tag skips any "<script" written inside the script's own text. The
    // closing tag itself cannot match, because of its "/".
    position = close;
  }
  std::string policy(kPolicyHead);
  policy += hashes;
  policy += kPolicyTail;
  return policy;
}

server::Reply serve_static_asset(std::string_view path, std::string bytes,
                                 std::optional<std::string_view> if_none_match) {
  const auto tag = entity_tag(bytes);
  std::vector<server::HeaderPair> headers = {
      {"Content-Type", std::string(content_type_for(path))},
      {"Cache-Control", std::string(cache_control_for(path))},
      {"ETag", tag},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "same-origin"},
  };
  if (if_none_match && if_none_match_matches(*if_none_match, tag)) {
    // The 304 repeats the headers gathered so far, with an empty body and no security policy.
    return server::build_response(304, std::move(headers), {});
  }
  // The policy reads the bytes, so it must be built before they are moved into the reply.
  if (path.size() >= 5 && path.ends_with(".html")) {
    headers.push_back({"Content-Security-Policy", page_security_policy(bytes)});
  }
  return server::build_response(200, std::move(headers), std::move(bytes));
}

}  // namespace quilmora::web
