#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"
#include "desktop_api/replies.hpp"

namespace quilmora::desktop_api {

// Puts bytes at a path so that a failure leaves the old file whole and no ".tmp" behind.
using SettingsFileWriter = std::function<Status(const std::filesystem::path&, std::string_view)>;

// The production writer: "settings.json.tmp", fsync, rename over "settings.json", folder fsync (mode 0600).
Status write_settings_bytes(const std::filesystem::path& file, std::string_view bytes);

// Stores the object in the settings file and, once the file is in place, in memory; the settings lock is held
// from the temporary file until the swap, so readers see the old or the new object and two writes never share the
// temporary file. Ok, DiskFull or Io; on failure the object in memory and the file stay as they were.
FolderErrorKind write_settings_file(DesktopApiState& state, nlohmann::json object,
                                    const SettingsFileWriter& writer = write_settings_bytes);

// GET "settings": a copy of the current object.
ApiReply get_settings(DesktopApiState& state);

// POST "settings": the whole settings object, at most 65,536 bytes; it replaces the mirror.
ApiReply post_settings(ApiRequest& request, DesktopApiState& state,
                       const SettingsFileWriter& writer = write_settings_bytes);

}  // namespace quilmora::desktop_api
