#pragma once

// A separable resampler with the Mitchell-Netravali filter (B = C = 1/3), 8-bit samples with 1 or 3 channels.
// Rows are filtered across as they arrive, so a caller that decodes row by row never holds the source whole.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace quilmora::photos {

// The taps of each output sample along one axis, in 14-bit fixed point.
struct FilterBank {
  std::uint32_t taps = 0;
  std::vector<std::uint32_t> first;   // first source sample of each output sample
  std::vector<std::int16_t> weights;  // `taps` per output sample, zero past the source's edge
};

FilterBank mitchell_filter_bank(std::uint32_t source_size, std::uint32_t target_size);

class RowResizer {
 public:
  // Throws std::bad_alloc when its row store cannot be had.
  RowResizer(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
             std::uint32_t target_height, int channels);

  // Filters source rows [y, y + count) across into the row store. Calls for disjoint rows may run together.
  void take_rows(const std::uint8_t* rows, std::uint32_t y, std::uint32_t count);

  // Filters the row store down into `out` (target_width x target_height x channels bytes), on the compute pool.
  void finish(std::uint8_t* out) const;

 private:
  std::uint32_t source_width_, source_height_, target_width_, target_height_;
  int channels_;
  FilterBank across_, down_;
  std::vector<std::uint8_t> rows_;  // target_width x source_height
};

// A whole image to exactly the target size; unchanged when it has that size. Error "unsupported" when the byte
// count does not match the size or memory runs out.
Result<std::vector<std::uint8_t>> resize_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t target_width,
                                                std::uint32_t target_height, int channels);

}  // namespace quilmora::photos
