/*
 * Converts window sizes and positions between the browser's logical pixels and the screen's
 * pixels, counting the browser's own frame in or out. The result of window_frame feeds the other
 * conversions: stored_place subtracts it and then scales up, restored_bounds scales down and then
 * adds it back. With scale 1.5 and a frame 0 wide and 40 high, an outer 1200 x 840 is stored as
 * 1800 x 1200 and comes back as 1200 x 840.
 */
#include "window/window_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quilmora {

std::optional<WindowFrame> window_frame(LogicalSize outer, LogicalSize viewport) {
  // Equal sizes pass and give a frame of 0 x 0; refusing a viewport larger than the window keeps
  // both frame members from going negative.
  if (viewport.width <= 0 || viewport.height <= 0 || viewport.width > outer.width || viewport.height > outer.height) {
    return std::nullopt;
  }
  return WindowFrame{outer.width - viewport.width, outer.height - viewport.height};
}

LogicalSize outer_size(LogicalSize inner, WindowFrame frame) {
  return {inner.width + frame.width, inner.height + frame.height};
}

long screen_pixels(int logical, double scale) { return std::lround(logical * scale); }

int logical_pixels(long screen, double scale) {
  const double logical = std::round(static_cast<double>(screen) / scale);
  // Clamped while still a double, because converting a double outside int's range is undefined.
  return static_cast<int>(
      std::clamp<double>(logical, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

platform::PixelSize size_hint(LogicalSize inner, WindowFrame frame, double scale) {
  const auto outer = outer_size(inner, frame);
  // A negative length cast to unsigned long would wrap to a huge hint, so it is raised to 0 first.
  return {static_cast<unsigned long>(std::max(0L, screen_pixels(outer.width, scale))),
          static_cast<unsigned long>(std::max(0L, screen_pixels(outer.height, scale)))};
}

std::optional<platform::PixelSize> inner_screen_size(const WindowBounds& bounds, WindowFrame frame, double scale) {
  const long width = screen_pixels(bounds.width - frame.width, scale);
  const long height = screen_pixels(bounds.height - frame.height, scale);
  if (width <= 0 || height <= 0) return std::nullopt;
  return platform::PixelSize{static_cast<unsigned long>(width), static_cast<unsigned long>(height)};
}

std::optional<WindowRecord> stored_place(const WindowBounds& bounds, WindowFrame frame, double scale) {
  const auto inner = inner_screen_size(bounds, frame, scale);
  if (!inner || inner->width > std::numeric_limits<std::uint32_t>::max() ||
      inner->height > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  // A coordinate out of range is clamped rather than refused, so the size is still kept; negative
  // values are valid.
  const auto coordinate = [scale](int logical) {
    return static_cast<std::int32_t>(std::clamp<long>(screen_pixels(logical, scale),
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
  };
  WindowRecord record;
  record.width = static_cast<std::uint32_t>(inner->width);
  record.height = static_cast<std::uint32_t>(inner->height);
  record.x = coordinate(bounds.left);
  record.y = coordinate(bounds.top);
  return record;
}

RestoredBounds restored_bounds(const WindowRecord& record, WindowFrame frame, double scale) {
  RestoredBounds bounds;
  if (record.x && record.y) {
    bounds.left = logical_pixels(*record.x, scale);
    bounds.top = logical_pixels(*record.y, scale);
  }
  const auto side = [scale](std::uint32_t screen) {
    // The limit holds for the page's side, so the outer size may exceed it by the frame.
    return std::min(logical_pixels(static_cast<long>(screen), scale), kLargestWindowSide);
  };
  bounds.size = outer_size({side(record.width), side(record.height)}, frame);
  return bounds;
}

}  // namespace quilmora
