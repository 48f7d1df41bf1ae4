#include "photos/decode/resize.hpp"

#include <gtest/gtest.h>

#include "photos/decode/orientation.hpp"

namespace quilmora::photos {
namespace {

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

struct Size {
  std::uint32_t w, h, tw, th;
};
const Size kSizes[] = {{97, 61, 13, 7}, {13, 7, 26, 14}, {40, 30, 40, 7}, {40, 30, 3, 30},
                       {1000, 3, 1, 1}, {5, 5, 10, 1},   {1, 1, 2, 2}};

TEST(ResizePixels, KeepsFlatColoursExactly) {
  for (const int channels : {1, 3}) {
    for (const auto& s : kSizes) {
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
    for (std::uint32_t x = 1; x < target; ++x) EXPECT_GE((*out)[x] + 1, (*out)[x - 1]) << target << " at " << x;
    EXPECT_NEAR((*out)[target / 2], 128, 3) << target;
  }
}

TEST(ResizePixels, RefusesPixelsThatDoNotMatchTheirSize) {
  const std::vector<std::uint8_t> pixels(10);
  EXPECT_FALSE(resize_pixels(pixels, 2, 2, 1, 1, 3));
  EXPECT_FALSE(resize_pixels(pixels, 10, 1, 1, 1, 2));
  const auto same = resize_pixels(pixels, 10, 1, 10, 1, 1);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, pixels);
}

TEST(ApplyOrientation, MapsEachCornerAndCopiesGrey) {
  // 3 x 2 grey samples 0..5; the output's first row for each orientation.
  const std::vector<std::uint8_t> grey = {0, 1, 2, 3, 4, 5};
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
  EXPECT_EQ(apply_orientation(grey, 3, 2, 1, 9), apply_orientation(grey, 3, 2, 1, 1));
  const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(apply_orientation(rgb, 2, 1, 3, 6), std::string("\x01\x02\x03\xFF\x04\x05\x06\xFF", 8));
}

}  // namespace
}  // namespace quilmora::photos
