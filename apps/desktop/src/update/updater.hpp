#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/once_cell.hpp"

namespace quilmora {

namespace server {
class HttpClient;
}

using Ed25519PublicKey = std::array<std::uint8_t, 32>;

enum class UpdatePhase : std::uint8_t { Idle = 0, Checking = 1, Available = 2, Downloading = 3, Ready = 4, Error = 5 };

constexpr std::string_view update_phase_text(UpdatePhase phase) {
  switch (phase) {
    case UpdatePhase::Idle:
      return "idle";
    case UpdatePhase::Checking:
      return "checking";
    case UpdatePhase::Available:
      return "available";
    case UpdatePhase::Downloading:
      return "downloading";
    case UpdatePhase::Ready:
      return "ready";
    case UpdatePhase::Error:
      return "error";
  }
  return "idle";
}

// This platform's entry of the update manifest.
struct UpdateManifestEntry {
  std::string version;
  std::string url;
  std::uint64_t size = 0;
  std::string sha256;
  std::vector<std::string> notes_vi;
  std::vector<std::string> notes_en;
  std::string sig;
};

// Everything the shell knows about updates. The fields up to `http_client` are fixed at set-up; the rest change
// only under `mutex`, and network and file work happen outside it.
struct Updater {
  // Absent disables updating for the run.
  std::optional<Ed25519PublicKey> verifying_key;
  // The site that publishes the feed, the installers and the download page; no trailing "/".
  std::string site_origin;
  std::string feed_url;
  std::filesystem::path updates_dir;
  // Absent means manual mode: this copy never replaces itself and only opens the download page.
  std::optional<std::filesystem::path> installed_exe;
  // Shared by checks and downloads; built by the first that needs it.
  OnceCell<std::shared_ptr<server::HttpClient>> http_client;
  // The pause between download attempts; tests replace it.
  std::function<void(std::chrono::seconds)> pause = [](std::chrono::seconds length) {
    std::this_thread::sleep_for(length);
  };

  std::mutex mutex;
  std::optional<UpdateManifestEntry> latest;
  std::optional<std::string> error;
  std::optional<std::filesystem::path> downloaded;
  std::uint64_t progress_done = 0;
  UpdatePhase phase = UpdatePhase::Idle;

  bool enabled() const { return verifying_key.has_value(); }
};

}  // namespace quilmora
