#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quilmora {

// "settings.json" of the folder as a JSON object; an empty object when it is missing, unreadable, not JSON or not
// an object. Never fails.
nlohmann::json read_settings_file(const std::filesystem::path& data_folder);

// A setting by dotted key ("performance.mode"). The settings mirror is a flat object, so a top-level member named
// by the whole key answers first; otherwise the key is read as a path ("a.b" as "/a/b"). None when neither finds a
// value.
std::optional<nlohmann::json> settings_value(const nlohmann::json& settings, std::string_view key);

// The setting when it is a JSON string; none for any other value.
std::optional<std::string> settings_text(const nlohmann::json& settings, std::string_view key);

}  // namespace quilmora
