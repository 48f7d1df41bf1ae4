#pragma once

#include <optional>
#include <string_view>

#include "update/updater.hpp"

namespace quilmora {

// The built-in update key text: white space around it and trailing "=" ignored, standard base64 alphabet. None
// unless it gives exactly 32 bytes that form a valid Ed25519 public key.
std::optional<Ed25519PublicKey> decode_update_key(std::string_view text);

}  // namespace quilmora
