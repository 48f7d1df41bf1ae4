#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "app/launch_mode.hpp"
#include "common/guarded.hpp"
#include "common/once_cell.hpp"
#include "desktop_api/album_places.hpp"
#include "export/export_state.hpp"
#include "photos/photo_ledger.hpp"
#include "platform/desktop_icons.hpp"
#include "update/updater.hpp"

namespace quilmora {

namespace server {
class HttpClient;
class SessionJar;
}  // namespace server

// Folder id to absolute path ("folders.json").
using FolderRegistry = std::map<std::string, std::string>;

// Fixed facts about this installation and run.
struct InstallInfo {
  // The per-user install folder; empty when there is none.
  std::filesystem::path install_dir;
  // The real per-user data folder, also in installer and uninstaller runs, whose working folder lies elsewhere.
  std::filesystem::path data_dir;
  // The per-user settings folder of the application; empty when it cannot be determined.
  std::filesystem::path roaming_dir;
  std::string identifier;
  LaunchMode mode = LaunchMode::Run;
};

// Holds back a close while the page reports an export.
struct CloseGuard {
  // Hands the window a changed hold; the window calls `passed` once the page has it (or cannot get it). Called
  // under `mutex` from a request thread, so it must only queue work: the window's loop does the rest.
  using HoldListener = std::function<void(std::function<void()> passed)>;

  CloseGuard() = default;
  // Moves carry the values, never the lock: for a state record that is assembled and then shared.
  CloseGuard(CloseGuard&& other) noexcept
      : first_refusal(other.first_refusal),
        hold_listener(std::move(other.hold_listener)),
        exporting(other.exporting.load()),
        close_allowed(other.close_allowed.load()) {}
  CloseGuard& operator=(CloseGuard&& other) noexcept {
    first_refusal = other.first_refusal;
    hold_listener = std::move(other.hold_listener);
    exporting = other.exporting.load();
    close_allowed = other.close_allowed.load();
    return *this;
  }

  std::mutex mutex;
  // When the first close of the current busy period was refused; under `mutex`.
  std::optional<std::chrono::steady_clock::time_point> first_refusal;
  // The window while it has a page; under `mutex`, so a window that cleared it is never called again.
  HoldListener hold_listener;
  // The page reports an export in progress.
  std::atomic<bool> exporting{false};
  // Once set, every later close or exit request passes; never cleared.
  std::atomic<bool> close_allowed{false};
};

// State of the "/__desktop/" routes, built once at start-up. Fields that change later carry their own locks;
// the rest are fixed once set-up has built the record.
struct DesktopApiState {
  std::filesystem::path folders_file;
  // False when `folders_file` was there at start but could not be read: it is left as it was, so its ids come
  // back at the next start, and the folders of this run live in memory only.
  bool folders_file_writable = true;
  std::filesystem::path parts_file;
  Guarded<FolderRegistry> folders;
  // Paths of the ".quilmora-part" files being written; rewritten to `parts_file` after every change.
  Guarded<std::set<std::string>> live_parts;
  ExportState export_state;
  std::filesystem::path settings_file;
  // The settings object as the page last stored it; always a JSON object.
  Guarded<nlohmann::json> settings{nlohmann::json::object()};
  InstallInfo install;
  photos::PhotoLedger photos;
  // Folder and file dialogs (zenity, else kdialog); each blocks its calling thread, at most one of each kind open.
  // Callers treat an unset function as "no choice".
  std::function<std::optional<std::filesystem::path>(std::string_view title,
                                                     const std::optional<std::filesystem::path>& start)>
      pick_folder;
  std::function<std::optional<std::filesystem::path>(std::string_view title)> pick_file;
  // Ends the program about 150 ms later with exit code 0; returns at once.
  std::function<void()> request_exit;
  std::shared_ptr<Updater> updater;
  CloseGuard close_guard;
  std::uint16_t port = 0;
  // Where the session entry redirects: "/album" for the main window, "/setup.html" for the setup window.
  std::string start_path = "/album";
  // The icons the installer writes; empty where nothing installs.
  std::span<const platform::DesktopIcon> desktop_icons;
  // True while this user's application runs (it holds its single-instance guard); unset counts as not running.
  std::function<bool()> application_running;
  // Held for the length of an installation or removal, so a second one meanwhile is refused as "busy".
  std::shared_ptr<std::mutex> setup_action = std::make_shared<std::mutex>();

  // The port a run takes unless another program holds it: 47861, or the one a test names.
  std::uint16_t usual_port = 47861;
  // This run took the port that the restart before it asked for.
  bool requested_port = false;
  // The main window's browser profile, which keeps the page's stored data per origin, and so per port.
  std::filesystem::path profile_folder;
  // "album-places.json": the record of `places`, rewritten under its lock after every change.
  std::filesystem::path places_file;
  Guarded<desktop_api::AlbumPlaces> places;
  // Where a carry-over leaves the backups of one run for the next.
  std::filesystem::path carry_folder;
  // Notes that the program is to start again on the port once this run has ended; false when it cannot start
  // itself again. Unset: no restart.
  std::function<bool(std::uint16_t port)> restart_on;
};

// Everything that outlives one request. Built once before the gate starts and never replaced.
struct ServerState {
  // Where "/api/" requests are forwarded; no trailing "/".
  std::string api_base;
  // The maker's site origin, sent as the Origin of forwarded requests.
  std::string origin;
  // X-Quilmora-Client of forwarded requests.
  std::string client_header;
  // The working data folder.
  std::filesystem::path data_dir;
  // Always false: the proxy refuses "/api/dev" routes.
  bool dev_routes = false;
  // Built by the first forwarded request that needs them, then shared by all.
  OnceCell<std::shared_ptr<server::HttpClient>> proxy_client;
  OnceCell<std::shared_ptr<server::SessionJar>> session_jar;
  DesktopApiState desktop;
  // The embedded page file for a path relative to the site root ("" stands for "index.html"), decompressed.
  std::function<std::optional<std::string>(std::string_view)> lookup_asset;
};

}  // namespace quilmora
