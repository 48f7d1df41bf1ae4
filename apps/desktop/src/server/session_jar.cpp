/*
 * Keeps the web service's cookies between replies and between runs. Set-Cookie values go through
 * apply_set_cookies into an in-memory map, and when that map changes it is encoded as JSON, sealed
 * and written to the data folder; cookie_header turns the map back into the text of a request
 * header. Loading runs the same way backwards: read, open, parse. The free functions hold the
 * rules and take the map as an argument, while SessionJar reaches its map through the guard's
 * `with`.
 */
#include "server/session_jar.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "common/ascii.hpp"
#include "common/file_io.hpp"
#include "common/json_text.hpp"
#include "common/white_space.hpp"

namespace quilmora::server {
namespace {

// Binds a sealed session file to this use, so no other sealed blob of the user's opens as a session.
constexpr std::string_view kAssociatedText = "tavrenox|ledgers|k7";
constexpr std::string_view kFileName = "session.bin";

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  append_json_escaped(out, text);
  out.push_back('"');
}

// Max-Age as a signed 64-bit decimal: one optional sign, then digits only.
std::optional<std::int64_t> parse_max_age(std::string_view text) {
  text = trim_white_space(text);
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // std::from_chars reads a minus sign but no plus, so the plus is dropped above and the minus
  // stays in `text`. After a plus no second sign is allowed: "+-5" leaves "-5" as the digits and
  // is refused.
  const auto digits = !plus && text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 64 bits also ends here, so such a Max-Age counts as unreadable and Expires
  // decides instead.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string encode_session_json(const CookieMap& cookies) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : cookies) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string(out, name);
    out.push_back(':');
    append_json_string(out, value);
  }
  out.push_back('}');
  return out;
}

std::optional<CookieMap> parse_session_json(std::string_view text) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);  // rejects trailing text and invalid UTF-8
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (!parsed.is_object()) return std::nullopt;
  CookieMap cookies;
  for (const auto& [name, value] : parsed.items()) {
    // One member of another type refuses the whole text; the jar is never filled in part.
    if (!value.is_string()) return std::nullopt;
    cookies[name] = value.get<std::string>();
  }
  return cookies;
}

// Each header stands alone and later ones see the effect of earlier ones, so with "a=1" and then
// "a=" in one reply the cookie ends up removed.
bool apply_set_cookies(CookieMap& cookies, const std::vector<std::string>& set_cookie_values, std::time_t now) {
  bool changed = false;
  // Removing a name the jar does not hold changes nothing and so causes no write.
  auto remove = [&](const std::string& name) { changed |= cookies.erase(name) > 0; };
  for (const std::string_view header : set_cookie_values) {
    const auto semicolon = header.find(';');
    const auto pair = header.substr(0, semicolon);
    // Only the first equals sign splits, so "sid=a=b; Path=/" gives the name "sid" and the value
    // "a=b".
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name(trim_white_space(pair.substr(0, eq)));
    const std::string value(trim_white_space(pair.substr(eq + 1)));
    if (name.empty()) continue;
    // An empty value removes the cookie at once, whatever attributes follow.
    if (value.empty()) {
      remove(name);
      continue;
    }
    // The attributes in order: the first readable Max-Age of 0 or less ends the cookie and the reading. A readable
    // positive one keeps it whatever Expires says; without one, an Expires date in the past ends the cookie, which
    // is how many services sign a user out.
    bool ended = false;
    bool max_age_read = false;
    std::optional<std::time_t> expires;
    std::string_view attributes =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    while (!ended && !attributes.empty()) {
      const auto next = attributes.find(';');
      const auto piece = attributes.substr(0, next);
      attributes = next == std::string_view::npos ? std::string_view() : attributes.substr(next + 1);
      const auto piece_eq = piece.find('=');
      // Attributes without a value, such as Secure or HttpOnly, have no bearing on how long a
      // cookie lasts.
      if (piece_eq == std::string_view::npos) continue;
      const auto key = trim_white_space(piece.substr(0, piece_eq));
      if (ascii_iequals(key, "max-age")) {
        if (const auto seconds = parse_max_age(piece.substr(piece_eq + 1))) {
          ended = *seconds <= 0;
          max_age_read = true;
        }
      } else if (ascii_iequals(key, "expires")) {
        const std::string date(trim_white_space(piece.substr(piece_eq + 1)));
        // curl_getdate returns -1 for a date it cannot read; an earlier readable date then stays
        // in force. Of several readable dates the last one counts.
        if (const auto when = curl_getdate(date.c_str(), nullptr); when != -1) expires = when;
      }
    }
    // With `now` at 1000, an Expires of 1000 already ends the cookie, while the same date beside
    // Max-Age=60 does not.
    if (ended || (!max_age_read && expires && *expires <= now)) {
      remove(name);
      continue;
    }
    // try_emplace leaves an existing value alone, so the old value can still be compared below,
    // and a cookie sent again with the same value does not count as a change.
    auto [it, inserted] = cookies.try_emplace(name, value);
    if (inserted) {
      changed = true;
    } else if (it->second != value) {
      it->second = value;
      changed = true;
    }
  }
  return changed;
}

// A file that cannot be read, opened or parsed gives an empty jar, the same result as a first
// start without a file.
CookieMap load_session_jar(const std::filesystem::path& data_dir, const platform::DataProtection& protection) {
  const auto sealed = read_file_bytes(data_dir / kFileName, 16 * 1024 * 1024);
  if (!sealed) return {};
  const auto plain = protection.open(*sealed, kAssociatedText);
  if (!plain) return {};
  return parse_session_json(*plain).value_or(CookieMap{});
}

void save_session_jar(const CookieMap& cookies, const std::filesystem::path& data_dir,
                      const platform::DataProtection& protection) {
  create_folders(data_dir);
  const auto sealed = protection.seal(encode_session_json(cookies), kAssociatedText);
  // Without a sealed blob nothing is written, so a file from an earlier save stays as it was.
  if (!sealed) return;
  (void)write_file_atomically(data_dir / kFileName, *sealed, 0600);
}

// Members are initialised in the order the class declares them. cookies_ is loaded from data_dir_
// and protection_, so it must stay declared after both.
SessionJar::SessionJar(std::filesystem::path data_dir, platform::DataProtection protection)
    : data_dir_(std::move(data_dir)),
      protection_(std::move(protection)),
      cookies_(load_session_jar(data_dir_, protection_)) {}

std::string SessionJar::cookie_header() const {
  return cookies_.with([](const CookieMap& cookies) {
    std::string text;
    for (const auto& [name, value] : cookies) {
      if (!text.empty()) text += "; ";
      text += name + "=" + value;
    }
    return text;
  });
}

// The save runs inside the same `with` call as the change, so what is written is exactly the map
// that was just changed.
void SessionJar::capture(const std::vector<std::string>& set_cookie_values) {
  cookies_.with([&](CookieMap& cookies) {
    if (apply_set_cookies(cookies, set_cookie_values, std::time(nullptr)))
      save_session_jar(cookies, data_dir_, protection_);
  });
}

// Returns a copy, which later captures do not alter.
CookieMap SessionJar::snapshot() const {
  return cookies_.with([](const CookieMap& cookies) { return cookies; });
}

}  // namespace quilmora::server
