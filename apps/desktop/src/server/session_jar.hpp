#pragma once

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/guarded.hpp"
#include "platform/data_protection.hpp"

namespace quilmora::server {

// Cookie name to value, in byte order of the names; no attribute is kept.
using CookieMap = std::map<std::string, std::string>;

// The login session with the web service, held by the shell so that no cookie of the service reaches the page.
// Stored sealed in "session.bin" in the data folder.
class SessionJar {
 public:
  SessionJar(std::filesystem::path data_dir, platform::DataProtection protection);

  // "a=1; b=2", or empty.
  std::string cookie_header() const;
  // Applies the Set-Cookie values of one reply in order, and stores the jar when it changed.
  void capture(const std::vector<std::string>& set_cookie_values);
  CookieMap snapshot() const;

 private:
  std::filesystem::path data_dir_;
  platform::DataProtection protection_;
  Guarded<CookieMap> cookies_;
};

// Compact JSON, members in byte order, escaped only as JSON requires.
std::string encode_session_json(const CookieMap& cookies);
// An object of strings and nothing else, or nothing.
std::optional<CookieMap> parse_session_json(std::string_view text);
// Applies Set-Cookie values in order; true when a name was stored with a new value or an existing name removed.
bool apply_set_cookies(CookieMap& cookies, const std::vector<std::string>& set_cookie_values, std::time_t now);

CookieMap load_session_jar(const std::filesystem::path& data_dir, const platform::DataProtection& protection);
// Failures are silent: the jar in memory stays authoritative.
void save_session_jar(const CookieMap& cookies, const std::filesystem::path& data_dir,
                      const platform::DataProtection& protection);

}  // namespace quilmora::server
