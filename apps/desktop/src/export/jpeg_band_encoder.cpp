#include "export/jpeg_band_encoder.hpp"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "common/compute_pool.hpp"
#include "export/jpeg_block_transform.hpp"
#include "export/jpeg_tables.hpp"

namespace quilmora::exporting {
namespace {

// The bit stream of a piece: bits packed most significant first, every 0xFF byte followed by a stuffed 0x00.
// Bits gather in a 64-bit word written whole when it holds no 0xFF byte. The bytes go to the thread's buffer, kept
// from piece to piece so that they land in memory already in use; only the finished piece is copied out.
class JpegBitWriter {
 public:
  JpegBitWriter(ByteBuffer& buffer, std::size_t capacity) : buffer_(buffer) {
    if (buffer_.size() < std::max<std::size_t>(capacity, 1024)) buffer_.resize(std::max<std::size_t>(capacity, 1024));
  }

  // Room for `bytes` more bytes; the buffer doubles as often as needed.
  void reserve(std::size_t bytes) {
    if (position_ + bytes <= buffer_.size()) return;
    std::size_t size = buffer_.size() * 2;
    while (size < position_ + bytes) size *= 2;
    buffer_.resize(size);
  }

  // `code` holds exactly `n` bits, n at most 32.
  void put(std::uint32_t code, unsigned n) {
    if (n < free_) {
      bits_ = (bits_ << n) | code;
      free_ -= n;
      return;
    }
    const unsigned rest = n - free_;
    word((bits_ << free_) | (static_cast<std::uint64_t>(code) >> rest));
    // The bits of `code` already written stay above the waiting ones and are shifted out later.
    bits_ = code;
    free_ = 64 - rest;
  }

  // Pads to a byte boundary with 1-bits; the padding byte is stuffed like any other.
  void align_with_ones() {
    unsigned waiting = 64 - free_;
    while (waiting >= 8) {
      waiting -= 8;
      byte(static_cast<std::uint8_t>(bits_ >> waiting));
    }
    if (waiting > 0) {
      const unsigned pad = 8 - waiting;
      byte(static_cast<std::uint8_t>((bits_ << pad) | ((1u << pad) - 1)));
    }
    bits_ = 0;
    free_ = 64;
  }

  void marker(std::uint8_t code) {
    buffer_[position_++] = 0xFF;
    buffer_[position_++] = code;
  }

  ByteBuffer take() && { return {buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_)}; }

 private:
  void word(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // Non-zero exactly when ~w has a zero byte, that is when w has an 0xFF byte.
    if (((~w - kOnes) & w & kHighs) == 0) {
      const std::uint64_t big_endian = std::endian::native == std::endian::little ? __builtin_bswap64(w) : w;
      std::memcpy(buffer_.data() + position_, &big_endian, 8);
      position_ += 8;
      return;
    }
    for (int shift = 56; shift >= 0; shift -= 8) byte(static_cast<std::uint8_t>(w >> shift));
  }

  void byte(std::uint8_t b) {
    buffer_[position_++] = b;
    if (b == 0xFF) buffer_[position_++] = 0;
  }

  ByteBuffer& buffer_;
  std::size_t position_ = 0;
  std::uint64_t bits_ = 0;
  unsigned free_ = 64;
};

// A block of three components needs at most about 1.3 KB even with every byte stuffed.
constexpr std::size_t kBlockReserve = 4096;

// Count of significant bits of |v|: the value's category.
inline unsigned category_of(std::int32_t v) {
  const std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
  return magnitude == 0 ? 0 : 32 - static_cast<unsigned>(std::countl_zero(magnitude));
}

// The value's bits as written: as they are, less one when negative.
inline std::uint32_t value_bits(std::int32_t v, unsigned category) {
  const std::uint32_t raw = static_cast<std::uint32_t>(v < 0 ? v - 1 : v);
  return category == 0 ? 0 : raw & ((1u << category) - 1);
}

// Codes lane `lane` of a quantised group; returns its DC value, the component's next predictor.
std::int32_t code_block(JpegBitWriter& writer, const QuantisedGroup& group, std::size_t lane, std::int32_t predictor,
                        const JpegHuffmanCodes& dc, const JpegHuffmanCodes& ac) {
  const std::int32_t dc_value = group.values[0][lane];
  const std::int32_t diff = dc_value - predictor;
  const unsigned dc_category = category_of(diff);
  const std::uint32_t dc_code = dc[dc_category];
  writer.put(((dc_code >> 8) << dc_category) | value_bits(diff, dc_category), (dc_code & 0xFF) + dc_category);

  const std::uint32_t zero_run = ac[0xF0];
  std::uint64_t nonzero = group.nonzero[lane];
  unsigned previous = 0;
  while (nonzero != 0) {
    const auto k = static_cast<unsigned>(std::countr_zero(nonzero));
    nonzero &= nonzero - 1;
    unsigned run = k - previous - 1;
    previous = k;
    while (run > 15) {
      writer.put(zero_run >> 8, zero_run & 0xFF);
      run -= 16;
    }
    const std::int32_t value = group.values[k][lane];
    const unsigned category = category_of(value);
    const std::uint32_t code = ac[(run << 4) | category];
    writer.put(((code >> 8) << category) | value_bits(value, category), (code & 0xFF) + category);
  }
  // Zeros after the last non-zero coefficient: end of block.
  if (previous < 63) writer.put(ac[0x00] >> 8, ac[0x00] & 0xFF);
  return dc_value;
}

// Block rows [first, first + count) of the band, with the restart markers of their place in the image.
ByteBuffer encode_piece(const JpegBand& band, const JpegDivisors& divisors, JpegPiece piece) {
  const auto& huffman = jpeg_huffman_tables();
  const std::uint32_t top = piece.first * 8;
  // The last piece ends at the band's last row, whose repetition fills its last block row.
  const std::uint32_t rows = std::min(band.rows - top, piece.count * 8);
  const std::uint8_t* rgb = band.rgb.data() + static_cast<std::size_t>(top) * band.width * 3;
  // Kept by the thread from piece to piece, like the bit writer's buffer: a fresh one would fault its pages in again.
  thread_local std::optional<JpegBlockRow> kept_row;
  if (!kept_row || kept_row->width() != band.width) kept_row.emplace(band.width);
  JpegBlockRow& block_row = *kept_row;
  thread_local ByteBuffer scratch;
  JpegBitWriter writer(scratch, static_cast<std::size_t>(rows) * band.width * 3 / 2);
  QuantisedGroup y;
  QuantisedGroup cb;
  QuantisedGroup cr;

  for (std::uint32_t mcu_row = 0; mcu_row < piece.count; ++mcu_row) {
    block_row.fill(rgb, rows, mcu_row * 8);
    std::int32_t predict_y = 0;
    std::int32_t predict_cb = 0;
    std::int32_t predict_cr = 0;
    for (std::size_t g = 0; g < block_row.groups(); ++g) {
      block_row.transform(g, JpegComponent::Y, divisors.luminance.data(), y);
      block_row.transform(g, JpegComponent::Cb, divisors.chrominance.data(), cb);
      block_row.transform(g, JpegComponent::Cr, divisors.chrominance.data(), cr);
      const std::size_t lanes = std::min(kJpegGroupBlocks, block_row.blocks() - g * kJpegGroupBlocks);
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        writer.reserve(kBlockReserve);
        predict_y = code_block(writer, y, lane, predict_y, huffman.dc_luminance, huffman.ac_luminance);
        predict_cb = code_block(writer, cb, lane, predict_cb, huffman.dc_chrominance, huffman.ac_chrominance);
        predict_cr = code_block(writer, cr, lane, predict_cr, huffman.dc_chrominance, huffman.ac_chrominance);
      }
    }
    writer.reserve(32);
    writer.align_with_ones();
    const std::uint32_t image_row = band.first_mcu_row + piece.first + mcu_row;
    if (image_row + 1 < band.total_mcu_rows) writer.marker(static_cast<std::uint8_t>(0xD0 + image_row % 8));
  }
  return std::move(writer).take();
}

std::uint32_t band_mcu_rows(const JpegBand& band) { return (band.rows + 7) / 8; }

}  // namespace

std::vector<JpegPiece> plan_jpeg_pieces(std::uint32_t mcu_rows, std::size_t threads) {
  const std::size_t workers = std::max<std::size_t>(threads, 1);
  const auto size = static_cast<std::uint32_t>(std::max<std::size_t>(1, (mcu_rows + 4 * workers - 1) / (4 * workers)));
  std::vector<JpegPiece> pieces;
  for (std::uint32_t first = 0; first < mcu_rows; first += size) {
    pieces.push_back({first, std::min(size, mcu_rows - first)});
  }
  return pieces;
}

ByteBuffer encode_jpeg_rows(const JpegBand& band) {
  return encode_piece(band, jpeg_divisors(band.quality), {0, band_mcu_rows(band)});
}

ByteBuffer encode_jpeg_band(const JpegBand& band, std::size_t threads) {
  if (threads == 0) threads = std::max<std::size_t>(1, compute_pool_size());
  const auto pieces = plan_jpeg_pieces(band_mcu_rows(band), threads);
  std::vector<ByteBuffer> coded(pieces.size());
  compute_arena().execute([&] {
    tbb::parallel_for(std::size_t{0}, pieces.size(), [&](std::size_t i) {
      // Every piece works out its divisors itself: they are a few hundred operations.
      coded[i] = encode_piece(band, jpeg_divisors(band.quality), pieces[i]);
    });
  });
  std::size_t total = 0;
  for (const auto& piece : coded) total += piece.size();
  ByteBuffer out;
  out.reserve(total);
  for (const auto& piece : coded) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

}  // namespace quilmora::exporting
