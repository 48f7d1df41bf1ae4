#include "desktop_api/update_routes.hpp"

#include <fcntl.h>

#include <array>
#include <optional>
#include <string>
#include <thread>

#include "app/server_state.hpp"
#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "desktop_api/replies.hpp"
#include "platform/spawn.hpp"
#include "update/update_check.hpp"
#include "update/update_download.hpp"
#include "update/updater.hpp"
#include "window/external_link.hpp"

namespace quilmora::desktop_api {
namespace {

// Set-up always makes an updater; a state assembled without one (a test's) reads as a fresh manual copy.
std::shared_ptr<Updater> updater_of(DesktopApiState& state) {
  static const auto fresh = [] {
    auto updater = std::make_shared<Updater>();
    updater->site_origin = kSiteOrigin;
    return updater;
  }();
  return state.updater ? state.updater : fresh;
}

}  // namespace

using nlohmann::json;

UpdateEffects system_update_effects() {
  return UpdateEffects{
      .open_url = [](std::string_view address) { return quilmora::open_external_url(address); },
      .start_installer =
          [](int installer_fd, const std::filesystem::path& installer) {
            const std::array<std::string, 1> arguments{"--apply-update"};
            return platform::spawn_descriptor_detached(installer_fd, installer.native(), arguments);
          },
      .run_in_background =
          [](std::function<void()> work) {
            try {
              std::thread(std::move(work)).detach();
            } catch (const std::system_error&) {
              return false;
            }
            return true;
          },
  };
}

std::string download_page_address(const Updater& updater) { return updater.site_origin + "/tai-xuong/"; }

json update_status(Updater& updater) {
  std::lock_guard lock(updater.mutex);
  json latest = nullptr;
  if (updater.latest) {
    latest = {{"version", updater.latest->version},
              {"notesVi", updater.latest->notes_vi},
              {"notesEn", updater.latest->notes_en},
              {"size", updater.latest->size}};
  }
  json progress = nullptr;
  if (updater.phase == UpdatePhase::Downloading) {
    progress = {{"done", updater.progress_done}, {"total", updater.latest ? updater.latest->size : 0}};
  }
  return {{"state", update_phase_text(updater.phase)},
          {"current", kVersion},
          {"manual", !updater.installed_exe.has_value()},
          {"latest", std::move(latest)},
          {"progress", std::move(progress)},
          {"error", updater.error ? json(*updater.error) : json(nullptr)}};
}

ApiReply update_route(DesktopApiState& state) { return {200, update_status(*updater_of(state))}; }

// The reply is taken at once, so it normally still shows the state from before the check, or "checking".
ApiReply update_check_route(DesktopApiState& state, const UpdateEffects& effects) {
  auto updater = updater_of(state);
  if (updater->enabled() && effects.run_in_background) {
    effects.run_in_background([updater] { check_for_update(*updater); });
  }
  return {200, update_status(*updater)};
}

ApiReply update_start_route(DesktopApiState& state, const UpdateEffects& effects) {
  auto updater = updater_of(state);
  std::optional<DownloadJob> job;
  {
    std::lock_guard lock(updater->mutex);
    const bool offered = updater->phase == UpdatePhase::Available || updater->phase == UpdatePhase::Error;
    if (!offered || !updater->latest) return reply_failure(409, "no_update");
    const auto& entry = *updater->latest;
    job = DownloadJob{
        .updater = updater, .version = entry.version, .url = entry.url, .sha256 = entry.sha256, .size = entry.size};
    if (updater->installed_exe) {
      // Marked before the thread exists, so a second start sees "downloading" and is refused.
      updater->phase = UpdatePhase::Downloading;
      updater->error.reset();
      updater->progress_done = 0;
    }
  }
  if (!updater->installed_exe) {
    if (!effects.open_url || !effects.open_url(download_page_address(*updater))) return reply_failure(409, "open");
    return {200, update_status(*updater)};
  }
  const bool started =
      effects.run_in_background && effects.run_in_background([job = std::move(*job)] { download_update(job); });
  if (!started) {
    std::lock_guard lock(updater->mutex);
    updater->phase = UpdatePhase::Error;
    updater->error = "net";
  }
  return {200, update_status(*updater)};
}

ApiReply update_apply_route(DesktopApiState& state, const UpdateEffects& effects) {
  // A plain read: the close guard's lock guards only the time of the first refused close.
  if (state.close_guard.exporting.load()) return reply_failure(409, "busy");
  auto updater = updater_of(state);
  if (!updater->installed_exe) {
    if (!effects.open_url || !effects.open_url(download_page_address(*updater))) return reply_failure(500, "open");
    return {200, {{"manual", true}, {"ok", true}}};
  }
  {
    // Held while the installer is checked and started, so a status request waits until the apply has decided.
    std::lock_guard lock(updater->mutex);
    if (updater->phase != UpdatePhase::Ready || !updater->downloaded || !updater->latest) {
      return reply_failure(409, "not_ready");
    }
    // The file is checked and started through one descriptor: a file put in its place after the check never runs.
    UniqueFd installer(::open(updater->downloaded->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!installer || !verify_download(installer.get(), updater->latest->size, updater->latest->sha256)) {
      updater->phase = UpdatePhase::Error;
      updater->error = "sha";
      return reply_failure(500, "sha");
    }
    if (!effects.start_installer || !effects.start_installer(installer.get(), *updater->downloaded))
      return reply_failure(500, "spawn");
  }
  state.close_guard.close_allowed.store(true);
  if (state.request_exit) state.request_exit();
  return {200, {{"manual", false}, {"ok", true}}};
}

}  // namespace quilmora::desktop_api
