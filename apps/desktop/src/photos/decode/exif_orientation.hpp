#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quilmora::photos {

enum class ByteOrder { Little, Big };

// The 16-bit value at `offset` of a TIFF block, or none when it does not lie wholly inside.
std::optional<std::uint16_t> read_exif_u16(std::span<const std::uint8_t> tiff, std::size_t offset, ByteOrder order);

// The EXIF orientation of a JPEG file, 1 to 8, from the first Exif APP1 segment only; 1 when absent or unusable.
int exif_orientation(std::span<const std::uint8_t> jpeg);

}  // namespace quilmora::photos
