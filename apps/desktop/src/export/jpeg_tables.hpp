#pragma once

// The standard tables of a baseline JPEG (Annex K) and what the band encoder derives from them: quantisation by
// quality, the single-precision divisors that fold quantisation into the AAN DCT's scaling, and the four Huffman
// code tables. The arithmetic is the page's, step for step, so both write the same bytes.

#include <array>
#include <cstdint>

namespace quilmora::exporting {

// The natural (row-major) position of the k-th coefficient in zigzag order.
inline constexpr std::array<std::uint8_t, 64> kJpegZigzagNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct JpegQuantTables {
  std::array<std::uint8_t, 64> luminance{};    // natural order
  std::array<std::uint8_t, 64> chrominance{};  // natural order
};

// One multiplier per coefficient, in zigzag order (the order the DCT writes its coefficients in).
struct JpegDivisors {
  std::array<float, 64> luminance{};
  std::array<float, 64> chrominance{};
};

// Per symbol: code << 8 | length; 0 for a symbol without a code.
using JpegHuffmanCodes = std::array<std::uint32_t, 256>;

struct JpegHuffmanTables {
  JpegHuffmanCodes dc_luminance{};
  JpegHuffmanCodes ac_luminance{};
  JpegHuffmanCodes dc_chrominance{};
  JpegHuffmanCodes ac_chrominance{};
};

// Quality in (0, 1]; the caller has checked it.
JpegQuantTables jpeg_quant_tables(double quality);
JpegDivisors jpeg_divisors(double quality);

// Built once per process, read-only afterwards.
const JpegHuffmanTables& jpeg_huffman_tables();

}  // namespace quilmora::exporting
