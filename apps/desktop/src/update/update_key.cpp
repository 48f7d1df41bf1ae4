/*
 * Turns base64 text into an Ed25519 public key, or gives none when it does not decode or is no
 * valid curve point.
 */
#include "update/update_key.hpp"

#include <sodium.h>

#include "update/update_manifest.hpp"

namespace quilmora {

std::optional<Ed25519PublicKey> decode_update_key(std::string_view text) {
  Ed25519PublicKey key{};
  if (!decode_base64_exact(text, key)) return std::nullopt;
  if (crypto_core_ed25519_is_valid_point(key.data()) != 1) return std::nullopt;
  return key;
}

}  // namespace quilmora
