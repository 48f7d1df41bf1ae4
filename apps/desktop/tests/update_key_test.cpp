/*
 * Checks that decode_update_key turns base64 text into a key of exactly 32 bytes, and gives no
 * value for text of another length or alphabet.
 */
#include "update/update_key.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include "common/digest.hpp"

namespace quilmora {
namespace {

TEST(UpdateKey, DecodesOnlyAValidThirtyTwoByteKey) {
  // sodium_init returns 1 when the library is already set up, so 0 and above both count as
  // success.
  ASSERT_GE(sodium_init(), 0);
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
  crypto_sign_keypair(public_key.data(), secret_key.data());
  const auto text = to_base64(public_key);
  // 32 bytes make ten groups of three plus two bytes: 43 characters and one "=".
  ASSERT_EQ(text.size(), 44u);

  EXPECT_EQ(decode_update_key(text), public_key);
  EXPECT_EQ(decode_update_key(" " + text + "\n"), public_key);   // the built text may end in a line feed
  EXPECT_EQ(decode_update_key(text.substr(0, 43)), public_key);  // padding is optional

  EXPECT_FALSE(decode_update_key("").has_value());
  EXPECT_FALSE(decode_update_key(to_base64(std::span(public_key).first(31))).has_value());
  const std::array<std::uint8_t, 33> longer{};
  EXPECT_FALSE(decode_update_key(to_base64(longer)).has_value());
  EXPECT_FALSE(decode_update_key(text.substr(0, 20) + "*" + text.substr(21)).has_value());
  EXPECT_FALSE(decode_update_key(text.substr(0, 20) + "-" + text.substr(21)).has_value());  // URL alphabet
}

}  // namespace
}  // namespace quilmora
