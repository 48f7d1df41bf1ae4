#include "desktop_api/update_routes.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "common/ascii.hpp"
#include "common/digest.hpp"
#include "common/unique_fd.hpp"
#include "desktop_api/replies.hpp"
#include "lib/external_link.hpp"
#include "lib/product.hpp"
#include "lib/server_state.hpp"
#include "lib/updater.hpp"
#include "platform/spawn.hpp"

namespace quilmora::desktop_api {
namespace {

// Set-up always makes an updater; a state assembled without one (a test's) reads as a fresh manual copy.
Updater& updater_of(DesktopApiState& state) {
  static Updater fresh;
  return state.updater ? *state.updater : fresh;
}

}  // namespace

using nlohmann::json;

UpdateEffects system_update_effects() {
  return UpdateEffects{
      .open_url = [](std::string_view address) { return quilmora::open_external_url(address); },
      .start_installer =
          [](const std::filesystem::path& installer) {
            const std::array<std::string, 1> arguments{"--apply-update"};
            return platform::spawn_detached(installer, arguments);
          },
  };
}

std::string download_page_address() { return std::string(kSiteOrigin) + "/tai-xuong/"; }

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

bool verify_download(const std::filesystem::path& file, std::uint64_t size, std::string_view sha256_hex) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  crypto_hash_sha256_state hashing;
  crypto_hash_sha256_init(&hashing);
  std::uint64_t total = 0;
  std::array<unsigned char, 256 * 1024> chunk;
  for (;;) {
    const auto got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > size) return false;
    crypto_hash_sha256_update(&hashing, chunk.data(), static_cast<unsigned long long>(got));
  }
  if (total != size) return false;
  Sha256Digest digest{};
  crypto_hash_sha256_final(&hashing, digest.data());
  return to_hex(digest) == ascii_lowercase(sha256_hex);
}

ApiReply update_route(DesktopApiState& state) { return {200, update_status(updater_of(state))}; }

// Checking the feed needs a verifying key; builds without one have updating disabled, so the route reports the
// status as it stands.
ApiReply update_check_route(DesktopApiState& state) { return {200, update_status(updater_of(state))}; }

ApiReply update_start_route(DesktopApiState& state, const UpdateEffects& effects) {
  auto& updater = updater_of(state);
  std::optional<UpdateManifestEntry> entry;
  {
    std::lock_guard lock(updater.mutex);
    const bool offered = updater.phase == UpdatePhase::Available || updater.phase == UpdatePhase::Error;
    if (!offered || !updater.latest) return reply_failure(409, "no_update");
    entry = *updater.latest;
  }
  if (!updater.installed_exe) {
    if (!effects.open_url || !effects.open_url(download_page_address())) return reply_failure(409, "open");
    return {200, update_status(updater)};
  }
  // This build carries no installer download, so an installed copy has nothing it could fetch.
  return reply_failure(409, "no_update");
}

ApiReply update_apply_route(DesktopApiState& state, const UpdateEffects& effects) {
  // A plain read: the close guard's lock guards only the time of the first refused close.
  if (state.close_guard.exporting.load()) return reply_failure(409, "busy");
  auto& updater = updater_of(state);
  if (!updater.installed_exe) {
    if (!effects.open_url || !effects.open_url(download_page_address())) return reply_failure(500, "open");
    return {200, {{"manual", true}, {"ok", true}}};
  }
  {
    // Held while the installer is checked and started, so a status request waits until the apply has decided.
    std::lock_guard lock(updater.mutex);
    if (updater.phase != UpdatePhase::Ready || !updater.downloaded || !updater.latest) {
      return reply_failure(409, "not_ready");
    }
    if (!verify_download(*updater.downloaded, updater.latest->size, updater.latest->sha256)) {
      updater.phase = UpdatePhase::Error;
      updater.error = "sha";
      return reply_failure(500, "sha");
    }
    if (!effects.start_installer || !effects.start_installer(*updater.downloaded)) {
      return reply_failure(500, "spawn");
    }
  }
  state.close_guard.close_allowed.store(true);
  if (state.request_exit) state.request_exit();
  return {200, {{"manual", false}, {"ok", true}}};
}

}  // namespace quilmora::desktop_api
