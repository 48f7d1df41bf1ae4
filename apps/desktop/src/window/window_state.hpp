#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/x11_display.hpp"

namespace quilmora {

// One window's record in ".window-state.json": its page's size and its outer position, in the screen's pixels,
// while it was last neither maximized nor minimized, and whether it is maximized.
struct WindowRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  bool maximized = false;
};

// The file in the roaming application folder.
std::filesystem::path window_state_file(const std::filesystem::path& roaming_dir);

// The record of `label` when it is usable: an object whose "width" is an integer of at least 320 and whose
// "height" is one of at least 240 (a number written with a fraction is not an integer). The position counts only
// when both "x" and "y" are 32-bit integers. None for anything else, a missing or damaged file included.
std::optional<WindowRecord> usable_window_record(std::string_view file_text, std::string_view label);
std::optional<WindowRecord> read_window_record(const std::filesystem::path& roaming_dir, std::string_view label);

// Writes the record of `label` into the file, keeping the other labels' records; written atomically. Failures are
// silent: a lost window state only costs the next start its old place.
void write_window_record(const std::filesystem::path& roaming_dir, std::string_view label, const WindowRecord& record);

// A window counts as on screen when the point 8 pixels below the middle of its top edge lies on one of the
// monitors; all in the screen's pixels, from the window's outer position and width.
bool window_on_screen(int x, int y, int outer_width, std::span<const platform::ScreenRect> monitors);

}  // namespace quilmora
