#pragma once

// The arithmetic half of the band JPEG encoder: one block row of RGB samples to Y, Cb and Cr, the AAN forward DCT
// and quantisation, four blocks at a time. Every step rounds as the page's encoder does, since the roundings decide
// the file's bytes: the colour transform in double precision stored as single, both DCT passes with double
// intermediates and single-precision outputs, rows first, then coefficient times divisor in double precision
// rounded half away from zero. Built with -ffp-contract=off.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quilmora::exporting {

// Blocks of one component transformed together, one in each lane.
inline constexpr std::size_t kJpegGroupBlocks = 4;

enum class JpegComponent : std::uint8_t { Y, Cb, Cr };

// Quantised coefficients of a group in zigzag order, lane by lane, and a mask of each block's non-zero AC
// positions (bit k for zigzag position k).
struct QuantisedGroup {
  std::int32_t values[64][kJpegGroupBlocks];
  std::uint64_t nonzero[kJpegGroupBlocks];
};

// One block row of an image `width` pixels wide, padded to whole groups with copies of the last column.
class JpegBlockRow {
 public:
  explicit JpegBlockRow(std::uint32_t width);

  std::uint32_t width() const { return width_; }
  std::size_t blocks() const { return blocks_; }
  std::size_t groups() const { return groups_; }

  // The eight image rows from `top` of an RGB band of `rows` rows; rows past the band repeat its last row.
  void fill(const std::uint8_t* rgb, std::uint32_t rows, std::uint32_t top);

  // DCT and quantisation of blocks 4 x group to 4 x group + 3 of a component, divisors in zigzag order.
  void transform(std::size_t group, JpegComponent component, const float* divisors, QuantisedGroup& out) const;

 private:
  std::uint32_t width_;
  std::size_t blocks_;
  std::size_t groups_;
  // The sample at row r, column k of block 4g + i sits at g x 256 + r x 32 + k x 4 + i, so one DCT line of four
  // blocks is one vector.
  std::vector<float> planes_[3];
  // Per padded column, where its pixel starts in an RGB row: the last column's for the padding.
  std::vector<std::uint32_t> source_;
};

}  // namespace quilmora::exporting
