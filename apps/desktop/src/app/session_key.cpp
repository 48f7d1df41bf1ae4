/*
 * Draws a random session key with libsodium and returns it as text.
 */
#include "app/session_key.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>

#include "common/digest.hpp"

namespace quilmora {

Result<std::string> draw_session_key() {
  if (sodium_init() < 0) return make_error("random", "libsodium could not reach the system's random source");
  std::array<std::uint8_t, 24> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  auto key = to_hex(bytes);
  // Wipes the raw bytes only; the returned text still holds the key.
  sodium_memzero(bytes.data(), bytes.size());
  return key;
}

}  // namespace quilmora
