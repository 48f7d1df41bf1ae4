#pragma once

// Opening originals: with the desktop's default program for their type, in the file manager, or with a program
// from the user's open-with list ("photo-apps.json"). The page names photos and programs by id only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/desktop_entry.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

// The open-with list never grows past this many programs: adding one more drops the oldest.
inline constexpr std::size_t kMaxApps = 12;

// An open-with program found usable, and how it is started.
struct UsableApp {
  // A desktop entry's Name, else the file name as `app_display_name` makes it.
  std::string name;
  // What is started: the program itself, or the program a desktop entry's command names.
  std::filesystem::path program;
  std::optional<DesktopEntry> entry;
  std::string path;
};

// The arguments (after the program's own name) that open `file` with the app.
std::vector<std::string> app_arguments(const UsableApp& app, std::string_view file);

// Whether `path` may serve as an open-with program, and how: an absolute path in valid UTF-8 without control
// characters, naming a regular file this user may execute, or a desktop entry (".desktop") of Type=Application
// whose command takes the file and whose program is found. Checked again before each listing and each launch.
std::optional<UsableApp> usable_app(const std::string& path, const platform::EnvironmentLookup& environment);

// "a_" and the hex of the first 8 bytes of the SHA-256 of the exact path: Linux names differ by letter case, so
// lower-casing would merge two programs.
std::string app_id(std::string_view path);

// A program's name from its file name: without its last extension (".name" keeps it whole), trimmed, its first
// letter upper-cased when it is an ASCII letter.
std::string app_display_name(std::string_view path);

// Writes the list whole, atomically; the write's error reply on failure.
std::optional<desktop_api::ApiReply> write_photo_apps(const PhotoLedger& ledger, const std::vector<AppEntry>& apps);

// POST "open", "reveal" {"id"}; "open-with" {"id","appId"}; GET "apps"; POST "apps/remove" {"appId"}.
desktop_api::ApiReply open_photo(const PhotoLedger& ledger, const nlohmann::json& body);
desktop_api::ApiReply reveal_photo(const PhotoLedger& ledger, const nlohmann::json& body);
desktop_api::ApiReply open_photo_with(PhotoLedger& ledger, const nlohmann::json& body);
desktop_api::ApiReply list_photo_apps(PhotoLedger& ledger);
desktop_api::ApiReply remove_photo_app(PhotoLedger& ledger, const nlohmann::json& body);

// POST "apps/add" {"title"}: the file picker, then {"app":{"id","name"}} or {"cancelled":true}.
desktop_api::ApiReply add_photo_app(PhotoLedger& ledger, desktop_api::ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::photos
