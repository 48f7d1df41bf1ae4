/*
 * Makes Ed25519 key pairs with libsodium and turns manifest entries into signed JSON bodies. The
 * usual path is make(), then sign() on an entry, then manifest_text() on the result; a test that
 * needs a bad signature changes the entry between the last two steps.
 */
#pragma once

// Key pairs made in the test, and manifests signed with them.

#include <sodium.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/digest.hpp"
#include "update/update_manifest.hpp"

namespace quilmora::testing_support {

struct TestKeyPair {
  Ed25519PublicKey public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};

  static TestKeyPair make() {
    TestKeyPair pair;
    if (sodium_init() >= 0) crypto_sign_keypair(pair.public_key.data(), pair.secret_key.data());
    return pair;
  }

  // The signature over `text`, in base64.
  std::string sign_text(std::string_view text) const {
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    // The length output may be null because a detached Ed25519 signature has a fixed size.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                         secret_key.data());
    return to_base64(signature);
  }

  UpdateManifestEntry sign(UpdateManifestEntry entry) const {
    // The signature covers the entry as it is now, so a signed field changed later no longer
    // matches it.
    entry.sig = sign_text(signed_update_text(entry));
    return entry;
  }
};

// The manifest body with the entry under `member`.
inline std::string manifest_text(const UpdateManifestEntry& entry, std::string_view member = "linux") {
  nlohmann::json body;
  body[std::string(member)] = {{"version", entry.version}, {"url", entry.url},           {"size", entry.size},
                               {"sha256", entry.sha256},   {"notes_vi", entry.notes_vi}, {"notes_en", entry.notes_en},
                               {"sig", entry.sig}};
  return body.dump();
}

}  // namespace quilmora::testing_support
