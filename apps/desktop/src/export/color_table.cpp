/*
 * Reads a colour table from one flat body: matrix, decode table, encode table. The body must have
 * exactly the length that color_body_length gives, checked before the first read, so the cursor
 * that walks the three sections needs no bounds checks of its own.
 */
#include "export/color_table.hpp"

#include <bit>

namespace quilmora::exporting {
namespace {

constexpr std::size_t kDecodeBytesU8 = 256 * 8;
constexpr std::size_t kDecodeBytesF16 = 65536 * 4;

// Puts the lowest byte first whatever the host's order: the bytes 0x34, 0x12 give 0x1234.
template <class Unsigned>
Unsigned read_le(const std::byte* at) {
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value |= static_cast<Unsigned>(at[i]) << (8 * i);
  return value;
}

}  // namespace

std::size_t color_body_length(BandInput input, int bits) {
  const std::size_t decode = input == BandInput::F16 ? kDecodeBytesF16 : kDecodeBytesU8;
  // For U8 input and 16-bit output: 72 + 2,048 + 2 * 65,537 = 133,194.
  return kMatrixBytes + decode + static_cast<std::size_t>(bits / 8) * kEncodeEntries;
}

Result<std::shared_ptr<const ColorTable>> parse_color_table(BandInput input, int bits, SameSpace same,
                                                            std::span<const std::byte> body) {
  // Comes before the length check because color_body_length counts any kind other than F16 as U8.
  if ((bits != 8 && bits != 16) || input == BandInput::None) return make_error("bad_request", "colour table kind");
  if (body.size() != color_body_length(input, bits)) return make_error("bad_request", "colour table length");

  auto table = std::make_shared<ColorTable>();
  table->input = input;
  table->same = same;
  table->bits = bits;
  const std::byte* at = body.data();
  for (auto& m : table->matrix) {
    m = std::bit_cast<double>(read_le<std::uint64_t>(at));
    at += 8;
  }
  if (input == BandInput::U8) {
    table->decode_u8.resize(256);
    for (auto& v : table->decode_u8) {
      v = std::bit_cast<double>(read_le<std::uint64_t>(at));
      at += 8;
    }
  } else {
    table->decode_f16.resize(65536);
    for (auto& v : table->decode_f16) {
      v = std::bit_cast<float>(read_le<std::uint32_t>(at));
      at += 4;
    }
  }
  // Single bytes have no byte order, so they are copied in one go.
  if (bits == 8) {
    table->encode8.assign(reinterpret_cast<const std::uint8_t*>(at),
                          reinterpret_cast<const std::uint8_t*>(at) + kEncodeEntries);
  } else {
    table->encode16.resize(kEncodeEntries);
    for (auto& v : table->encode16) {
      v = read_le<std::uint16_t>(at);
      at += 2;
    }
  }
  // Handed out as const, so bands on several threads can share the table without a lock.
  return std::shared_ptr<const ColorTable>(std::move(table));
}

}  // namespace quilmora::exporting
