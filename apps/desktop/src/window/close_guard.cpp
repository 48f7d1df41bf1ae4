#include "window/close_guard.hpp"

#include "app/settings_file.hpp"

namespace quilmora {

bool confirms_close_while_exporting(const nlohmann::json& settings) {
  const auto value = settings_value(settings, "general.confirmCloseWhileExporting");
  return !(value && value->is_boolean() && !value->get<bool>());
}

namespace {

bool confirm_setting(DesktopApiState& state) {
  return state.settings.with([](const nlohmann::json& settings) { return confirms_close_while_exporting(settings); });
}

}  // namespace

bool close_asks_about_export(DesktopApiState& state) {
  return confirm_setting(state) && state.close_guard.exporting.load();
}

CloseVerdict close_guard(DesktopApiState& state, std::chrono::steady_clock::time_point now, PageWork page) {
  // The settings lock and the guard's lock are taken one after the other, never together.
  const bool confirm = confirm_setting(state);
  auto& guard = state.close_guard;
  if (guard.close_allowed.load()) return CloseVerdict::Pass;

  std::lock_guard lock(guard.mutex);
  const bool hold = (guard.exporting.load() && confirm) || page == PageWork::Saving;
  if (!guard.first_refusal) {
    if (hold) {
      guard.first_refusal = now;
      return CloseVerdict::Refuse;
    }
    guard.close_allowed = true;
    return CloseVerdict::Pass;
  }
  // A clock that reads earlier than the refusal counts as no time passed.
  const auto waited = now > *guard.first_refusal ? now - *guard.first_refusal : std::chrono::steady_clock::duration{};
  if (!hold || waited > kCloseGracePeriod) {
    guard.close_allowed = true;
    return CloseVerdict::Pass;
  }
  return CloseVerdict::Refuse;
}

}  // namespace quilmora
