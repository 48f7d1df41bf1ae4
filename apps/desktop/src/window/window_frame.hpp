#pragma once

#include <optional>

#include "platform/window_manager_hints.hpp"
#include "window/window_state.hpp"

namespace quilmora {

// The longest side the shell gives a window; the browser's own limit is not much more.
constexpr int kLargestWindowSide = 1 << 15;

// A size in the screen's logical pixels: what the browser counts windows in, and the page's CSS pixels at 100 %.
struct LogicalSize {
  int width = 0;
  int height = 0;

  bool operator==(const LogicalSize&) const = default;
};

// A window's outer edge as the browser reports it, in logical pixels.
struct WindowBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What the browser draws around the page (its title bar, an info bar, borders): the window's outer size less the
// page's viewport. A window manager's decorations outside the browser's window are not part of it, so a window
// whose title bar the window manager draws has none.
struct WindowFrame {
  int width = 0;
  int height = 0;

  bool operator==(const WindowFrame&) const = default;
};

// The frame of a window from its outer size and its page's viewport, read together; none when they cannot belong
// together (an empty viewport, or one larger than the window).
std::optional<WindowFrame> window_frame(LogicalSize outer, LogicalSize viewport);

// The outer size that gives the page `inner`.
LogicalSize outer_size(LogicalSize inner, WindowFrame frame);

// The screen's pixels of a logical length at the screen's scale (the page's device pixel ratio at 100 %), and
// back; both to the nearest pixel.
long screen_pixels(int logical, double scale);
int logical_pixels(long screen, double scale);

// The window manager's size hint for the window whose page gets `inner`.
platform::PixelSize size_hint(LogicalSize inner, WindowFrame frame, double scale);

// The page's size in the screen's pixels, from the window's outer size; none for a window no larger than its frame.
std::optional<platform::PixelSize> inner_screen_size(const WindowBounds& bounds, WindowFrame frame, double scale);

// What the window-state store keeps of a window at its normal size: the page's size and the window's outer
// position, in the screen's pixels (not maximized). None for a window no larger than its frame.
std::optional<WindowRecord> stored_place(const WindowBounds& bounds, WindowFrame frame, double scale);

// The outer bounds that give a stored record back: its size becomes the page's (at most the largest side), its
// position the window's. The position is absent when the record has none.
struct RestoredBounds {
  std::optional<int> left;
  std::optional<int> top;
  LogicalSize size;
};
RestoredBounds restored_bounds(const WindowRecord& record, WindowFrame frame, double scale);

}  // namespace quilmora
