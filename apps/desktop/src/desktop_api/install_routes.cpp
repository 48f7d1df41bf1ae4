/*
 * Answers the setup window: one route describes the installation, the others install, uninstall or
 * quit. Those three check the launch mode first; the two that change files then read one required
 * flag from the body and take the setup lock they share, so only one of them works at a time. The
 * work itself is done by install_app and uninstall_app, whose error codes pass into the reply.
 * After success the process is asked to exit.
 */
#include "desktop_api/install_routes.hpp"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <string_view>

#include "app/settings_file.hpp"
#include "common/white_space.hpp"
#include "context/product.hpp"
#include "desktop_api/folder_registry_file.hpp"
#include "desktop_api/installation.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "platform/known_folders.hpp"
#include "platform/record_store.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

// ApplyUpdate has no name of its own here and is reported as "app".
std::string_view mode_name(LaunchMode mode) {
  switch (mode) {
    case LaunchMode::Install:
      return "install";
    case LaunchMode::Uninstall:
      return "uninstall";
    case LaunchMode::Run:
    case LaunchMode::ApplyUpdate:
      return "app";
  }
  return "app";
}

// An empty roaming folder is passed on as an empty path; joining it would give the relative
// "registry.json" in the current folder.
platform::RecordStore record_store(const InstallInfo& install) {
  return platform::RecordStore(install.roaming_dir.empty() ? std::filesystem::path()
                                                           : install.roaming_dir / "registry.json");
}

// stat follows links, so a link to a regular file counts; when stat fails the answer is false.
bool is_plain_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string without_trailing_slashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The installed version that the uninstall entry records, when the entry is one of this installer's (its
// uninstall command carries "--uninstall").
json installed_version(const InstallInfo& install) {
  if (install.mode == LaunchMode::Run) return nullptr;
  const auto store = record_store(install);
  const auto command = store.read_string(kUninstallKey, "UninstallString");
  if (!command || command->find("--uninstall") == std::string::npos) return nullptr;
  const auto version = store.read_string(kUninstallKey, "DisplayVersion");
  return version ? json(*version) : json(nullptr);
}

// The user's library folder when it lies outside the data folder; removal keeps it, so the window names it.
json library_outside(const InstallInfo& install) {
  if (install.mode != LaunchMode::Uninstall) return nullptr;
  const auto id = settings_text(read_settings_file(install.data_dir), "storage.libraryFolder");
  if (!id || id->empty()) return nullptr;
  const auto folders = load_folder_registry(install.data_dir / "folders.json").folders;
  const auto entry = folders.find(*id);
  if (entry == folders.end()) return nullptr;
  // Paths compare byte for byte: Linux file names are case-sensitive.
  const auto library = without_trailing_slashes(entry->second);
  // The added slash ends the prefix at a folder boundary: with data in "/d/app", a library in
  // "/d/app-old" does not count as inside.
  const auto data = without_trailing_slashes(install.data_dir.native()) + "/";
  if (library.starts_with(data)) return nullptr;
  return entry->second;
}

}  // namespace

std::optional<std::filesystem::path> find_existing_install(const InstallInfo& install,
                                                           const platform::EnvironmentLookup& environment) {
  std::vector<std::filesystem::path> candidates;
  if (auto location = record_store(install).read_string(kUninstallKey, "InstallLocation")) {
    // White space goes before the quotes, so blanks inside them stay.
    std::string_view text = trim_white_space(*location);
    while (text.starts_with('"')) text.remove_prefix(1);
    while (text.ends_with('"')) text.remove_suffix(1);
    candidates.emplace_back(text);
  }
  if (auto local = platform::known_folder(platform::KnownFolder::LocalAppData, environment)) {
    candidates.push_back(*local / "Quilmora");
  }
  for (const auto& candidate : candidates) {
    // A value of nothing but quotes gives an empty path, which would look for the two files in the
    // current folder.
    if (candidate.empty()) continue;
    // install_app hands the result to remove_old_install, which deletes both files, so the folder
    // being installed into must not be returned.
    if (!install.install_dir.empty() && platform::same_path(candidate, install.install_dir)) continue;
    if (is_plain_file(candidate / "quilmora.exe") && is_plain_file(candidate / "uninstall.exe")) return candidate;
  }
  return std::nullopt;
}

json get_install_mode(const InstallInfo& install, const platform::EnvironmentLookup& environment) {
  const bool old_installation = install.mode == LaunchMode::Install && find_existing_install(install, environment);
  const auto language = settings_text(read_settings_file(install.data_dir), "general.language");
  return {{"mode", mode_name(install.mode)},
          {"version", kVersion},
          {"installedVersion", installed_version(install)},
          {"installDir", install.install_dir.native()},
          {"dataDir", install.data_dir.native()},
          {"libraryOutside", library_outside(install)},
          {"oldNsis", old_installation},
          {"language", language ? json(*language) : json(nullptr)}};
}

ApiReply install_mode_route(const DesktopApiState& state) { return {200, get_install_mode(state.install)}; }

ApiReply install_run_route(ApiRequest& request, DesktopApiState& state) {
  if (state.install.mode != LaunchMode::Install) return reply_failure(409, "mode");
  const auto body = read_json_body(request);
  const auto desktop_shortcut = body ? body_bool(*body, "desktopShortcut") : std::nullopt;
  // Tests whether the flag is there, not its value: false is a valid answer, and a missing body
  // ends here too.
  if (!desktop_shortcut) return reply_failure(400, "bad_request");
  // Held until the function returns. A second request gets "busy" at once rather than waiting,
  // which matters as install_app may itself wait up to 30 seconds for an earlier removal.
  std::unique_lock action(*state.setup_action, std::try_to_lock);
  if (!action.owns_lock()) return reply_failure(409, "busy");
  SetupSystem system{.running_executable = platform::running_executable_path(),
                     .icons = state.desktop_icons,
                     .application_running = state.application_running};
  // A value here is an error code, and none means success. "busy" can pass once the application is
  // closed or the removal ends, hence 409 instead of 500.
  if (const auto failed =
          install_app(state.install, *desktop_shortcut ? DesktopShortcut::Yes : DesktopShortcut::No, system)) {
    return reply_failure(*failed == "busy" ? 409 : 500, *failed);
  }
  launch_installed_copy(state.install.install_dir);
  if (state.request_exit) state.request_exit();
  return reply_ok();
}

ApiReply install_quit_route(DesktopApiState& state) {
  if (state.install.mode == LaunchMode::Run) return reply_failure(409, "mode");
  if (state.request_exit) state.request_exit();
  return reply_ok();
}

ApiReply install_uninstall_route(ApiRequest& request, DesktopApiState& state) {
  if (state.install.mode != LaunchMode::Uninstall) return reply_failure(409, "mode");
  const auto body = read_json_body(request);
  const auto remove_data = body ? body_bool(*body, "removeData") : std::nullopt;
  if (!remove_data) return reply_failure(400, "bad_request");
  std::unique_lock action(*state.setup_action, std::try_to_lock);
  if (!action.owns_lock()) return reply_failure(409, "busy");
  // The defaults suffice, since uninstall_app uses neither the icons, the running executable nor
  // the running check.
  const auto removed = uninstall_app(state.install, *remove_data ? RemoveData::Yes : RemoveData::No, SetupSystem{});
  if (!removed.ok()) return reply_failure(500, removed.error().code);
  // The removal is scheduled for after this process has ended, so the exit is what lets it
  // proceed.
  if (state.request_exit) state.request_exit();
  return reply_ok();
}

}  // namespace quilmora::desktop_api
