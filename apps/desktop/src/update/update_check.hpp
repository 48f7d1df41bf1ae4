#pragma once

#include <memory>

#include "update/updater.hpp"

namespace quilmora {

// One check: fetches the feed, and offers its entry for this platform when the signature verifies with the
// built-in key, the version is newer than the running one and the installer lies on the site. A rejected entry
// withdraws an earlier offer; a failed fetch keeps it and says "offline". Never touches a running or finished
// download. Nothing happens while updating is disabled.
void check_for_update(Updater& updater);

// Body of the update thread: a check 8 seconds after start, then one every 6 hours. Never returns.
[[noreturn]] void update_loop(std::shared_ptr<Updater> updater);

}  // namespace quilmora
