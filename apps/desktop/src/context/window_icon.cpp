#include "context/window_icon.hpp"

#include <algorithm>

namespace quilmora {

std::vector<RgbaImage> default_window_icon(std::span<const platform::DesktopIcon> icons) {
  // Larger images would only make the window's icon property heavy: window managers draw icons far smaller.
  constexpr std::uint32_t kLargestSide = 256;
  std::vector<RgbaImage> images;
  for (const auto& icon : icons) {
    if (icon.extension != "png") continue;
    auto image = read_png(icon.bytes, kLargestSide);
    if (image && image->width == image->height) images.push_back(std::move(*image));
  }
  std::sort(images.begin(), images.end(), [](const RgbaImage& a, const RgbaImage& b) { return a.width < b.width; });
  return images;
}

}  // namespace quilmora
