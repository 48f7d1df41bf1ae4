/*
 * Reads and writes the JSON file of window records, one object member per label, and tells whether
 * a window's place still lies on a monitor. Reading goes from the file's text through
 * usable_window_record, which checks types and ranges before narrowing to the record's 32-bit
 * fields. Writing reads the file again first and replaces one label's member, so records under
 * other labels survive. Text that doesn't parse to an object counts as no record when read, and as
 * an empty object when written over.
 */
#include "window/window_state.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/file_io.hpp"

namespace quilmora {
namespace {

std::optional<std::int64_t> integer_member(const nlohmann::json& object, std::string_view name) {
  const auto found = object.find(name);
  // A number's JSON type decides, not its value: 800 is accepted, while 800.0 is stored as a
  // floating-point number and gives none.
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

std::optional<std::int32_t> coordinate(const nlohmann::json& object, std::string_view name) {
  const auto value = integer_member(object, name);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

}  // namespace

std::filesystem::path window_state_file(const std::filesystem::path& roaming_dir) {
  return roaming_dir / ".window-state.json";
}

std::optional<WindowRecord> usable_window_record(std::string_view file_text, std::string_view label) {
  // With exceptions turned off, damaged text gives a discarded value instead of a throw.
  const auto root = nlohmann::json::parse(file_text.begin(), file_text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  const auto entry = root.find(label);
  if (entry == root.end() || !entry->is_object()) return std::nullopt;
  const auto width = integer_member(*entry, "width");
  const auto height = integer_member(*entry, "height");
  constexpr std::int64_t kMaxSide = std::numeric_limits<std::uint32_t>::max();
  if (!width || !height || *width < 320 || *height < 240 || *width > kMaxSide || *height > kMaxSide) {
    return std::nullopt;
  }
  WindowRecord record;
  record.width = static_cast<std::uint32_t>(*width);
  record.height = static_cast<std::uint32_t>(*height);
  const auto x = coordinate(*entry, "x");
  const auto y = coordinate(*entry, "y");
  // One valid coordinate alone is dropped, so a record read here has both or neither.
  if (x && y) {
    record.x = x;
    record.y = y;
  }
  const auto maximized = entry->find("maximized");
  // The type test comes before get<bool>, which throws on another type; a "maximized" of 1
  // therefore counts as false.
  record.maximized = maximized != entry->end() && maximized->is_boolean() && maximized->get<bool>();
  return record;
}

std::optional<WindowRecord> read_window_record(const std::filesystem::path& roaming_dir, std::string_view label) {
  if (roaming_dir.empty()) return std::nullopt;
  const auto text = read_file_bytes(window_state_file(roaming_dir), 1024 * 1024);
  if (!text) return std::nullopt;
  return usable_window_record(*text, label);
}

void write_window_record(const std::filesystem::path& roaming_dir, std::string_view label, const WindowRecord& record) {
  // A zero side would be refused on reading, and an empty folder would make the path relative to
  // the current directory.
  if (roaming_dir.empty() || record.width == 0 || record.height == 0) return;
  const auto file = window_state_file(roaming_dir);
  nlohmann::json root = nlohmann::json::object();
  if (const auto text = read_file_bytes(file, 1024 * 1024)) {
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) root = std::move(parsed);
  }
  // A missing coordinate is written as 0 and so reads back as a position, not as none.
  const std::int32_t x = record.x.value_or(0);
  const std::int32_t y = record.y.value_or(0);
  root[std::string(label)] = {
      {"width", record.width},
      {"height", record.height},
      {"x", x},
      {"y", y},
      {"prev_x", x},
      {"prev_y", y},
      {"maximized", record.maximized},
      {"visible", true},
      {"decorated", true},
      {"fullscreen", false},
  };
  // The folder may not exist on a first run, so it is created before the write, open to its owner
  // alone.
  create_folders(roaming_dir, 0700);
  (void)write_file_atomically(file, root.dump());
}

bool window_on_screen(int x, int y, int outer_width, std::span<const platform::ScreenRect> monitors) {
  // Widened to long before adding, so a position near int's limit doesn't overflow. With x 1000
  // and width 1440 the point lies at 1720.
  const long px = static_cast<long>(x) + outer_width / 2;
  const long py = static_cast<long>(y) + 8;
  // The right and bottom edges are exclusive: on a monitor 1920 wide starting at 0, 1919 is on it
  // and 1920 belongs to a neighbour. Without monitors the answer is false.
  return std::any_of(monitors.begin(), monitors.end(), [px, py](const platform::ScreenRect& monitor) {
    return monitor.left <= px && px < static_cast<long>(monitor.left) + monitor.width && monitor.top <= py &&
           py < static_cast<long>(monitor.top) + monitor.height;
  });
}

}  // namespace quilmora
