/*
 * Turns bytes into a SHA-256 digest, and turns such digests or other bytes into lower-case
 * hexadecimal or padded base64 text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quilmora {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);
std::string to_hex(std::span<const std::uint8_t> bytes);
// Standard base64 (RFC 4648 alphabet, padded).
std::string to_base64(std::span<const std::uint8_t> bytes);

}  // namespace quilmora
