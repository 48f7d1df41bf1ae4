// The marker walk, the EXIF orientation and the ICC profile come from the user's files: any bytes must give an
// answer within the input, never a read past it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "photos/decode/color_transform.hpp"
#include "photos/decode/exif_orientation.hpp"
#include "photos/decode/icc_profile.hpp"
#include "photos/decode/markers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::photos;
  const std::span<const std::uint8_t> bytes(data, size);

  MarkerCursor cursor{bytes};
  std::size_t last = 2;
  while (const auto segment = next_jpeg_marker(cursor)) {
    if (segment->payload.data() < data || segment->payload.data() + segment->payload.size() > data + size) {
      __builtin_trap();
    }
    if (cursor.position <= last) __builtin_trap();  // the walk always moves on
    last = cursor.position;
  }

  const int orientation = exif_orientation(bytes);
  if (orientation < 1 || orientation > 8) __builtin_trap();

  // The input as a JPEG with chunks, and as a bare profile.
  const auto joined = assemble_icc_profile(bytes);
  for (const auto& profile :
       {joined.value_or(std::vector<std::uint8_t>{}), std::vector<std::uint8_t>(data, data + size)}) {
    const auto parsed = parse_icc_profile(profile);
    if (!parsed) continue;
    for (const auto& curve : parsed->curves) {
      for (const double x : {-1.0, 0.0, 0.3, 1.0, 2.0}) {
        const double y = eval_tone_curve(curve, x);
        if (!(y >= 0 && y <= 1)) __builtin_trap();
      }
    }
    auto transform = build_color_transform(*parsed, DecodeSpace::DisplayP3);
    std::uint8_t pixels[] = {0, 0, 0, 255, 255, 255, 12, 200, 90};
    convert_colors(transform, pixels);
  }
  return 0;
}
