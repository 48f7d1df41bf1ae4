/*
 * Computes the field arrays for three window properties from plain spans, without any call to the
 * X server. The icon list is built from nothing, while the two hint functions start from a copy of
 * the property's current value, so a caller reads it first and writes the whole result back. Both
 * bring that copy to a fixed length before they touch it by index.
 */
#include "platform/window_manager_hints.hpp"

#include <algorithm>

namespace quilmora::platform {
namespace {

// XSizeHints on the wire: flags, x, y, width, height, min size, max size, resize steps, aspects, base size, gravity.
constexpr std::size_t kNormalHintsFields = 18;
constexpr unsigned long kMinSizeFlag = 1UL << 4;  // PMinSize
constexpr unsigned long kMaxSizeFlag = 1UL << 5;  // PMaxSize
constexpr std::size_t kMinWidth = 5;
constexpr std::size_t kMinHeight = 6;
constexpr std::size_t kMaxWidth = 7;
constexpr std::size_t kMaxHeight = 8;

// The Motif window manager hints, as window managers still read them.
constexpr std::size_t kMotifFields = 5;
constexpr unsigned long kMotifFunctionsFlag = 1;
constexpr unsigned long kMotifDecorationsFlag = 2;
constexpr unsigned long kFunctionMove = 4;
constexpr unsigned long kFunctionMinimize = 8;
constexpr unsigned long kFunctionClose = 32;
// With "all" set, the other decoration bits name the ones left out.
constexpr unsigned long kDecorAll = 1;
constexpr unsigned long kDecorResizeHandles = 4;
constexpr unsigned long kDecorMaximize = 64;

// Cuts extra fields and fills missing ones with zero, so the fixed indices used below stay in
// range even for an empty span.
PropertyFields padded(std::span<const unsigned long> current, std::size_t count) {
  PropertyFields fields(current.begin(),
                        current.begin() + static_cast<std::ptrdiff_t>(std::min(current.size(), count)));
  fields.resize(count, 0);
  return fields;
}

}  // namespace

PropertyFields net_wm_icon(std::span<const RgbaImage> images) {
  PropertyFields fields;
  for (const auto& image : images) {
    const std::size_t count = std::size_t{image.width} * image.height;
    // A skipped image adds no width or height either, since readers find the next image by
    // counting width * height fields on. A 16x16 image needs 1024 bytes.
    if (count == 0 || image.pixels.size() != count * 4) continue;
    fields.reserve(fields.size() + 2 + count);
    fields.push_back(image.width);
    fields.push_back(image.height);
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
      const unsigned long red = image.pixels[at];
      const unsigned long green = image.pixels[at + 1];
      const unsigned long blue = image.pixels[at + 2];
      const unsigned long alpha = image.pixels[at + 3];
      // Opaque 0x11, 0x22, 0x33 becomes 0xFF112233.
      fields.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
  }
  return fields;
}

PropertyFields normal_hints_with(std::span<const unsigned long> current, PixelSize minimum,
                                 std::optional<PixelSize> maximum) {
  auto fields = padded(current, kNormalHintsFields);
  fields[0] |= kMinSizeFlag;
  fields[kMinWidth] = minimum.width;
  fields[kMinHeight] = minimum.height;
  // Without a maximum, a flag and size already in `current` stay.
  if (maximum) {
    fields[0] |= kMaxSizeFlag;
    fields[kMaxWidth] = maximum->width;
    fields[kMaxHeight] = maximum->height;
  }
  return fields;
}

PropertyFields motif_hints_fixed(std::span<const unsigned long> current) {
  auto fields = padded(current, kMotifFields);
  fields[0] |= kMotifFunctionsFlag;
  // Replaces the old functions with 4 | 8 | 32 = 44.
  fields[1] = kFunctionMove | kFunctionMinimize | kFunctionClose;
  if ((fields[0] & kMotifDecorationsFlag) != 0 && (fields[2] & kDecorAll) != 0) {
    // Decorations of 1 become 1 | 4 | 64 = 69; an explicit list is left alone.
    fields[2] |= kDecorResizeHandles | kDecorMaximize;
  }
  return fields;
}

}  // namespace quilmora::platform
