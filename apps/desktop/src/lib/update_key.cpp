/*
 * Turns base64 text into an Ed25519 public key, or none when the text is not exactly one valid
 * key.
 */
#include "lib/update_key.hpp"

#include <sodium.h>

#include <string>

#include "common/white_space.hpp"

namespace quilmora {

std::optional<Ed25519PublicKey> decode_update_key(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  text = trim_white_space(text);
  while (text.ends_with('=')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  Ed25519PublicKey key{};
  std::size_t length = 0;
  const char* end = nullptr;
  const std::string input(text);
  // Given an end pointer, the decoder stops quietly at a foreign character, so the end and the
  // length must both be checked.
  if (sodium_base642bin(key.data(), key.size(), input.data(), input.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
      end != input.data() + input.size() || length != key.size()) {
    return std::nullopt;
  }
  if (crypto_core_ed25519_is_valid_point(key.data()) != 1) return std::nullopt;
  return key;
}

}  // namespace quilmora
