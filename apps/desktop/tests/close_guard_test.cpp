#include "window/close_guard.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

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

TEST(CloseGuard, HoldsForThePagesSavingUntilTheGracePeriodIsOver) {
  // Whatever the export and the setting: a page still writing its work would lose it with the window.
  DesktopApiState state;
  set_settings(state, {{"general.confirmCloseWhileExporting", false}});
  report_busy(state, true);
  EXPECT_EQ(close_guard(state, t0, PageWork::Saving), CloseVerdict::Refuse);
  EXPECT_EQ(close_guard(state, t0 + 10s, PageWork::Saving), CloseVerdict::Refuse);
  EXPECT_FALSE(state.close_guard.close_allowed.load());
  EXPECT_EQ(close_guard(state, t0 + 10500ms, PageWork::Saving), CloseVerdict::Pass);
  EXPECT_TRUE(state.close_guard.close_allowed.load());
}

TEST(CloseGuard, EachCloseThePageHoldsHasAGracePeriodOfItsOwn) {
  // The page answers a held close by quitting or, when its save failed, by sending its state again; only a page
  // that never answers is closed on the first refusal's count.
  enum class Step { Close, PageAnswers };
  const struct {
    const char* name;
    std::vector<std::tuple<Step, Clock::duration, CloseVerdict>> steps;  // the verdict of each close
  } cases[] = {
      {"a page that never answers",
       {{Step::Close, 0s, CloseVerdict::Refuse}, {Step::Close, 10500ms, CloseVerdict::Pass}}},
      {"a refusal that ended in a failed save, then a close during a save a minute later",
       {{Step::Close, 0s, CloseVerdict::Refuse},
        {Step::PageAnswers, 1s, {}},
        {Step::Close, 60s, CloseVerdict::Refuse},
        {Step::Close, 70s, CloseVerdict::Refuse},
        {Step::Close, 70500ms, CloseVerdict::Pass}}},
  };
  for (const auto& sequence : cases) {
    DesktopApiState state;
    for (const auto& [step, at, verdict] : sequence.steps) {
      if (step == Step::PageAnswers) {
        report_busy(state, false);
        continue;
      }
      EXPECT_EQ(close_guard(state, t0 + at, PageWork::Saving), verdict)
          << sequence.name << " at " << std::chrono::duration<double>(at).count() << " s";
    }
  }
}

TEST(CloseGuard, AKeptCloseIsDecidedAgainOnceThePageSaysWhetherItIsSaving) {
  // The window's sequence: the page's question is answered "stay" as if it were saving, then the page's answer
  // decides whether the run ends at once or the page is told.
  const struct {
    const char* name;
    bool exporting;
    bool confirm;
    PageWork page;
    CloseVerdict after_answer;
    bool asks;  // the page is told to ask the user rather than save and quit
  } cases[] = {
      {"nothing to save, no export", false, true, PageWork::Saved, CloseVerdict::Pass, false},
      {"saving, no export", false, true, PageWork::Saving, CloseVerdict::Refuse, false},
      {"an export the setting asks about", true, true, PageWork::Saved, CloseVerdict::Refuse, true},
      {"an export with the setting off", true, false, PageWork::Saved, CloseVerdict::Pass, false},
      {"saving during an export with the setting off", true, false, PageWork::Saving, CloseVerdict::Refuse, false},
  };
  for (const auto& expected : cases) {
    DesktopApiState state;
    set_settings(state, {{"general.confirmCloseWhileExporting", expected.confirm}});
    report_busy(state, expected.exporting);
    EXPECT_EQ(close_guard(state, t0, PageWork::Saving), CloseVerdict::Refuse) << expected.name;
    EXPECT_EQ(close_guard(state, t0, expected.page), expected.after_answer) << expected.name;
    EXPECT_EQ(state.close_guard.close_allowed.load(), expected.after_answer == CloseVerdict::Pass) << expected.name;
    EXPECT_EQ(close_asks_about_export(state), expected.asks) << expected.name;
  }
}

}  // namespace
}  // namespace quilmora
