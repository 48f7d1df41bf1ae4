/*
 * Checks the life of a saved window record: which JSON text counts as usable, how a write merges
 * into the state file, and whether a saved place can still be seen on the monitors present. The
 * first and last tests run tables of cases against functions that get all their input as
 * arguments. The middle one works on a file in a temporary folder, where each step builds on what
 * the step before left there.
 */
#include "window/window_state.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "temp_folder.hpp"

namespace quilmora {
namespace {

TEST(WindowState, UsableOnlyWithWholeNumbersOfAtLeast320By240) {
  const struct {
    const char* text;
    bool usable;
  } cases[] = {
      {R"({"main":{"width":1280,"height":800,"x":40,"y":30,"maximized":false}})", true},
      {R"({"main":{"width":320,"height":240}})", true},
      {R"({"main":{"width":300,"height":800}})", false},
      {R"({"main":{"width":1280,"height":239}})", false},
      {R"({"main":{"width":1280.0,"height":800}})", false},
      {R"({"main":{"width":-1280,"height":800}})", false},
      {R"({"main":{"width":"1280","height":800}})", false},
      {R"({"main":{"height":800}})", false},
      {R"({"other":{"width":1280,"height":800}})", false},
      {R"({"main":[1280,800]})", false},
      {R"({"main":{"width":1280,"height":800})", false},
      {"", false},
  };
  // The text is printed on failure, since the loop gives no other hint of which row went wrong.
  for (const auto& expected : cases) {
    EXPECT_EQ(usable_window_record(expected.text, "main").has_value(), expected.usable) << expected.text;
  }
  // A negative x is valid, as a window may start left of the origin, whereas the table above
  // refuses a negative width.
  const auto record =
      usable_window_record(R"({"main":{"width":1280,"height":800,"x":-40,"y":30,"maximized":true}})", "main");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->width, 1280u);
  EXPECT_EQ(record->x, std::optional<std::int32_t>(-40));
  EXPECT_TRUE(record->maximized);
  // A position needs both numbers, each within 32 bits.
  EXPECT_FALSE(usable_window_record(R"({"main":{"width":1280,"height":800,"x":5}})", "main")->x.has_value());
  // 5000000000 is above the 32-bit maximum of 2147483647. Only the position is dropped: the record
  // itself stays usable, which the arrow relies on.
  EXPECT_FALSE(usable_window_record(R"({"main":{"width":1280,"height":800,"x":5000000000,"y":1}})", "main")->x);
}

TEST(WindowState, WritingKeepsTheOtherWindowsRecords) {
  testing_support::TempFolder roaming;
  // This entry would not pass as a usable record, having no height and a width below 320, yet the
  // write must carry it over unchanged.
  testing_support::write_text(window_state_file(roaming.path()), R"({"other":{"width":5}})");
  write_window_record(roaming.path(), "main", {.width = 1200, .height = 700, .x = 10, .y = 20, .maximized = true});
  const auto saved = nlohmann::json::parse(testing_support::read_text(window_state_file(roaming.path())));
  EXPECT_EQ(saved["other"], nlohmann::json({{"width", 5}}));
  EXPECT_EQ(saved["main"]["width"], 1200);
  EXPECT_EQ(saved["main"]["y"], 20);
  EXPECT_EQ(saved["main"]["maximized"], true);
  // The record passed in sets none of these, but they must still be present in the file.
  for (const char* member : {"prev_x", "prev_y", "visible", "decorated", "fullscreen"}) {
    EXPECT_TRUE(saved["main"].contains(member)) << member;
  }
  EXPECT_EQ(read_window_record(roaming.path(), "main")->height, 700u);
  // A window never seen at a normal size leaves the file alone.
  write_window_record(roaming.path(), "main", {});
  EXPECT_EQ(read_window_record(roaming.path(), "main")->height, 700u);
}

TEST(WindowState, OnScreenWhenSomeMonitorHoldsThePointBelowTheMiddleOfTheTopEdge) {
  const std::vector<platform::ScreenRect> one{{0, 0, 1920, 1080}};
  const std::vector<platform::ScreenRect> two{{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}};
  const std::vector<platform::ScreenRect> none;
  // The test point is x + width / 2 across and y + 8 down. For x 100, y -8 and width 1200 that is
  // (700, 0), the top row of the first monitor; y -9 gives -1 and misses. At x 1320 the middle is
  // 1920, one past the last column 1919 but the first column of the second monitor. For y 1300 the
  // point is at 1308, below the second monitor's end at 1240.
  const struct {
    int x, y, width;
    // A reference, so the lists above must outlive the table.
    const std::vector<platform::ScreenRect>& monitors;
    bool on_screen;
  } cases[] = {
      {100, 100, 1200, one, true},    {100, -8, 1200, one, true},      // the test point lands on the top row
      {100, -9, 1200, one, false},    {-1300, 100, 1200, one, false},  // wholly to the left
      {-500, 100, 1200, one, true},                                    // its middle is still on the screen
      {1320, 100, 1200, one, false},                                   // middle at 1920: just off the one monitor...
      {1320, 100, 1200, two, true},                                    // ...and on the second one
      {2000, -208, 1200, two, true},                                   // 8 pixels above the second monitor's top edge
      {2000, 1300, 1200, two, false},  // below the second one, where the first has ended too
      {100, 100, 1200, none, false},   // every monitor detached
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(window_on_screen(expected.x, expected.y, expected.width, expected.monitors), expected.on_screen)
        << expected.x << "," << expected.y << " over " << expected.monitors.size() << " monitors";
  }
}

}  // namespace
}  // namespace quilmora
