/*
 * Parses request targets for the router, the proxy and the routes that read queries. split_target
 * cuts the raw text into views, and percent_decode turns a piece into clean UTF-8. query_param
 * splits before it decodes, so an escaped "&" or "=" stays part of its value, and query_dimension
 * adds a strict number check on top. The path tests are case-sensitive and match whole segments.
 */
#include "server/request_helpers.hpp"

#include "common/utf8.hpp"

#include <array>

namespace quilmora::server {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool has_prefix_segment(std::string_view path, std::string_view root) {
  if (path == root) return true;
  return path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/';
}

}  // namespace

TargetParts split_target(std::string_view target) {
  // The fragment goes first, so a "?" after "#" does not start a query. The views point into the
  // caller's text.
  if (const auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  const auto question = target.find('?');
  if (question == std::string_view::npos) return {target, {}};
  return {target.substr(0, question), target.substr(question + 1)};
}

std::string percent_decode(std::string_view bytes, PlusAsSpace plus) {
  std::string raw;
  raw.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // Both digits must be present, so a trailing "%4" stays literal. Decoding is a single pass:
    // "%2541" yields "%41", not "A".
    if (c == '%' && i + 2 < bytes.size()) {
      const int high = hex_value(bytes[i + 1]);
      const int low = hex_value(bytes[i + 2]);
      if (high >= 0 && low >= 0) {
        raw.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    raw.push_back(c == '+' && plus == PlusAsSpace::Yes ? ' ' : c);
  }
  // Repaired only once all bytes are in place, since a character such as "%C3%A9" is spread over
  // several escapes.
  return sanitize_utf8(raw);
}

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  std::size_t start = 0;
  while (start <= query.size()) {
    const auto amp = query.find('&', start);
    const auto piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    const auto eq = piece.find('=');
    const auto key = piece.substr(0, eq);
    if (percent_decode(key, PlusAsSpace::Yes) == name) {
      // A name without "=" counts as present with an empty value, unlike a missing name.
      if (eq == std::string_view::npos) return std::string{};
      return percent_decode(piece.substr(eq + 1), PlusAsSpace::Yes);
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> query_dimension(std::string_view query, std::string_view name) {
  const auto value = query_param(query, name);
  if (!value) return std::nullopt;
  std::string_view digits = *value;
  // A literal "+" has already become a blank and fails the digit test, so only "%2B5" arrives here
  // as "+5" and gives 5.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit product cannot overflow however long the input is.
    if (number > 0xFFFFFFFFull) return std::nullopt;  // must fit 32 bits unsigned
  }
  if (number < 1 || number > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

bool is_site_path(std::string_view path) {
  static constexpr std::array<std::string_view, 5> kSiteRoots = {"/en", "/blog", "/huong-dan", "/phien-ban",
                                                                 "/chinh-sach"};
  for (const auto root : kSiteRoots) {
    if (has_prefix_segment(path, root)) return true;
  }
  return false;
}

// Callers must lowercase the path first if other spellings should match, as the proxy does.
bool is_dev_api_path(std::string_view path) { return has_prefix_segment(path, "/api/dev"); }

}  // namespace quilmora::server
