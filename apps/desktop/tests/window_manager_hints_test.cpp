#include "platform/window_manager_hints.hpp"

#include <gtest/gtest.h>

namespace quilmora::platform {
namespace {

TEST(WindowManagerHints, IconFieldsAreSizeThenArgbRowsPerImage) {
  const std::vector<RgbaImage> images = {
      {2, 1, {0x11, 0x22, 0x33, 0xFF, 0xAA, 0xBB, 0xCC, 0x00}},
      {2, 2, {1, 2, 3}},  // pixels that do not fill the image: left out
      {1, 1, {0x01, 0x02, 0x03, 0x80}},
  };
  EXPECT_EQ(net_wm_icon(images), (PropertyFields{2, 1, 0xFF112233, 0x00AABBCC, 1, 1, 0x80010203}));
  EXPECT_TRUE(net_wm_icon({}).empty());
}

TEST(WindowManagerHints, SizeLimitsGoIntoTheBrowsersOwnHints) {
  // As Chromium writes them: position, its own smallest size and gravity.
  const PropertyFields chromium = {532, 10, 10, 0, 0, 500, 143, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};

  const auto smallest = normal_hints_with(chromium, {1024, 680}, std::nullopt);
  EXPECT_EQ(smallest, (PropertyFields{532 | 16, 10, 10, 0, 0, 1024, 680, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}));

  const auto fixed = normal_hints_with(chromium, {960, 620}, PixelSize{960, 620});
  EXPECT_EQ(fixed, (PropertyFields{532 | 16 | 32, 10, 10, 0, 0, 960, 620, 960, 620, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
  // Already as wanted: nothing to write again, so our own change does not start another.
  EXPECT_EQ(normal_hints_with(fixed, {960, 620}, PixelSize{960, 620}), fixed);

  // No hints yet, or the short form of older clients.
  EXPECT_EQ(normal_hints_with({}, {1, 2}, std::nullopt),
            (PropertyFields{16, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(normal_hints_with(PropertyFields(15, 0), {1, 2}, std::nullopt).size(), 18U);
}

TEST(WindowManagerHints, AFixedWindowCanBeMovedMinimizedAndClosedOnly) {
  const struct {
    PropertyFields browser;
    PropertyFields fixed;
  } cases[] = {
      // The window manager's decorations, all of them: resize handles and the maximize button come off.
      {{2, 0, 1, 0, 0}, {3, 4 | 8 | 32, 1 | 4 | 64, 0, 0}},
      // The browser draws its own frame: it stays without decorations.
      {{2, 0, 0, 0, 0}, {3, 4 | 8 | 32, 0, 0, 0}},
      // Decorations named one by one are the browser's choice.
      {{2, 0, 8 | 16, 0, 0}, {3, 4 | 8 | 32, 8 | 16, 0, 0}},
      {{}, {1, 4 | 8 | 32, 0, 0, 0}},
  };
  for (const auto& [browser, fixed] : cases) {
    EXPECT_EQ(motif_hints_fixed(browser), fixed);
    EXPECT_EQ(motif_hints_fixed(fixed), fixed);
  }
}

}  // namespace
}  // namespace quilmora::platform
