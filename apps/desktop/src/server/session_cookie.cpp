/*
 * Admits a request by its Cookie header: the header is cut at semicolons, each piece is split at
 * its first equals sign, and a piece with the right name has its value compared with the key over
 * the whole length.
 */
#include "server/session_cookie.hpp"

#include <cstdint>

#include "common/white_space.hpp"

namespace quilmora::server {

bool constant_time_equal(std::string_view candidate, std::string_view secret) {
  if (candidate.size() != secret.size()) return false;
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < secret.size(); ++i) {
    difference |= static_cast<std::uint8_t>(candidate[i] ^ secret[i]);
  }
  // Read through a volatile so the loop is not turned into an early-exit comparison.
  volatile std::uint8_t verdict = difference;
  return verdict == 0;
}

bool cookie_admits(std::string_view header_value, std::string_view name, std::string_view key) {
  std::size_t start = 0;
  for (;;) {
    const auto semicolon = header_value.find(';', start);
    const auto piece = trim_white_space(
        header_value.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
    const auto eq = piece.find('=');
    // A piece with the right name but another value does not end the search: with "k=old; k=good"
    // the second piece still admits.
    if (eq != std::string_view::npos && piece.substr(0, eq) == name && constant_time_equal(piece.substr(eq + 1), key)) {
      return true;
    }
    if (semicolon == std::string_view::npos) return false;
    start = semicolon + 1;
  }
}

}  // namespace quilmora::server
