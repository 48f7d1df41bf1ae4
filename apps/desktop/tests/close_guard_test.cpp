#include "window/close_guard.hpp"

#include <gtest/gtest.h>

namespace quilmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The busy route's effect: the flag, then a fresh count.
void report_busy(DesktopApiState& state, bool exporting) {
  state.close_guard.exporting = exporting;
  std::lock_guard lock(state.close_guard.mutex);
  state.close_guard.first_refusal.reset();
}

void set_settings(DesktopApiState& state, nlohmann::json settings) {
  state.settings.with([&](nlohmann::json& stored) { stored = std::move(settings); });
}

const Clock::time_point t0 = Clock::time_point() + 1000s;

TEST(CloseGuard, RefusesWhileExportingUntilTheGracePeriodIsOver) {
  DesktopApiState state;
  report_busy(state, true);
  EXPECT_EQ(close_guard(state, t0), CloseVerdict::Refuse);
  EXPECT_EQ(close_guard(state, t0 + 5s), CloseVerdict::Refuse);
  EXPECT_EQ(close_guard(state, t0 + 10s), CloseVerdict::Refuse);  // exactly 10 s still refuses
  EXPECT_EQ(close_guard(state, t0 - 1s), CloseVerdict::Refuse);   // a clock that reads earlier counts as no time
  EXPECT_FALSE(state.close_guard.close_allowed.load());
  EXPECT_EQ(close_guard(state, t0 + 10500ms), CloseVerdict::Pass);
  EXPECT_TRUE(state.close_guard.close_allowed.load());
  // Allowed for good: a new export and a fresh count change nothing.
  report_busy(state, true);
  EXPECT_EQ(close_guard(state, t0 + 11s), CloseVerdict::Pass);
}

TEST(CloseGuard, ABusyReportStartsTheCountAfresh) {
  DesktopApiState state;
  report_busy(state, true);
  EXPECT_EQ(close_guard(state, t0), CloseVerdict::Refuse);
  report_busy(state, true);  // a new export at 8 s
  EXPECT_EQ(close_guard(state, t0 + 12s), CloseVerdict::Refuse);
  EXPECT_EQ(close_guard(state, t0 + 21s), CloseVerdict::Refuse);
  EXPECT_EQ(close_guard(state, t0 + 22500ms), CloseVerdict::Pass);
}

TEST(CloseGuard, PassesWhenTheExportEndedAfterARefusal) {
  DesktopApiState state;
  report_busy(state, true);
  EXPECT_EQ(close_guard(state, t0), CloseVerdict::Refuse);
  state.close_guard.exporting = false;  // without the fresh count, as a racing report would leave it
  EXPECT_EQ(close_guard(state, t0 + 1s), CloseVerdict::Pass);
  EXPECT_TRUE(state.close_guard.close_allowed.load());
}

TEST(CloseGuard, TheSettingTurnsItOffOnlyAsTheBooleanFalse) {
  const struct {
    nlohmann::json settings;
    CloseVerdict first_close;
  } cases[] = {
      {nlohmann::json::object(), CloseVerdict::Refuse},
      {{{"general.confirmCloseWhileExporting", true}}, CloseVerdict::Refuse},
      {{{"general.confirmCloseWhileExporting", "false"}}, CloseVerdict::Refuse},
      {{{"general.confirmCloseWhileExporting", 0}}, CloseVerdict::Refuse},
      {{{"general.confirmCloseWhileExporting", false}}, CloseVerdict::Pass},
      {{{"general", {{"confirmCloseWhileExporting", false}}}}, CloseVerdict::Pass},
  };
  for (const auto& expected : cases) {
    DesktopApiState state;
    set_settings(state, expected.settings);
    report_busy(state, true);
    EXPECT_EQ(close_guard(state, t0), expected.first_close) << expected.settings.dump();
  }
}

TEST(CloseGuard, NotExportingOrAlreadyAllowedPassesAtOnce) {
  DesktopApiState idle;
  EXPECT_EQ(close_guard(idle, t0), CloseVerdict::Pass);
  EXPECT_TRUE(idle.close_guard.close_allowed.load());

  DesktopApiState quitting;  // the quit route sets the flag before it asks for the exit
  report_busy(quitting, true);
  quitting.close_guard.close_allowed = true;
  EXPECT_EQ(close_guard(quitting, t0), CloseVerdict::Pass);
  EXPECT_FALSE(quitting.close_guard.first_refusal.has_value());
}

}  // namespace
}  // namespace quilmora
