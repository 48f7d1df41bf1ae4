/*
 * Checks resizing and orientation of interleaved 8-bit pixels on small computed pictures. Resizing
 * is judged by properties, such as flat colours staying flat, and by equality with a plain
 * two-pass version written here on the same filter banks. Orientation is checked with numbered
 * samples, so the output shows where each one went.
 */
#include "photos/decode/resize.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "photos/decode/orientation.hpp"

namespace quilmora::photos {
namespace {

// Samples lie row by row with the channels of a pixel side by side. The products are widened to
// `size_t` so that they are not computed in 32 bits.
std::vector<std::uint8_t> filled(std::uint32_t w, std::uint32_t h, int channels,
                                 const std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, int c)>& value) {
  std::vector<std::uint8_t> pixels(std::size_t{w} * h * channels);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) pixels[(std::size_t{y} * w + x) * channels + c] = value(x, y, c);
    }
  }
  return pixels;
}

// Source width and height, then target width and height.
struct Size {
  std::uint32_t w, h, tw, th;
};
// Covers shrinking, doubling, one side left unchanged, sides reduced to a single pixel and a
// source of one pixel.
const Size kSizes[] = {{97, 61, 13, 7}, {13, 7, 26, 14}, {40, 30, 40, 7}, {40, 30, 3, 30},
                       {1000, 3, 1, 1}, {5, 5, 10, 1},   {1, 1, 2, 2}};

TEST(ResizePixels, KeepsFlatColoursExactly) {
  for (const int channels : {1, 3}) {
    for (const auto& s : kSizes) {
      // The channels are 30, 130 and 230, so a mix-up between them shows as well as a rounding
      // error.
      const auto flat = filled(s.w, s.h, channels, [](auto, auto, int c) { return std::uint8_t(30 + 100 * c); });
      const auto out = resize_pixels(flat, s.w, s.h, s.tw, s.th, channels);
      ASSERT_TRUE(out) << s.w << "x" << s.h << " to " << s.tw << "x" << s.th;
      ASSERT_EQ(out->size(), std::size_t{s.tw} * s.th * channels);
      for (std::size_t i = 0; i < out->size(); ++i) {
        ASSERT_EQ((*out)[i], 30 + 100 * int(i % channels)) << s.w << "x" << s.h << " to " << s.tw << "x" << s.th;
      }
    }
  }
}

TEST(ResizePixels, FollowsARampWithoutTurningBack) {
  // A rising ramp stays rising (up to the Mitchell filter's small ringing near its ends) and keeps its middle.
  const auto ramp = filled(256, 4, 1, [](std::uint32_t x, auto, int) { return std::uint8_t(x); });
  for (const std::uint32_t target : {64u, 100u, 400u}) {
    const auto out = resize_pixels(ramp, 256, 4, target, 2, 1);
    ASSERT_TRUE(out);
    // The added 1 allows a step back of one code, and no more.
    for (std::uint32_t x = 1; x < target; ++x) EXPECT_GE((*out)[x] + 1, (*out)[x - 1]) << target << " at " << x;
    EXPECT_NEAR((*out)[target / 2], 128, 3) << target;
  }
}

// The two passes over whole images with the same filter banks: what streaming through a few rows must equal.
std::vector<std::uint8_t> two_passes(const std::vector<std::uint8_t>& in, const Size& s, int channels) {
  // Weights are fixed-point with 14 fraction bits, so half a unit, 8192, is added before the
  // shift. The clamp is needed because Mitchell weights can be negative: a sum of -20000 becomes
  // -1 and then 0.
  const auto clamp = [](std::int32_t sum) { return std::uint8_t(std::clamp((sum + (1 << 13)) >> 14, 0, 255)); };
  std::vector<std::uint8_t> across(std::size_t{s.tw} * s.h * channels);
  const auto x_bank = mitchell_filter_bank(s.w, s.tw);
  for (std::uint32_t y = 0; y < s.h; ++y) {
    for (std::uint32_t x = 0; x < s.tw; ++x) {
      for (int c = 0; c < channels; ++c) {
        std::int32_t sum = 0;
        for (std::uint32_t k = 0; k < x_bank.taps; ++k) {
          // Target x owns `taps` weights from `x * taps` on, applied to the source pixels from
          // `first[x]` on.
          sum += x_bank.weights[x * x_bank.taps + k] * in[(std::size_t{y} * s.w + x_bank.first[x] + k) * channels + c];
        }
        // An unchanged width copies the samples, because the Mitchell filter would blur them even
        // at scale 1. The result is rounded to bytes before the vertical pass, so swapping the
        // passes could change it.
        across[(std::size_t{y} * s.tw + x) * channels + c] =
            s.w == s.tw ? in[(std::size_t{y} * s.w + x) * channels + c] : clamp(sum);
      }
    }
  }
  if (s.h == s.th) return across;
  std::vector<std::uint8_t> out(std::size_t{s.tw} * s.th * channels);
  const auto y_bank = mitchell_filter_bank(s.h, s.th);
  for (std::uint32_t y = 0; y < s.th; ++y) {
    for (std::size_t i = 0; i < std::size_t{s.tw} * channels; ++i) {
      std::int32_t sum = 0;
      for (std::uint32_t k = 0; k < y_bank.taps; ++k) {
        sum += y_bank.weights[y * y_bank.taps + k] * across[(y_bank.first[y] + k) * std::size_t{s.tw} * channels + i];
      }
      out[std::size_t{y} * s.tw * channels + i] = clamp(sum);
    }
  }
  return out;
}

TEST(ResizePixels, StreamingThroughFewRowsEqualsTwoWholePasses) {
  for (const auto& s : {Size{300, 500, 77, 131}, Size{64, 200, 64, 37}, Size{50, 90, 120, 200}, Size{200, 1000, 5, 3},
                        Size{31, 400, 17, 400}, Size{40, 333, 80, 666}}) {
    // The `x * y` term keeps the picture from being a plain sum of a row and a column pattern, so
    // a wrong row or column is more likely to show.
    const auto picture = filled(s.w, s.h, 3, [](std::uint32_t x, std::uint32_t y, int c) {
      return std::uint8_t((x * 7 + y * 13 + c * 50 + (x * y) % 17) % 256);
    });
    const auto out = resize_pixels(picture, s.w, s.h, s.tw, s.th, 3);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, two_passes(picture, s, 3)) << s.w << "x" << s.h << " to " << s.tw << "x" << s.th;
  }
}

TEST(ResizePixels, RefusesPixelsThatDoNotMatchTheirSize) {
  const std::vector<std::uint8_t> pixels(10);
  // These sizes call for 12 and 20 bytes, and the buffer has 10.
  EXPECT_FALSE(resize_pixels(pixels, 2, 2, 1, 1, 3));
  EXPECT_FALSE(resize_pixels(pixels, 10, 1, 1, 1, 2));
  const auto same = resize_pixels(pixels, 10, 1, 10, 1, 1);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, pixels);
}

TEST(ApplyOrientation, MapsEachCornerAndCopiesGrey) {
  // 3 x 2 grey samples 0..5; the output's first row for each orientation.
  const std::vector<std::uint8_t> grey = {0, 1, 2, 3, 4, 5};
  // Orientations 5 to 8 swap the sides, so their rows are two samples wide. Orientation 6 turns
  // clockwise: the left column 0, 3 is read from the bottom up as 3, 0.
  const std::vector<std::vector<std::uint8_t>> first_rows = {{0, 1, 2}, {2, 1, 0}, {5, 4, 3}, {3, 4, 5},
                                                             {0, 3},    {3, 0},    {5, 2},    {2, 5}};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const auto rgba = apply_orientation(grey, 3, 2, 1, orientation);
    ASSERT_EQ(rgba.size(), 24u);
    const auto& row = first_rows[orientation - 1];
    for (std::size_t x = 0; x < row.size(); ++x) {
      EXPECT_EQ(std::uint8_t(rgba[4 * x]), row[x]) << "orientation " << orientation;
      EXPECT_EQ(rgba[4 * x + 1], rgba[4 * x]);
      EXPECT_EQ(rgba[4 * x + 2], rgba[4 * x]);
      EXPECT_EQ(rgba[4 * x + 3], '\xFF');
    }
  }
  // An orientation outside 1 to 8 is treated as 1, upright.
  EXPECT_EQ(apply_orientation(grey, 3, 2, 1, 9), apply_orientation(grey, 3, 2, 1, 1));
  const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
  // Two pixels side by side become two rows, the left one on top, with each RGB triple kept in
  // order and an opaque alpha added.
  EXPECT_EQ(apply_orientation(rgb, 2, 1, 3, 6), std::string("\x01\x02\x03\xFF\x04\x05\x06\xFF", 8));
}

}  // namespace
}  // namespace quilmora::photos
