/*
 * Resizes 8-bit grey or RGB rows in two passes, across and then down, with fixed-point Mitchell
 * weights. RowResizer filters incoming source rows across into a ring of recent rows and makes
 * output rows from the ring once the rows under them are in. Filling and reading the ring are
 * separate parallel steps, so neither takes a lock, but rows must be pushed from the top without
 * gaps, one push at a time. An axis that keeps its size has a bank with 0 taps, which selects a
 * plain copy. resize_pixels sends a whole image down the same path.
 */
#include "photos/decode/resize.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "common/compute_pool.hpp"
#include "common/cpu_clones.hpp"

namespace quilmora::photos {
namespace {

// Weights are scaled by 1 << 14: 1.0 becomes 16384, which fits int16_t, and 255 times that is
// about 4.2 million, far inside the 32-bit sums.
constexpr int kPrecision = 14;
constexpr std::int32_t kHalf = 1 << (kPrecision - 1);

double mitchell(double x) {
  constexpr double B = 1.0 / 3, C = 1.0 / 3;
  x = std::abs(x);
  if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2)
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
  return 0;
}

// Adding half before the shift rounds to nearest: a sum of 1646592 is 100.5 and gives 101. Without
// the clamp, overshoot at sharp edges would wrap around.
std::uint8_t clamp_sample(std::int32_t sum) {
  const std::int32_t value = (sum + kHalf) >> kPrecision;
  return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Reads all `taps` pixels from first[x] on, even those with weight 0, so the input must hold
// first[x] + taps pixels.
QUILMORA_AVX2_CLONES void filter_row_across(const std::uint8_t* in, std::uint8_t* out, const FilterBank& bank,
                                            std::uint32_t out_width, int channels) {
  const std::size_t taps = bank.taps;
  for (std::uint32_t x = 0; x < out_width; ++x) {
    const std::int16_t* w = bank.weights.data() + std::size_t{x} * taps;
    const std::uint8_t* src = in + std::size_t{bank.first[x]} * static_cast<std::size_t>(channels);
    if (channels == 3) {
      std::int32_t r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < taps; ++k) {
        r += w[k] * src[3 * k];
        g += w[k] * src[3 * k + 1];
        b += w[k] * src[3 * k + 2];
      }
      out[3 * x] = clamp_sample(r);
      out[3 * x + 1] = clamp_sample(g);
      out[3 * x + 2] = clamp_sample(b);
    } else {
      std::int32_t v = 0;
      for (std::size_t k = 0; k < taps; ++k) v += w[k] * src[k];
      out[x] = clamp_sample(v);
    }
  }
}

constexpr std::size_t kDownChunk = 2048;
constexpr std::uint32_t kResizeStripRows = 16;
// Enough for shrinking up to 15.5 times: ceil(31) * 2 + 1 = 63 taps.
constexpr std::uint32_t kMaxTapsOnStack = 64;

// One output row from `taps` rows, a chunk of samples at a time so the sums stay on the stack.
QUILMORA_AVX2_CLONES void filter_row_down(const std::uint8_t* const* rows, std::size_t stride, const std::int16_t* w,
                                          std::size_t taps, std::uint8_t* out) {
  std::int32_t sums[kDownChunk];
  for (std::size_t start = 0; start < stride; start += kDownChunk) {
    const std::size_t count = std::min(kDownChunk, stride - start);
    std::fill(sums, sums + count, 0);
    for (std::size_t k = 0; k < taps; ++k) {
      const std::uint8_t* row = rows[k] + start;
      const std::int32_t weight = w[k];
      for (std::size_t i = 0; i < count; ++i) sums[i] += weight * row[i];
    }
    for (std::size_t i = 0; i < count; ++i) out[start + i] = clamp_sample(sums[i]);
  }
}

}  // namespace

// Going from 8 to 4, scale and stretch are 2, support is 4 and taps min(9, 8) = 8. Pixel 1 has its
// centre at 3, so lo is clamped from -1 to 0 and hi is 7. When enlarging, stretch stays 1 and 5
// taps are enough.
FilterBank mitchell_filter_bank(std::uint32_t source_size, std::uint32_t target_size) {
  const double scale = static_cast<double>(source_size) / target_size;
  const double stretch = std::max(scale, 1.0);
  const double support = 2 * stretch;
  FilterBank bank;
  bank.taps = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::ceil(support)) * 2 + 1, source_size);
  bank.first.resize(target_size);
  bank.weights.assign(std::size_t{target_size} * bank.taps, 0);
  std::vector<double> raw(bank.taps);
  for (std::uint32_t x = 0; x < target_size; ++x) {
    const double center = (x + 0.5) * scale;
    auto lo = static_cast<std::int64_t>(std::floor(center - support + 0.5));
    auto hi = static_cast<std::int64_t>(std::floor(center + support + 0.5));
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, source_size);
    double total = 0;
    for (std::int64_t i = lo; i < hi; ++i) {
      raw[i - lo] = mitchell((i - center + 0.5) / stretch);
      total += raw[i - lo];
    }
    // The first tap starts the row, so the window slides back where it would run past the source's end.
    const auto first = static_cast<std::uint32_t>(std::min<std::int64_t>(lo, source_size - bank.taps));
    // Never decreases as x grows. RowResizer depends on that: it takes the needed range from the
    // first and last entries and stops at the first output row not yet ready.
    bank.first[x] = first;
    std::int16_t* w = bank.weights.data() + std::size_t{x} * bank.taps;
    for (std::int64_t i = lo; i < hi; ++i) {
      // Dividing by the total brings weights cut off at an edge back to a sum of 1, within
      // rounding, so borders do not darken. Slots outside [lo, hi) keep weight 0.
      w[i - first] = static_cast<std::int16_t>(std::lround(raw[i - lo] / total * (1 << kPrecision)));
    }
  }
  return bank;
}

RowResizer::RowResizer(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
                       std::uint32_t target_height, int channels)
    : RowResizer(source_width, source_height, target_width, target_height, channels,
                 PixelRect{0, 0, target_width, target_height}) {}

// The window must be non-empty and lie inside the target, since its last column and row index the
// filter banks.
RowResizer::RowResizer(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
                       std::uint32_t target_height, int channels, PixelRect window)
    : source_width_(source_width),
      source_height_(source_height),
      target_width_(target_width),
      target_height_(target_height),
      channels_(channels),
      window_(window),
      input_width_(source_width) {
  // An axis that keeps its size is copied, not filtered: the Mitchell filter would soften it.
  needed_ = window;
  if (source_width != target_width) {
    // Built for the whole width and then cut to the window, so a cropped pixel gets the same
    // weights as in the full result.
    const FilterBank whole = mitchell_filter_bank(source_width, target_width);
    const std::uint32_t first = whole.first[window.x];
    const std::uint32_t last = whole.first[window.x + window.width - 1] + whole.taps;
    needed_.x = first;
    needed_.width = last - first;
    across_.taps = whole.taps;
    across_.first.resize(window.width);
    across_.weights.assign(whole.weights.begin() + std::ptrdiff_t{window.x} * whole.taps,
                           whole.weights.begin() + std::ptrdiff_t{window.x + window.width} * whole.taps);
    // Made relative to needed_.x, because push_rows has already skipped the columns before it.
    for (std::uint32_t x = 0; x < window.width; ++x) across_.first[x] = whole.first[window.x + x] - first;
  }
  if (source_height != target_height) {
    // Not cut to the window like across_: push_rows looks it up by row number in the full output.
    down_ = mitchell_filter_bank(source_height, target_height);
    needed_.y = down_.first[window.y];
    needed_.height = down_.first[window.y + window.height - 1] + down_.taps - needed_.y;
  }
  rows_out_ = window.y;
  // The rows under output rows still to come span at most their taps and one strip of new rows.
  ring_rows_ = std::max<std::uint32_t>(down_.taps, 1) + 2 * kResizeStripRows;
  ring_.resize(std::size_t{window.width} * ring_rows_ * static_cast<std::size_t>(channels));
}

// For rows that were cropped before they arrive. Call it before the first push; the columns must
// cover source_needed(), as push_rows subtracts first_column from needed_.x unsigned.
void RowResizer::set_input_columns(std::uint32_t first_column, std::uint32_t width) {
  input_first_ = first_column;
  input_width_ = width;
}

// `y` counts rows of the full source. `done` runs on pool threads, possibly several at once and
// out of order, and its rows last only for that call. After false some strips may already have
// been handed on, but rows_out_ has not moved past them.
bool RowResizer::push_rows(const std::uint8_t* rows, std::uint32_t y, std::uint32_t count, const ResizedRows& done) {
  const auto c = static_cast<std::size_t>(channels_);
  const std::size_t in_stride = std::size_t{input_width_} * c;
  const std::size_t skip = std::size_t{needed_.x - input_first_} * c;
  const std::size_t stride = std::size_t{window_.width} * c;
  const std::uint32_t end_out = window_.y + window_.height;
  const std::uint32_t taps = std::max<std::uint32_t>(down_.taps, 1);
  const auto ring_row = [&](std::uint32_t row) { return ring_.data() + std::size_t{row % ring_rows_} * stride; };
  const auto first_under = [&](std::uint32_t out) { return down_.taps == 0 ? out : down_.first[out]; };

  // Longer pushes go a strip at a time, so the ring never holds more than one strip of new rows.
  for (std::uint32_t taken = 0; taken < count; taken += kResizeStripRows) {
    const std::uint32_t first = y + taken;
    const std::uint32_t n = std::min(kResizeStripRows, count - taken);
    const std::uint8_t* source = rows + std::size_t{taken} * in_stride;
    compute_arena().execute([&] {
      tbb::parallel_for(std::uint32_t{0}, n, [&](std::uint32_t i) {
        if (across_.taps == 0) {
          std::memcpy(ring_row(first + i), source + i * in_stride + skip, stride);
        } else {
          filter_row_across(source + i * in_stride + skip, ring_row(first + i), across_, window_.width, channels_);
        }
      });
    });
    const std::uint32_t rows_in = first + n;

    // Halving 100 rows to 50, with 16 rows in: output row 5 needs rows 7 to 15 and is ready, row 6
    // needs 9 to 17 and waits.
    std::uint32_t ready = rows_out_;
    while (ready < end_out && first_under(ready) + taps <= rows_in) ++ready;
    const std::uint32_t from = rows_out_;
    const std::uint32_t strips = (ready - from + kResizeStripRows - 1) / kResizeStripRows;
    std::atomic<bool> out_of_memory{false};
    compute_arena().execute([&] {
      tbb::parallel_for(std::uint32_t{0}, strips, [&](std::uint32_t s) {
        std::vector<std::uint8_t> strip;
        std::vector<const std::uint8_t*> many;
        try {
          strip.resize(stride * kResizeStripRows);
          if (taps > kMaxTapsOnStack) many.resize(taps);
        } catch (const std::bad_alloc&) {
          out_of_memory = true;  // never thrown across the pool's threads
          return;
        }
        const std::uint8_t* few[kMaxTapsOnStack];
        const std::uint8_t** under = many.empty() ? few : many.data();
        const std::uint32_t begin = from + s * kResizeStripRows;
        const std::uint32_t end = std::min(ready, begin + kResizeStripRows);
        for (std::uint32_t out = begin; out < end; ++out) {
          std::uint8_t* target = strip.data() + std::size_t{out - begin} * stride;
          if (down_.taps == 0) {
            std::memcpy(target, ring_row(out), stride);
            continue;
          }
          for (std::uint32_t k = 0; k < taps; ++k) under[k] = ring_row(down_.first[out] + k);
          filter_row_down(under, stride, down_.weights.data() + std::size_t{out} * taps, taps, target);
        }
        done(strip.data(), begin, end - begin);
      });
    });
    if (out_of_memory) return false;
    // Moved only after every strip's `done` has returned, so rows_out() counts finished rows
    // alone.
    rows_out_ = ready;
  }
  return true;
}

Result<std::vector<std::uint8_t>> resize_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t target_width,
                                                std::uint32_t target_height, int channels) {
  if ((channels != 1 && channels != 3) || width == 0 || height == 0 || target_width == 0 || target_height == 0 ||
      pixels.size() != std::size_t{width} * height * static_cast<std::size_t>(channels)) {
    return make_error("unsupported", "pixel count does not match the size");
  }
  try {
    if (width == target_width && height == target_height)
      return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
    RowResizer resizer(width, height, target_width, target_height, channels);
    const std::size_t stride = std::size_t{target_width} * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> out(stride * target_height);
    // Called from several threads, but each strip copies to its own rows, so no lock is needed.
    const auto keep = [&](std::uint8_t* rows, std::uint32_t first, std::uint32_t count) {
      std::memcpy(out.data() + std::size_t{first} * stride, rows, std::size_t{count} * stride);
    };
    if (!resizer.push_rows(pixels.data(), 0, height, keep)) return make_error("unsupported", "out of memory");
    return out;
  } catch (const std::bad_alloc&) {
    return make_error("unsupported", "out of memory");
  }
}

}  // namespace quilmora::photos
