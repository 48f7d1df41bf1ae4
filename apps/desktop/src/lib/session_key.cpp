/*
 * Draws a session key from libsodium's random generator and wipes the raw bytes once their
 * hexadecimal text exists.
 */
#include "lib/session_key.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>

#include "common/digest.hpp"

namespace quilmora {

std::string draw_session_key() {
  std::array<std::uint8_t, 24> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  auto key = to_hex(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return key;
}

}  // namespace quilmora
