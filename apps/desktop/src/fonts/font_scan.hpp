#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/environment.hpp"

namespace quilmora::fonts {

// Canonical paths met through links during one scan; shared by the walks of all font folders.
using VisitedPaths = std::unordered_set<std::string>;

// The font folders, system ones first: /usr/share/fonts, /usr/local/share/fonts, then the user's
// $XDG_DATA_HOME/fonts (~/.local/share/fonts when unset or not absolute) and ~/.fonts.
std::vector<std::filesystem::path> font_folders(
    const platform::EnvironmentLookup& environment = platform::process_environment());

// True for names ending ".ttf", ".ttc", ".otf" or ".otc", all lower or all upper case, with something before
// the extension's dot.
bool is_font_file_name(std::string_view file_name);

// Adds the preferred family name of every face of the file, in face order; a file that cannot be read adds none.
void load_font_file(const std::filesystem::path& file, std::vector<std::string>& names);

// Walks one folder tree depth first and loads every font file in it. Links are followed to their canonical
// path; a canonical path met twice is skipped, and from the first link on every entry is recorded, so a loop
// through links ends. Folders or entries that cannot be read are passed over.
void scan_font_dir(const std::filesystem::path& folder, VisitedPaths& visited, std::vector<std::string>& names);

// The sorted family names of the fonts in these folders, scanned in order.
std::vector<std::string> installed_font_families(const std::vector<std::filesystem::path>& folders);

}  // namespace quilmora::fonts
