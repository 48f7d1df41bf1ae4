#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/png_reader.hpp"

namespace quilmora::platform {

// A size in the screen's pixels.
struct PixelSize {
  unsigned long width = 0;
  unsigned long height = 0;

  bool operator==(const PixelSize&) const = default;
};

// Property values as Xlib hands 32-bit properties over: one `unsigned long` per field, whatever a long's size.
using PropertyFields = std::vector<unsigned long>;

// _NET_WM_ICON: for each image its width, its height, then its pixels as ARGB (alpha in the high byte, not
// premultiplied), rows from top to bottom.
PropertyFields net_wm_icon(std::span<const RgbaImage> images);

// WM_NORMAL_HINTS (XSizeHints on the wire: 18 fields) carrying our smallest and, when given, largest size. Every
// other field stays as the browser wrote it (its position flags, its gravity); missing fields read as zero.
PropertyFields normal_hints_with(std::span<const unsigned long> current, PixelSize minimum,
                                 std::optional<PixelSize> maximum);

// _MOTIF_WM_HINTS (flags, functions, decorations, input mode, status) for a window of fixed size: it may be moved,
// minimized and closed, never resized or maximized. The browser's choice of decorations is kept; where it asks the
// window manager for all of them, the resize handles and the maximize button are taken off.
PropertyFields motif_hints_fixed(std::span<const unsigned long> current);

}  // namespace quilmora::platform
