#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/server_state.hpp"

namespace quilmora {

// How long after the first refused close a close goes through without the page: a page that hangs must not keep
// the window open for ever.
inline constexpr std::chrono::seconds kCloseGracePeriod{10};

// The setting "general.confirmCloseWhileExporting": on unless it is the boolean false.
bool confirms_close_while_exporting(const nlohmann::json& settings);

enum class CloseVerdict { Pass, Refuse };

// What the page says of its own work when it asks to keep the window: an album still unsaved or being written
// would be lost with the page.
enum class PageWork { Saved, Saving };

// True while an export runs and the settings ask before closing during one: a kept close is then put to the user
// as a question, otherwise the page saves its work and quits.
bool close_asks_about_export(DesktopApiState& state);

// Decides one close of window "main", or one exit request that carries no exit code. It refuses while the page
// reports an export and the setting is on, or while the page is still saving its work, until more than the grace
// period has passed since the first refusal after the last busy report (the page sends one whenever it answers a
// held close without quitting, so each held close has a grace period of its own); every pass sets `close_allowed`,
// after which everything passes. Only the decision: bringing the window forward and telling the page are the caller's.
CloseVerdict close_guard(DesktopApiState& state,
                         std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now(),
                         PageWork page = PageWork::Saved);

}  // namespace quilmora
