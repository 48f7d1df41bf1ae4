#include "common/digest.hpp"

#include <openssl/evp.h>
#include <sodium.h>

namespace quilmora {

Sha256Digest sha256(std::string_view bytes) {
  // libcrypto's SHA-256 uses the CPU's SHA instructions, about four times faster than libsodium on whole files.
  // Fetched once: an implicit fetch on every call takes a lock shared by all threads.
  static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  Sha256Digest digest{};
  unsigned int length = 0;
  if (algorithm && EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, algorithm, nullptr) == 1 &&
      length == digest.size()) {
    return digest;
  }
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return digest;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const auto byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

std::string to_base64(std::span<const std::uint8_t> bytes) {
  const auto variant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), variant);
  out.resize(out.size() - 1);  // drop the terminating NUL
  return out;
}

}  // namespace quilmora
