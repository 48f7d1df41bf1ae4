#pragma once

// A separable resampler with the Mitchell-Netravali filter (B = C = 1/3), 8-bit samples with 1 or 3 channels.
// It streams: source rows are filtered across as they arrive, and each output row is filtered down as soon as
// the rows under it are in, so only a few dozen rows are ever held.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/result.hpp"

namespace quilmora::photos {

// The taps of each output sample along one axis, in 14-bit fixed point.
struct FilterBank {
  std::uint32_t taps = 0;
  std::vector<std::uint32_t> first;   // first source sample of each output sample; never decreases
  std::vector<std::int16_t> weights;  // `taps` per output sample
};

FilterBank mitchell_filter_bank(std::uint32_t source_size, std::uint32_t target_size);

// Receives finished output rows [first, first + count) (target_width x channels bytes each). Calls for different
// rows may come from several threads at once.
using ResizedRows = std::function<void(std::uint8_t* rows, std::uint32_t first, std::uint32_t count)>;

// A rectangle of pixels: columns [x, x + width), rows [y, y + height).
struct PixelRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class RowResizer {
 public:
  // Throws std::bad_alloc when its buffers cannot be had.
  RowResizer(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
             std::uint32_t target_height, int channels);
  // Only `window` of the resized image, each pixel as the whole resize makes it; `window` lies inside the target.
  RowResizer(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
             std::uint32_t target_height, int channels, PixelRect window);

  // The source pixels the window's samples are filtered from: no other rows need be pushed, no other columns
  // read.
  PixelRect source_needed() const { return needed_; }
  // Pushed rows hold source columns [first_column, first_column + width), which must cover the needed ones; by
  // default the whole row.
  void set_input_columns(std::uint32_t first_column, std::uint32_t width);

  // Takes the next source rows [y, y + count), in order and from one caller at a time, and hands on every output
  // row they complete (window.width samples each, numbered in the whole target). Works on the compute pool. False
  // when memory for a strip ran out.
  bool push_rows(const std::uint8_t* rows, std::uint32_t y, std::uint32_t count, const ResizedRows& done);
  // Output rows handed on so far: all of [window.y, rows_out()).
  std::uint32_t rows_out() const { return rows_out_; }

 private:
  std::uint32_t source_width_, source_height_, target_width_, target_height_;
  int channels_;
  PixelRect window_;
  PixelRect needed_;
  std::uint32_t input_first_ = 0;
  std::uint32_t input_width_ = 0;
  FilterBank across_, down_;  // across_ for the window's columns only, from needed_.x; down_ for every row
  std::uint32_t ring_rows_;
  std::vector<std::uint8_t> ring_;  // source rows filtered across, row y at y % ring_rows_
  std::uint32_t rows_out_ = 0;
};

// A whole image to exactly the target size; unchanged when it has that size. Error "unsupported" when the byte
// count does not match the size or memory runs out.
Result<std::vector<std::uint8_t>> resize_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t target_width,
                                                std::uint32_t target_height, int channels);

}  // namespace quilmora::photos
