#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/server_state.hpp"
#include "common/result.hpp"
#include "desktop_api/install_manifest.hpp"
#include "platform/desktop_icons.hpp"
#include "platform/environment.hpp"
#include "platform/folder_removal.hpp"

namespace quilmora::desktop_api {

// Where an installation puts one icon.
struct IconPlace {
  std::string size;       // "16x16" ... "512x512", "scalable"
  std::string extension;  // "png", "svg"
  std::filesystem::path file;
};

// Every file an installation may write, by the user's folders as they are now.
struct InstallLayout {
  std::filesystem::path install_dir;
  std::filesystem::path program;   // the installed executable
  std::filesystem::path manifest;  // "install-manifest.json"
  // "<app id>.desktop" in the applications folder and on the desktop; none when that folder is unknown.
  std::optional<std::filesystem::path> menu_entry;
  std::optional<std::filesystem::path> desktop_entry;
  // In the hicolor theme of the Local AppData folder's "icons".
  std::vector<IconPlace> icons;

  std::vector<std::filesystem::path> files() const;
};

InstallLayout install_layout(const InstallInfo& install, const platform::EnvironmentLookup& environment);

// The desktop entry of the installed program: it starts `program`, offers an "uninstall" action, and names the
// icon by the application identifier.
std::string desktop_entry_text(const std::filesystem::path& program, const std::filesystem::path& working_folder,
                               std::string_view identifier);

enum class DesktopShortcut { No, Yes };
enum class RemoveData { No, Yes };

// What the installer and the uninstaller reach outside their arguments; tests replace each part.
struct SetupSystem {
  platform::EnvironmentLookup environment = platform::process_environment();
  std::optional<std::filesystem::path> running_executable;
  std::span<const platform::DesktopIcon> icons;
  // True while this user's application runs; unset counts as not running.
  std::function<bool()> application_running;
  pid_t own_pid = ::getpid();
  std::chrono::milliseconds stop_grace = std::chrono::seconds(5);
  std::function<Status(const platform::RemovalPlan&, const platform::RemovalSchedule&)> schedule_removal =
      platform::schedule_removal;
  // How long an installation waits for the removal of an uninstallation a moment ago, and how it waits.
  std::chrono::milliseconds removal_wait = std::chrono::seconds(30);
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
  };
};

// Copies the running executable into the install folder and writes the manifest (first), the desktop entries,
// the icons and the uninstall record; removes an older installation. A removal of the install folder still under
// way (its second pass comes some six seconds after an uninstallation) is waited for first, up to
// `removal_wait`: it would take the new files with it. None on success, else "mode", "disk", "busy" (the
// application runs, or the removal did not end in time) or "registry". A desktop entry that cannot be written is
// only logged in the data folder.
std::optional<std::string> install_app(const InstallInfo& install, DesktopShortcut shortcut, const SetupSystem& system);

// The files of the older installation ("quilmora.exe", "uninstall.exe"), then its folder when that is empty;
// nothing else in it is touched. Failures are ignored.
void remove_old_install(const std::filesystem::path& folder);

// Starts the installed program from its folder without waiting for it; a failure is not reported.
void launch_installed_copy(const std::filesystem::path& install_dir);

// What a removal may take: the manifest's files and folders that an installation by this layout writes (any
// other listed path is ignored), always the program and the manifest, the install folder itself when empty, and the
// data folders given.
platform::RemovalPlan removal_plan(const InstallLayout& layout, const InstallManifest& manifest,
                                   std::vector<std::filesystem::path> data_folders,
                                   const std::optional<std::filesystem::path>& profile);

// Checks the install folder's place, stops other copies running from the install folder, schedules the removal
// for after this process has ended (it holds the install folder's removal lock until its last pass), then removes
// the desktop entries and the uninstall record. Errors "mode", "path", or the system's text when the removal
// cannot be started; the entries and the record then stay.
Status uninstall_app(const InstallInfo& install, RemoveData remove_data, const SetupSystem& system);

}  // namespace quilmora::desktop_api
