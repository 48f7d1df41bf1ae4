/*
 * Reads the stored settings and looks up single values by dotted key. A file that is unreadable,
 * malformed or not an object becomes an empty object, so lookups then find nothing instead of
 * failing.
 */
#include "app/settings_file.hpp"

#include <string>

#include "common/file_io.hpp"

namespace quilmora {

using nlohmann::json;

json read_settings_file(const std::filesystem::path& data_folder) {
  auto bytes = read_file_bytes(data_folder / "settings.json");
  if (!bytes) return json::object();
  // With exceptions turned off, a syntax error comes back as a discarded value.
  auto parsed = json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return json::object();
  return parsed;
}

std::optional<json> settings_value(const json& settings, std::string_view key) {
  const std::string name(key);
  if (settings.is_object()) {
    // The whole name is tried first, so a member literally called "performance.mode" wins over a
    // nested one.
    if (const auto member = settings.find(name); member != settings.end()) return *member;
  }
  std::string pointer_text = "/" + name;
  for (auto& c : pointer_text) {
    // "performance.mode" becomes the JSON pointer "/performance/mode".
    if (c == '.') c = '/';
  }
  try {
    const json::json_pointer pointer(pointer_text);
    if (settings.contains(pointer)) return settings.at(pointer);
  } catch (const json::exception&) {
    // A key that makes no valid path (a stray "~") finds nothing.
  }
  return std::nullopt;
}

std::optional<std::string> settings_text(const json& settings, std::string_view key) {
  auto value = settings_value(settings, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace quilmora
