#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "update/version.hpp"

namespace quilmora {

// The version text of a complete ("Quilmora-Setup-<v>") or partial ("Quilmora-Setup-<v>.part") installer's name;
// none for a name without that start. Whether the text is a version is the caller's question.
std::optional<std::string_view> installer_version_text(std::string_view name);

// Deletes every file in the updates folder except installers of versions newer than `running`. Sub-folders and
// entries that cannot be deleted stay; a folder that cannot be listed is left alone.
void clean_updates_folder(const std::filesystem::path& folder, const Version& running);

}  // namespace quilmora
