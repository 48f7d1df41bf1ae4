#include "window/window_frame.hpp"

#include <gtest/gtest.h>

namespace quilmora {
namespace {

TEST(WindowFrame, TheFrameIsTheWindowLessItsPageAndOnlyWhenThePageFitsInside) {
  const struct {
    LogicalSize outer;
    LogicalSize viewport;
    std::optional<WindowFrame> frame;
  } cases[] = {
      {{1440, 900}, {1440, 844}, WindowFrame{0, 56}},   // the browser's own title bar
      {{1440, 900}, {1440, 757}, WindowFrame{0, 143}},  // and an info bar below it
      {{1440, 900}, {1440, 900}, WindowFrame{0, 0}},    // the window manager draws the title bar
      {{1442, 902}, {1440, 870}, WindowFrame{2, 32}},   // borders as well
      {{1440, 900}, {0, 0}, std::nullopt},              // not laid out yet
      {{1440, 900}, {1441, 844}, std::nullopt},
      {{1440, 900}, {1440, 901}, std::nullopt},
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(window_frame(expected.outer, expected.viewport), expected.frame)
        << expected.viewport.width << "x" << expected.viewport.height;
  }
}

TEST(WindowFrame, SizeHintsLeaveThePageItsSizeAtEveryScale) {
  const struct {
    double scale;
    WindowFrame frame;
    LogicalSize inner;
    platform::PixelSize hint;
  } cases[] = {
      {1, {0, 56}, {1024, 680}, {1024, 736}},
      {1, {0, 0}, {1024, 680}, {1024, 680}},
      {2, {0, 56}, {960, 620}, {1920, 1352}},
      {1.25, {2, 33}, {1024, 680}, {1283, 891}},  // 1026 x 713 logical, to the nearest pixel
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(size_hint(expected.inner, expected.frame, expected.scale), expected.hint) << expected.scale;
  }
}

TEST(WindowFrame, TheStoreKeepsThePagesSizeAndTheWindowsPlaceInScreenPixelsAndGivesThemBack) {
  const struct {
    double scale;
    WindowFrame frame;
    WindowBounds bounds;
    WindowRecord stored;
  } cases[] = {
      {1, {0, 56}, {100, 60, 1200, 816}, {.width = 1200, .height = 760, .x = 100, .y = 60}},
      {1, {0, 0}, {-40, 0, 1300, 820}, {.width = 1300, .height = 820, .x = -40, .y = 0}},
      {2, {0, 56}, {100, 60, 1200, 816}, {.width = 2400, .height = 1520, .x = 200, .y = 120}},
      {1.25, {2, 33}, {101, 61, 1001, 734}, {.width = 1249, .height = 876, .x = 126, .y = 76}},
  };
  for (const auto& expected : cases) {
    const auto stored = stored_place(expected.bounds, expected.frame, expected.scale);
    ASSERT_TRUE(stored) << expected.scale;
    EXPECT_EQ(stored->width, expected.stored.width) << expected.scale;
    EXPECT_EQ(stored->height, expected.stored.height) << expected.scale;
    EXPECT_EQ(stored->x, expected.stored.x) << expected.scale;
    EXPECT_EQ(stored->y, expected.stored.y) << expected.scale;
    EXPECT_FALSE(stored->maximized);
    // The record gives the same window back: what a restore reads is what the last run stored.
    const auto restored = restored_bounds(*stored, expected.frame, expected.scale);
    EXPECT_EQ(restored.left, expected.bounds.left) << expected.scale;
    EXPECT_EQ(restored.top, expected.bounds.top) << expected.scale;
    EXPECT_EQ(restored.size, (LogicalSize{expected.bounds.width, expected.bounds.height})) << expected.scale;
    EXPECT_EQ(inner_screen_size(expected.bounds, expected.frame, expected.scale),
              (platform::PixelSize{expected.stored.width, expected.stored.height}));
  }
  // A window no larger than its frame leaves no record and has no page to measure.
  EXPECT_FALSE(stored_place({0, 0, 1440, 56}, {0, 56}, 1));
  EXPECT_FALSE(inner_screen_size({0, 0, 1440, 40}, {0, 56}, 1));
}

TEST(WindowFrame, ARestoredRecordWithoutAPlaceOrOfAHugeSizeStaysWithinTheBrowsersReach) {
  const auto unplaced = restored_bounds({.width = 1280, .height = 800}, {0, 56}, 1);
  EXPECT_FALSE(unplaced.left);
  EXPECT_FALSE(unplaced.top);
  EXPECT_EQ(unplaced.size, (LogicalSize{1280, 856}));
  const auto huge = restored_bounds({.width = 4'000'000'000U, .height = 4'000'000'000U, .x = 0, .y = 0}, {0, 56}, 1);
  EXPECT_EQ(huge.size, (LogicalSize{kLargestWindowSide, kLargestWindowSide + 56}));
}

}  // namespace
}  // namespace quilmora
